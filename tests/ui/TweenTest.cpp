/*
 * Checks tweens by stepping a device a known number of frames and comparing the animated value
 * with the one worked out by hand. At sixty frames a second, a duration of 0.5 is 30 frames. The
 * alpha tests start tweens through Begin, which takes the panel's present alpha as its start. The
 * last test drives tweens declared in the scene, which stay disabled until played.
 */
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {
const char* kPanel = R"([{"name": "Pause", "components": [{"type": "UIPanel", "alpha": 0}]}])";
}

TEST_F(UiTest, AnAlphaTweenLandsOnTimeAtSixtyFramesASecond) {
    LoadUi(kPanel);
    auto* panel = Get<tv::UIPanel>("UIRoot/Pause");
    tv::TweenAlpha* t = tv::TweenAlpha::Begin(Obj("UIRoot/Pause"), 0.5f, 1);
    int finished = 0;
    t->finishedListeners.push_back([&] { ++finished; });
    // Frame counts add up over the rows: 6 of 30 gives 0.2, 15 gives 0.5, 29 is just short, and 30
    // lands on 1. The final 10 frames show that the value holds and the listener is not called
    // again.
    struct Step {
        int frames;
        float alpha;
    } steps[] = {{6, 0.2f}, {9, 0.5f}, {14, 29 / 30.0f}, {1, 1}, {10, 1}};
    for (const Step& s : steps) {
        dev.StepFrames(s.frames);
        EXPECT_NEAR(panel->alpha, s.alpha, 1e-4) << "after frame " << dev.time().frameCount();
    }
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(finished, 1);

    // Paused game: tweens run on unscaled time unless told otherwise.
    dev.time().SetTimeScale(0);
    // The panel stands at 1 here, so this fades it out over 30 frames even though scaled time has
    // stopped.
    tv::TweenAlpha::Begin(Obj("UIRoot/Pause"), 0.5f, 0);
    dev.StepFrames(30);
    EXPECT_NEAR(panel->alpha, 0, 1e-4);
}

TEST_F(UiTest, ANewAlphaTweenReplacesTheRunningOne) {
    LoadUi(kPanel);
    auto* panel = Get<tv::UIPanel>("UIRoot/Pause");
    tv::TweenAlpha::Begin(Obj("UIRoot/Pause"), 0.5f, 1);
    dev.StepFrames(15);
    ASSERT_NEAR(panel->alpha, 0.5f, 1e-4);
    // Fade out over 0.05 s from where the fade-in got to.
    tv::TweenAlpha* out = tv::TweenAlpha::Begin(Obj("UIRoot/Pause"), 0.05f, 0);
    // Two tweens on one panel would both write its alpha, so only one may remain, starting from
    // the 0.5 reached at frame 15 of 30.
    EXPECT_EQ(Obj("UIRoot/Pause")->GetComponents<tv::TweenAlpha>().size(), 1u);
    EXPECT_FLOAT_EQ(out->from, 0.5f);
    dev.StepFrames(3);
    EXPECT_NEAR(panel->alpha, 0, 1e-4);
    // The old fade had 15 frames left, so 30 are enough to reveal it if it were still running.
    dev.StepFrames(30);
    EXPECT_NEAR(panel->alpha, 0, 1e-4) << "the old fade-in does not come back";
}

TEST_F(UiTest, TweensDelayPlayBackwardAndResetToTheStart) {
    LoadUi(R"([{"name": "Bar", "position": [0, -240, 0], "components": [
        {"type": "TweenPosition", "enabled": false, "from": [0, -240, 0], "to": [0, 0, 0], "duration": 0.2,
         "method": "EaseOut"},
        {"type": "TweenScale", "enabled": false, "from": [1, 1, 1], "to": [2, 2, 2], "duration": 1, "delay": 0.5}]}])");
    auto* go = Obj("UIRoot/Bar");
    auto* pos = go->GetComponent<tv::TweenPosition>();
    pos->PlayForward();
    dev.StepFrames(6);  // 0.1 s of 0.2, eased out: sin(45 degrees)
    // Half the time gives sin(45 degrees), about 0.707, so the bar is near -70.3 instead of the
    // linear -120.
    EXPECT_NEAR(go->transform()->localPosition().y, -240 + 240 * std::sin(tv::kPi / 4), 1e-2);
    dev.StepFrames(6);
    EXPECT_NEAR(go->transform()->localPosition().y, 0, 1e-4);
    pos->PlayReverse();
    dev.StepFrames(12);
    EXPECT_NEAR(go->transform()->localPosition().y, -240, 1e-4);
    pos->PlayForward();
    dev.StepFrames(3);
    // Stopped 3 frames into 12, the bar must jump back to its start at once, without another step.
    pos->ResetToBeginning();
    EXPECT_NEAR(go->transform()->localPosition().y, -240, 1e-4);
    EXPECT_FLOAT_EQ(pos->tweenFactor(), 0);

    auto* scale = go->GetComponent<tv::TweenScale>();
    scale->PlayForward();
    // The delay of 0.5 uses up these 30 frames; the next 30 are half of the one-second run, giving
    // 1.5, and 30 more reach 2.
    dev.StepFrames(30);
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4) << "still in its delay";
    dev.StepFrames(30);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4);
    dev.StepFrames(30);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-4);
    EXPECT_FALSE(scale->isPlaying());
}
