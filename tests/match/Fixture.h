#pragma once
#include <gtest/gtest.h>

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

}  // namespace matchtest
