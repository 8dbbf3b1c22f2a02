/*
 * Checks how player input becomes movement, action states and view rotation. A test supplies the
 * stick, the fire flag, the OnJump preference, a touch, a potion flag or a gesture command, lets
 * frames run, then reads position, speed and actionState. Several inputs are one-shot: the
 * controller clears them when it handles them, so a test must set them again to repeat the action.
 * Durations are checked by running slightly past them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "match/CRJoyStickController.h"
#include "platform/core/Fields.h"
#include "tests/match/Fixture.h"

namespace matchtest {

// Stands in for the prison world's ladder latch: the controller reads these two fields by name.
class FakeLadderLatch : public tv::Component {
    TV_COMPONENT(FakeLadderLatch)
public:
    bool latchedToLadder = false;
    tv::Vector3 climbDirection{0, 1, 0};
};
TV_DEFINE_COMPONENT(FakeLadderLatch)
void FakeLadderLatch::Describe(tv::TypeBuilder<FakeLadderLatch>& t) {
    // These strings are the keys the controller looks up, so renaming one here would still compile
    // but would cut the ladder state off.
    t.Field("latchedToLadder", &FakeLadderLatch::latchedToLadder).Field("climbDirection", &FakeLadderLatch::climbDirection);
}

namespace {

using S = playerActionState;

class CRJoyStickControllerTest : public PlayerSceneTest {
protected:
    // The fixture's constructor runs before SetUp and the test body, so the type is registered
    // before a test adds the component.
    CRJoyStickControllerTest() { tv::RegisterComponent<FakeLadderLatch>(); }
    // Height is left out, so gravity, jumps and climbing do not count as walking.
    float Flat(tv::Vector3 a, tv::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Horizontal speed over half a second, with the fire button pressed every frame if asked.
    float SpeedOver30Frames(bool fire) {
        const tv::Vector3 from = PlayerPosition();
        for (int i = 0; i < 30; ++i) {
            if (fire) move().fireFlag = true;
            dev.Step();
        }
        // Thirty frames at 60 per second make half a second. This is straight-line displacement,
        // so it equals speed only while the direction stays the same.
        return Flat(PlayerPosition(), from) / 0.5f;
    }
    void Drag(tv::Vector2 from, float dx) {
        auto& in = tv::Input::Of(dev);
        // Each phase gets its own step, so the controller sees the touch begin, move and end on
        // separate frames.
        in.InjectTouch(3, tv::TouchPhase::Began, from);
        dev.Step();
        in.InjectTouch(3, tv::TouchPhase::Moved, {from.x + dx, from.y});
        dev.Step();
        in.InjectTouch(3, tv::TouchPhase::Ended, {from.x + dx, from.y});
        dev.Step();
    }
    float Yaw() { return player().transform()->localEulerAngles().y; }
};

}  // namespace

TEST_F(CRJoyStickControllerTest, WalkingSpeedsWithAndWithoutFire) {
    struct Case {
        float x, y;
        bool fire;
        float speed;
        // Speed follows the larger stick axis: 3 × 0.5 = 1.5 and 3 × 0.8 = 2.4. Firing on the
        // diagonal multiplies that speed by itself, 1.5 × 1.5 = 2.25.
        S state;
    } cases[] = {{0, 1, false, 3, S::walk},
                 {0, 1, true, 3, S::walk},  // straight ahead the lunge does not apply
                 {0.5f, 0.5f, false, 1.5f, S::walk},
                 {0.5f, 0.5f, true, 2.25f, S::walkattack},  // the speed counted twice
                 {-0.8f, 0.2f, false, 2.4f, S::walk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " fire " << c.fire);
        Load();
        HoldStick(c.x, c.y);
        EXPECT_NEAR(SpeedOver30Frames(c.fire), c.speed, 0.06);
        dev.RunSeconds(0.4);  // earlier attacks have ended
        move().fireFlag = c.fire;
        dev.Step();
        EXPECT_EQ(move().actionState, c.state);
        ReleaseStick();
    }
}

TEST_F(CRJoyStickControllerTest, AttacksEndAfterAThirdOfASecond) {
    move().fireFlag = true;
    dev.Step();
    EXPECT_EQ(move().actionState, S::idleattack);
    dev.RunSeconds(0.4);
    EXPECT_EQ(move().actionState, S::idle) << "complete, then idle on the next centred frame";
}

TEST_F(CRJoyStickControllerTest, ATouchJumpRisesForHalfASecondThenSinks) {
    const float y0 = PlayerPosition().y;
    dev.prefs().SetInt("OnJump", 1);
    dev.Step();
    ASSERT_TRUE(move().isJumping);
    // jumpTime marks when the jump began. If it stays the same after the second tap, the rise was
    // not started afresh.
    const float start = move().jumpTime;
    dev.RunSeconds(0.2);
    dev.prefs().SetInt("OnJump", 1);  // a second tap in the air
    dev.Step();
    EXPECT_EQ(dev.prefs().GetInt("OnJump", -1), 0) << "cleared";
    EXPECT_EQ(move().jumpTime, start) << "ignored";
    // About 0.47 seconds into the jump, just before the rise ends. The next checks fall near 0.87,
    // while sinking, and near 1.07, past the full second.
    dev.RunSeconds(0.25);
    const float top = PlayerPosition().y;
    EXPECT_GT(top, y0 + 0.8f);
    dev.RunSeconds(0.4);
    EXPECT_LT(PlayerPosition().y, top);
    dev.RunSeconds(0.2);
    EXPECT_FALSE(move().isJumping);
}

TEST_F(CRJoyStickControllerTest, AJumpNeverOutlivesItsSecond) {
    dev.prefs().SetInt("OnJump", 1);
    dev.Step();
    // The frame jumps from the start of the jump to beyond its end, so the end must be found from
    // elapsed time and not from passing through each stage.
    dev.Step(1.5);  // one long frame
    EXPECT_FALSE(move().isJumping);
    dev.prefs().SetInt("OnJump", 1);
    dev.Step();
    game().OnGamePaused();
    dev.Step();
    EXPECT_FALSE(move().isJumping) << "a pause cancels it";
    // Taken after the jump was cancelled in the air, so an unchanged position also shows that the
    // player does not sink during a pause.
    const tv::Vector3 still = PlayerPosition();
    dev.StepFrames(20);
    EXPECT_EQ(PlayerPosition(), still) << "nothing moves while paused";
}

TEST_F(CRJoyStickControllerTest, ATapLeftFromAnEarlierSceneDoesNotJump) {
    // No step follows before the reload, so only the newly loaded scene can meet this tap. It must
    // clear it without acting on it.
    dev.prefs().SetInt("OnJump", 1);
    Load();
    EXPECT_FALSE(move().isJumping);
    EXPECT_EQ(dev.prefs().GetInt("OnJump", -1), 0);
}

TEST_F(CRJoyStickControllerTest, OnALadderTheStickClimbsAFixedStepAFrameAndReleasingStops) {
    auto* latch = player().gameObject()->AddComponent<FakeLadderLatch>();
    move().ladderPlayer = latch;
    latch->latchedToLadder = true;
    HoldStick(0, 1);
    const tv::Vector3 from = PlayerPosition();
    dev.StepFrames(10);
    EXPECT_EQ(move().actionState, S::onladder);
    const tv::Vector3 moved = PlayerPosition() - from;
    // Ten frames of 0.1 give 1 unit. Scaled by a frame of 1/60 second, the climb would be only
    // about 0.017.
    EXPECT_NEAR(moved.y, 10 * 0.1f, 0.02);  // the climb, not scaled by the frame time
    EXPECT_NEAR(Flat(PlayerPosition(), from), 10 * 0.1f, 0.02);  // and the forward drift
    ReleaseStick();
    const tv::Vector3 held = PlayerPosition();
    // The latch is still set here, so it is the ladder that holds the player up once the stick is
    // released.
    dev.StepFrames(20);
    EXPECT_EQ(move().actionState, S::idle);
    EXPECT_EQ(PlayerPosition(), held) << "no gravity on the ladder";
}

TEST_F(CRJoyStickControllerTest, GesturesEndInTheirFinalPose) {
    move().OnGetCommand(static_cast<int>(CRActionStatus::Dance));
    EXPECT_TRUE(dev.log().Contains("OnGetCommand"));
    EXPECT_TRUE(dev.log().Contains("Dance"));
    EXPECT_EQ(move().actionState, S::dance);
    EXPECT_TRUE(move().mainCameraAnimation->IsPlaying("PlayerDance"));
    dev.RunSeconds(1.7);
    EXPECT_EQ(move().actionState, S::idle);

    move().OnGetCommand(static_cast<int>(CRActionStatus::SitDown));
    dev.RunSeconds(3);
    EXPECT_EQ(move().actionState, S::sitDownComplete) << "held until the stick moves";
    HoldStick(0, 1);
    EXPECT_EQ(move().actionState, S::walk);

    const auto lines = dev.log().Lines().size();
    // 5 starts no gesture: the call itself is logged, but no gesture name follows and the walk
    // goes on.
    move().OnGetCommand(5);
    EXPECT_EQ(dev.log().Lines().size(), lines + 1) << "only the first line";
    EXPECT_EQ(move().actionState, S::walk);
}

TEST_F(CRJoyStickControllerTest, ASprintLastsFiveSecondsFromTheFirstPotion) {
    // Differs from the normal 3 on purpose. The sprint sets a fixed 5.1 rather than adding to this
    // value, and its end sets 3 rather than restoring 4.
    move().moveSpeed = 4;
    input().m_bRun = true;
    dev.Step();
    EXPECT_FALSE(input().m_bRun);
    EXPECT_FLOAT_EQ(move().moveSpeed, 5.1f);
    EXPECT_FLOAT_EQ(move().climbSpeed, 0.15f);
    dev.RunSeconds(3);
    input().m_bRun = true;  // a second potion
    // Now 5.1 seconds after the first potion. Had the second one restarted the time, the sprint
    // would last until about 8.
    dev.RunSeconds(2.1);
    EXPECT_FLOAT_EQ(move().moveSpeed, 3.0f) << "the first potion's end, whatever the scene had set";
    EXPECT_FLOAT_EQ(move().climbSpeed, 0.1f);
}

TEST_F(CRJoyStickControllerTest, TheCopMovesAtTheRobbersSpeedsInAMatch) {
    // The role is read on the first frame, before the server player is chosen.
    player().mPlayerInfo->mTeam = 1;
    dev.Step();
    ASSERT_EQ(player().m_Playertype, CRPlayerType::PlayerCop);
    EXPECT_FLOAT_EQ(move().moveSpeed, 3);
    input().m_bRun = true;
    dev.Step();
    EXPECT_FLOAT_EQ(move().moveSpeed, 5.1f);
}

TEST_F(CRJoyStickControllerTest, DragsOnTheRightOfTheScreenTurnTheView) {
    const float w = static_cast<float>(dev.screenWidth());
    float yaw = Yaw();
    Drag({0.8f * w, 300}, 100);
    // 100 pixels × 0.1 × 3.2 = 32 degrees, 3.2 being the sensitivity when none is stored.
    // DeltaAngle keeps the comparison right when the yaw wraps past 360.
    EXPECT_NEAR(tv::DeltaAngle(yaw, Yaw()), 100 * 0.1f * 3.2f, 0.01);

    yaw = Yaw();
    Drag({0.2f * w, 300}, 100);
    EXPECT_NEAR(tv::DeltaAngle(yaw, Yaw()), 0, 1e-4) << "left of the look area";

    yaw = Yaw();
    const tv::Vector2 fire =
        tv::Find("UIRoot/Image Button(Fire)")->GetComponent<tv::UIWidget>()->ScreenCenter();
    // The place where the touch began decides, so the drag stays ignored even after the finger has
    // left the button.
    Drag(fire, -100);
    EXPECT_NEAR(tv::DeltaAngle(yaw, Yaw()), 0, 1e-4) << "began on a widget";

    dev.prefs().SetFloat("Sensitivity", 1);
    yaw = Yaw();
    Drag({0.8f * w, 300}, -50);
    // With sensitivity 1 the same formula gives -50 × 0.1 × 1 = -5, and the sign follows the drag
    // direction.
    EXPECT_NEAR(tv::DeltaAngle(yaw, Yaw()), -5, 0.01);
}

}  // namespace matchtest
