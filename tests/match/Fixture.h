#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/Register.h"
#include "frontend/UIMenuDirector.h"
#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "profile/Profile.h"
#include "match/CRCop.h"
#include "match/CRInput.h"
#include "match/CRRobber.h"
#include "match/CRJoyStickController.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

namespace matchtest {

inline tv::DeviceOptions MatchDeviceOptions() {
    tv::DeviceOptions o;
    o.seed = 7;
    return o;
}

// A fresh device per test with the small prison scene loaded; settings in memory.
class MatchSceneTest : public ::testing::Test {
protected:
    MatchSceneTest() : dev(MatchDeviceOptions()) {
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterAudioComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
    }
    void SetUp() override {
        auto r = dev.scenes().LoadSceneNow("CRTest");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    CRGame& game() { return *CRGame::mInstance; }
    CRMultiplayerManager& manager() { return *CRMultiplayerManager::mInstance; }
    CRPlayer& player() { return *CRPlayer::mInstance; }
    UIMenuDirector& director() { return *UIMenuDirector::mInstance; }
    tv::Vector3 PositionOf(const char* path) { return tv::Find(path)->transform()->position(); }
    int Plays(const std::string& clip) { return dev.Service<tv::AudioPlayRecord>().CountOf(clip); }
    int Victories() { return dev.prefs().GetInt("VictoryNumber", 0); }

    tv::Device dev;
};

// The cell-block scene with the full local player and one remote avatar of each role, in a match
// that has started: the server player is chosen and the door is open unless a test says otherwise.
class PlayerSceneTest : public ::testing::Test {
protected:
    PlayerSceneTest() : dev(MatchDeviceOptions()) {
        RegisterPrisonSceneComponents();
        tv::UIEventSystem::Of(dev);
    }
    void SetUp() override { Load(); }
    void Load() {
        auto r = dev.scenes().LoadSceneNow("CRPlayerTest");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
        CRMultiplayerManager::mInstance->mEDoorOpenOrClose = 1;
        CRMultiplayerManager::mInstance->myPlayerInfo->mId = "1";
        // The session manager's slots hold the records of the scene's two avatars.
        CRMultiplayerManager::mInstance->otherPlayersInfoList[0] = RecordOf(Avatar(true));
        CRMultiplayerManager::mInstance->otherPlayersInfoList[1] = RecordOf(Avatar(false));
        dev.Step();  // the match controller places the player with its starting props
        dev.Step();
    }

    CRGame& game() { return *CRGame::mInstance; }
    CRMultiplayerManager& manager() { return *CRMultiplayerManager::mInstance; }
    CRPlayer& player() { return *CRPlayer::mInstance; }
    CRJoyStickController& move() { return *CRJoyStickController::mInstance; }
    CRInput& input() { return *CRInput::mInstance; }
    CRWeaponManager& hands() {
        return *tv::Find("ExampleCharacter/LookObject/Main Camera/Weapon Camera/WeaponManager")
                    ->GetComponent<CRWeaponManager>();
    }
    CRWeaponScript& item(const char* name) {
        return *hands().transform()->Find(name)->gameObject()->GetComponent<CRWeaponScript>();
    }
    // Puts the item in the hands and holds it, as a pick-up does.
    CRWeaponScript& Hold(const char* name) {
        CRWeaponScript& w = item(name);
        CRWeaponManager& m = hands();
        if (&w != m.allWeapons[m.index].get()) {
            auto at = std::find(m.allWeapons.begin(), m.allWeapons.end(), tv::Ref<CRWeaponScript>(&w));
            if (at == m.allWeapons.end()) at = m.allWeapons.emplace(m.allWeapons.end(), &w);
            const int next = static_cast<int>(at - m.allWeapons.begin());
            m.SwitchWeapons(m.allWeapons[m.index].get(), &w);
            m.index = next;
        }
        dev.Step();
        return w;
    }
    tv::Vector3 PlayerPosition() { return player().transform()->position(); }
    // A remote avatar of the scene, by role.
    tv::GameObject* Avatar(bool cop) { return tv::Find(cop ? "Cop 2" : "Robber 3"); }
    CRPlayerInfo& RecordOf(tv::GameObject* avatar) { return *avatar->GetComponent<CRPlayerInfo>(); }
    // Stands the avatar right in front of the local player's view.
    void PlaceInFront(tv::GameObject* avatar, float distance) {
        tv::Vector3 p = PlayerPosition() + player().transform()->forward() * distance;
        RecordOf(avatar).mPosition = p;
        avatar->transform()->SetPosition({p.x, p.y - 0.1f, p.z});
    }
    // Holds the joystick at (x, y) with a finger, from the next frame on.
    void HoldStick(float x, float y) {
        tv::UIJoystick& j = *move().joystick;
        auto* area = j.gameObject()->GetComponent<tv::UIWidget>();
        const float r = 0.5f * static_cast<float>(std::min(area->width, area->height)) * area->root()->pixelScale();
        const tv::Vector2 c = area->ScreenCenter();
        auto& in = tv::Input::Of(dev);
        if (!stickDown_) in.InjectTouch(kStickFinger, tv::TouchPhase::Began, c);
        stickDown_ = true;
        dev.Step();
        in.InjectTouch(kStickFinger, tv::TouchPhase::Moved, {c.x + x * r, c.y + y * r});
        dev.Step();
    }
    void ReleaseStick() {
        tv::Input::Of(dev).InjectTouch(kStickFinger, tv::TouchPhase::Ended, move().joystick->gameObject()
                                                                                 ->GetComponent<tv::UIWidget>()
                                                                                 ->ScreenCenter());
        stickDown_ = false;
        dev.Step();
    }
    int Plays(const std::string& clip) { return dev.Service<tv::AudioPlayRecord>().CountOf(clip); }

    static constexpr int kStickFinger = 7;
    bool stickDown_ = false;
    tv::Device dev;
};

}  // namespace matchtest
