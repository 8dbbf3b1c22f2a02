/*
 * Gives the battle tests a device with all component types registered, a way to open a scene and
 * short access to the battle's objects.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "battle/Register.h"
#include "frontend/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace battletest {

// A fresh device per test, settings in memory; `Load` opens a battle scene.
class BattleSceneTest : public ::testing::Test {
protected:
    // The types must be registered before a scene is loaded, because scenes name their components
    // by type.
    BattleSceneTest() : dev(Options()) {
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterAnimationComponents();
        tv::RegisterAudioComponents();
        tv::RegisterPhysicsComponents();
        tv::RegisterUiComponents();
        tv::RegisterRenderComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterBattleComponents();
    }
    // Static, because it is called while the fixture's own members are still being constructed.
    static tv::DeviceOptions Options() {
        tv::DeviceOptions o;
        // A fixed seed makes random picks repeat from run to run.
        o.seed = 11;
        return o;
    }
    void Load(const std::string& scene) {
        auto r = dev.scenes().LoadSceneNow(scene);
        // A fatal assertion only leaves this helper; the calling test carries on after a failed
        // load.
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Valid only while a battle scene is open. Do not keep the reference across a Load, which
    // replaces the controller.
    Game& game() { return *Game::mInstance; }
    PlayerLogic& player() { return *PlayerLogic::mInstance; }
    int Count(const char* tag) { return static_cast<int>(tv::FindGameObjectsWithTag(tag).size()); }
    tv::Vector3 PositionOf(const std::string& path) { return tv::Find(path)->transform()->position(); }

    tv::Device dev;
};

}  // namespace battletest
