/*
 * Feeds raw touches, keys and mouse moves into a device's input and checks what game code reads
 * back frame by frame. Injected events wait in the device until the next step, which turns them
 * into phases, button edges and axis values. An axis set by hand is different: it reads back at
 * once and stays. The last test holds a key on one device while a second one runs on another
 * thread.
 */
#include <thread>

#include "tests/ui/UiFixture.h"

using namespace uitest;
using tv::TouchPhase;

TEST_F(UiTest, TouchesGoThroughTheirPhasesOnePhaseChangePerFrame) {
    auto& in = input();
    // Down, move and up injected together still show as three frames.
    in.InjectTouch(3, TouchPhase::Began, {10, 20});
    in.InjectTouch(3, TouchPhase::Moved, {15, 20});
    in.InjectTouch(3, TouchPhase::Ended, {15, 20});
    struct Frame {
        TouchPhase phase;
        float x, dx;
    } frames[] = {{TouchPhase::Began, 10, 0}, {TouchPhase::Moved, 15, 5}, {TouchPhase::Ended, 15, 0}};
    // Each step releases one queued phase. The x delta is measured from the frame before: 15 - 10
    // = 5 for the move, then 0 because the finger lifts where it stood.
    for (const Frame& f : frames) {
        dev.Step();
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).fingerId, 3);
        EXPECT_EQ(in.GetTouch(0).phase, f.phase);
        EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, f.x);
        EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, f.dx);
    }
    // The ended touch was still listed in its own frame; it takes one more step to drop out.
    dev.Step();
    EXPECT_EQ(in.touchCount(), 0);

    // A held finger stands still; two moves in one frame add up.
    in.InjectTouch(1, TouchPhase::Began, {0, 0});
    in.InjectTouch(2, TouchPhase::Began, {100, 0});
    dev.Step();
    EXPECT_EQ(in.touchCount(), 2);
    dev.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.InjectTouch(1, TouchPhase::Moved, {4, 0});
    in.InjectTouch(1, TouchPhase::Moved, {10, 2});
    in.InjectTouch(2, TouchPhase::Canceled, {100, 0});
    // Finger 1 goes 0 to 4 to 10 within this frame, so its delta is 10, not the last move's 6.
    dev.Step();
    EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.FindTouch(1)->deltaPosition.x, 10);
    EXPECT_EQ(in.FindTouch(2)->phase, TouchPhase::Canceled);
}

TEST_F(UiTest, ButtonsAndAxesFollowTheKeyMap) {
    auto& in = input();
    in.InjectKey("space", true);
    dev.Step();
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetButtonDown("Jump"));
    dev.Step();
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_FALSE(in.GetButtonDown("Jump"));
    in.InjectKey("space", false);
    dev.Step();
    EXPECT_FALSE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetButtonUp("Jump"));

    in.MapButton("Jump", {"j"});
    in.InjectKey("j", true);
    in.InjectKey("d", true);
    // Space was released above, so only j can be holding Jump here.
    dev.Step();
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);
    in.InjectKey("a", true);
    // The d key is still down, so +1 and -1 add to 0.
    dev.Step();
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0) << "both directions cancel";

    // The mouse axes are this frame's movement; a set axis holds until cleared.
    in.InjectMouseMove({100, 100});
    // This step takes in the starting position, so that the next one sees only the 30 pixels of y,
    // read as 3 on the axis.
    dev.Step();
    in.InjectMouseMove({100, 130});
    dev.Step();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 3);
    dev.Step();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 0);
    in.SetAxis("Mouse Y", 0.5f);
    dev.StepFrames(3);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 0.5f);
    in.SetAxis("Mouse Y", 0);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 0);
    EXPECT_EQ(in.screenWidth(), 1280);
    dev.SetScreenSize(800, 600);
    EXPECT_EQ(in.screenHeight(), 600);
}

TEST_F(UiTest, InputStateIsPerDevice) {
    input().InjectKey("space", true);
    dev.Step();
    std::thread other([] {
        tv::Device second;
        second.Step();
        EXPECT_FALSE(tv::Input::Of(second).GetButton("Jump"));
    });
    // Joining first keeps the local thread object valid to destroy and finishes the second
    // device's checks before the first is read again.
    other.join();
    EXPECT_TRUE(input().GetButton("Jump"));
}
