/*
 * Steps the device frame by frame and reads the journal to see when coroutines and repeating calls
 * run. Coroutines are started either by their registered name or from a routine object with a name
 * attached, and both kinds can be stopped by that name. Expected frame numbers follow from 60
 * frames per second, so changing the step length would change them.
 */
#include "tests/core/Fixture.h"

using namespace coretest;

TEST_F(CoreTest, TwoInstancesOfOneRoutineRunAndStopByName) {
    auto* go = Make("R");
    auto* rec = go->AddComponent<Recorder>();
    dev.Step();
    ASSERT_TRUE(rec->StartCoroutine("Wait", tv::Value{0.5f}));
    dev.StepFrames(6);  // 0.1 s later
    ASSERT_TRUE(rec->StartCoroutine("Wait", tv::Value{0.5f}));
    // Both have begun although the first still waits: a second start under the same name does not
    // replace the first.
    EXPECT_EQ(CountOf("R.WaitBegin"), 2);
    dev.StepFrames(60);
    // Each ends when its own time is up: started at frames 1 and 7, 30 frames each.
    EXPECT_EQ(CountOf("R.WaitEnd@31"), 1);
    EXPECT_EQ(CountOf("R.WaitEnd@37"), 1);

    rec->StartCoroutine(rec->Wait(0.5f), "Wait");
    rec->StartCoroutine(rec->Frames(100), "Frames");
    dev.StepFrames(3);
    // Stops only the routine started under this name; the Wait beside it runs on.
    rec->StopCoroutine("Frames");
    int ticks = static_cast<int>(std::count_if(Journal().begin(), Journal().end(), [](auto& e) { return e.starts_with("R.Tick"); }));
    EXPECT_EQ(ticks, 3);
    // 40 more frames exceed the 30 that Wait needs, so the third WaitEnd must appear while the
    // tick count stays at 3.
    dev.StepFrames(40);
    EXPECT_EQ(static_cast<int>(std::count_if(Journal().begin(), Journal().end(), [](auto& e) { return e.starts_with("R.Tick"); })), 3);
    EXPECT_EQ(CountOf("R.WaitBegin"), 3);
    EXPECT_EQ(static_cast<int>(std::count_if(Journal().begin(), Journal().end(), [](auto& e) { return e.starts_with("R.WaitEnd"); })), 3);
}

TEST_F(CoreTest, RoutinesEndOnDeactivationAndSceneLoadAndDoNotResumeInTheirFirstFrame) {
    LoadJson("One", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})");
    auto* rec = dev.world().Find("R")->GetComponent<Recorder>();
    rec->StartCoroutine(rec->Frames(100), "Frames");
    EXPECT_EQ(Journal().back(), "R.OnEnable") << "nothing resumes before the next frame";
    dev.StepFrames(2);
    EXPECT_EQ(CountOf("R.Tick@2"), 1);
    rec->gameObject()->SetActive(false);
    // Turning the object back on does not revive the routine, hence no tick at frame 3.
    rec->gameObject()->SetActive(true);
    dev.StepFrames(5);
    EXPECT_EQ(CountOf("R.Tick@3"), 0);

    rec->StartCoroutine(rec->Frames(100), "Frames");
    dev.Step();
    LoadJson("Two", R"({"objects": []})");
    EXPECT_EQ(dev.scheduler().running(), 0u);
}

TEST_F(CoreTest, RepeatingCallLandsOnExpectedFramesAt60Fps) {
    auto* go = Make("Timer");
    auto* rec = go->AddComponent<Recorder>();
    // First call after 5 s, at frame 5 * 60 = 300, then every 60 s: 300 + 3600 = 3900. The next
    // would be frame 7500, past the 7300 frames stepped here.
    rec->InvokeRepeating("Ping", 5, 60);
    std::vector<int64_t> frames;
    for (int i = 0; i < 7300; ++i) {
        // The size before the step marks where this frame's entries begin, so each Ping is counted
        // once and under the right frame.
        size_t before = Journal().size();
        dev.Step();
        for (size_t k = before; k < Journal().size(); ++k)
            if (Journal()[k] == "Timer.Ping") frames.push_back(dev.time().frameCount());
    }
    EXPECT_EQ(frames, (std::vector<int64_t>{300, 3900}));
    EXPECT_TRUE(rec->IsInvoking("Ping"));
    rec->CancelInvoke();
    EXPECT_FALSE(rec->IsInvoking());
}
