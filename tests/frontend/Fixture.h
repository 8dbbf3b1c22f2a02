#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ads/Register.h"
#include "battle/Register.h"
#include "match/Register.h"
#include "match_net/Register.h"
#include "platform/core/Animation.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "team_net/Register.h"

#include "frontend/Register.h"
#include "frontend/UIChatDirector.h"
#include "frontend/UIMenuDirector.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace frontendtest {

// A fresh device per test (settings in memory) with a front-end scene loaded by name. Tests that
// follow a class-wide event leave it in their TearDown.
class FrontendSceneTest : public ::testing::Test {
public:
    FrontendSceneTest() {
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterAudioComponents();
        tv::RegisterRenderComponents();
        tv::RegisterUiComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
    }
    void Load(const char* scene) {
        auto r = dev.scenes().LoadSceneNow(scene);
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
    tv::GameObject* Obj(const std::string& path) { return tv::FindObjectIncludingInactive(dev, path); }
    template <class T>
    T* Get(const std::string& path) {
        tv::GameObject* go = Obj(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A tap through the event system (two frames), as a finger would.
    void Tap(const std::string& path) {
        tv::GameObject* go = Obj(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(tv::UIEventSystem::Of(dev).Tap(go)) << path << " is not visible";
        dev.Step();
        dev.Step();
    }
    std::string Text(const std::string& path) {
        auto* l = Get<tv::UILabel>(path);
        return l ? l->text() : "<no label>";
    }
    bool Logged(const std::string& line) { return dev.log().Contains(line); }
    // The scene is loaded, or a load of it was tried (scenes of other screens may be missing here).
    bool LoadTried(const std::string& scene) {
        if (dev.scenes().currentName() == scene) return true;
        for (const auto& l : dev.log().Last(200))
            if (l.text.rfind("Scene '" + scene + "'", 0) == 0) return true;
        return false;
    }
    tv::Device dev;
};

// Match and battle scenes: every subsystem's components. Tests of the in-match front end use it.
class InMatchSceneTest : public FrontendSceneTest {
public:
    InMatchSceneTest() {
        tv::RegisterAnimationComponents();
        tv::RegisterPhysicsComponents();
        tv::RegisterComponent<tv::net::NetworkView>();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        RegisterBattleComponents();
        RegisterTeamNetComponents();
        RegisterAdsComponents();
    }
};

}  // namespace frontendtest
