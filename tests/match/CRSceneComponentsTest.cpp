/*
 * Checks scene parts that run by themselves: ambient sounds tied to the frame number, hall music
 * on a timer, the cameras for the end of a round and the random spawn points. The sound tests step
 * the device and then read the record of plays, where each entry holds the source's object name
 * and the frame.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "match/CRAudioManager.h"
#include "match/CRSpwan.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {
class SceneComponentsTest : public MatchSceneTest {};
}  // namespace

TEST_F(SceneComponentsTest, AmbientSoundsFollowTheFrameCount) {
    const int64_t first = dev.time().frameCount() + 1;
    // Twice the longest period of 1500, so each rule comes due at least twice.
    dev.StepFrames(3000);
    const int64_t last = dev.time().frameCount();
    struct Rule {
        int period, phase;
        std::vector<std::string> sources;
    } rules[] = {{1500, 1200, {"laoshu1", "laoshu2"}},
                 {450, 449, {"feng", "migong"}},
                 {900, 800, {"tushuguan"}},
                 {150, 149, {"yushi"}},
                 {750, 720, {"zoulang1", "zoulang2"}}};
    std::map<std::string, std::set<int64_t>> heard;
    for (const auto& p : dev.Service<tv::AudioPlayRecord>().plays()) heard[p.object].insert(p.frame);
    for (const auto& r : rules) {
        std::set<int64_t> want;
        // A sound is due when the frame number leaves the phase as remainder: period 450 with
        // phase 449 gives frames 449, 899, 1349 and so on. Comparing whole sets catches missing
        // plays as well as extra ones.
        for (int64_t f = first; f <= last; ++f)
            if (f % r.period == r.phase) want.insert(f);
        for (const auto& s : r.sources) EXPECT_EQ(heard[s], want) << s;
    }
    // 2 + 2 + 1 + 1 + 2 sources, so nothing outside the rules made a sound.
    EXPECT_EQ(heard.size(), 8u);
}

TEST_F(SceneComponentsTest, HallMusicRestartsAfterTwentySixSeconds) {
    auto* hall = dev.world().CreateObject("HallChritsmas", tv::Find("AmbientSound")->transform());
    hall->AddComponent<tv::AudioSource>()->clip = "HallMusic";
    // With playOnAwake off, the first play counted below has to come from the scene's own logic.
    hall->GetComponent<tv::AudioSource>()->playOnAwake = false;
    dev.Step();
    EXPECT_EQ(Plays("HallMusic"), 1);
    dev.RunSeconds(25.9);
    EXPECT_EQ(Plays("HallMusic"), 1);
    dev.RunSeconds(0.2);
    EXPECT_EQ(Plays("HallMusic"), 2);
}

TEST_F(SceneComponentsTest, EndOfRoundCamerasActOnlyWhileSwitchedOn) {
    dev.Step();
    auto* boat = tv::Find("AnimationCamera/BoatCamera");
    auto* bomb = tv::Find("AnimationCamera/BombCamera");
    dev.StepFrames(5);
    EXPECT_EQ(boat->transform()->position(), tv::Vector3(100, 10, 0));
    EXPECT_EQ(tv::Find("AnimationCamera/JailFire"), nullptr);

    boat->GetComponent<tv::Camera>()->SetEnabled(true);
    // Switched on, the boat camera moves 4 units along x in a second, from 100 to 104, and keeps
    // its height.
    dev.RunSeconds(1);
    EXPECT_NEAR(boat->transform()->position().x, 104, 0.1);
    EXPECT_EQ(boat->transform()->position().y, 10);
    bomb->GetComponent<tv::Camera>()->SetEnabled(true);
    dev.Step();
    EXPECT_NE(tv::Find("AnimationCamera/JailFire"), nullptr);
}

TEST_F(SceneComponentsTest, RobberSpawnPointsAreAllDrawn) {
    std::set<float> xs;
    // With twenty equally likely points, the chance that 400 draws miss a given one is about one
    // in a billion.
    for (int i = 0; i < 400; ++i) xs.insert(CRSpwan::mInstance->GetSpawnRobberPosition().x);
    std::set<float> want;
    for (int i = 1; i <= 20; ++i) want.insert(static_cast<float>(i * 10));
    EXPECT_EQ(xs, want);
}

}  // namespace matchtest
