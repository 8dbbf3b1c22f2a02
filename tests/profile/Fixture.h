/*
 * Gives each test its own simulated device with the needed components registered, and loads the
 * profile scene on request.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "profile/Profile.h"

namespace profiletest {

inline void RegisterAll() {
    tv::RegisterAudioComponents();
    RegisterProfileComponents();
}

// A fresh device per test, its settings in memory.
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() { RegisterAll(); }
    ~ProfileTest() override {
        // These events are static and outlive the device; a leftover subscriber could be called
        // with dead captures by a later test.
        GrowthManger::OnCharacterLevelUp.Clear();
        GrowthManger::OnGrowthPrompt.Clear();
    }
    void LoadProfileScene() {
        auto r = dev.scenes().LoadSceneNow("ProfileTest");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    tv::Prefs& prefs() { return dev.prefs(); }
    tv::Device dev;
};

}  // namespace profiletest
