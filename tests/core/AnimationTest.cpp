/*
 * Drives one Animation component through a small JSON rig and reads the Hand's transform after
 * counted frames. The checks form one sequence: looping Idle, then Attack played once at double
 * speed, then a cross-fade between them, so each part starts from the state the last one left.
 * Expected poses come from 60 frames to a second and even travel between the keys.
 */
#include "platform/core/Animation.h"
#include "tests/core/Fixture.h"

using namespace coretest;

namespace {
const char* kRig = R"({"objects": [{"name": "Rig", "components": [{"type": "Animation", "clip": "Idle",
  "clips": [
    {"name": "Idle", "length": 1, "wrapMode": "Loop",
     "curves": [{"path": "Hand", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}]},
    {"name": "Attack", "length": 0.5, "wrapMode": "Once",
     "curves": [{"path": "Hand", "property": "localPosition.x", "keys": [[0, 10], [0.5, 20]]},
                {"path": "Hand", "property": "localEulerAngles.y", "keys": [[0, 0], [0.5, 90]]}]}]}],
  "children": [{"name": "Hand", "position": [0, 5, 0]}]}]})";
}

TEST_F(CoreTest, AnimationPlaysLoopsEndsAndSpeedsUpInTheAnimationPhase) {
    tv::RegisterAnimationComponents();
    LoadJson("Rig", kRig);
    auto* anim = dev.world().Find("Rig")->GetComponent<tv::Animation>();
    tv::Transform* hand = dev.world().Find("Rig/Hand")->transform();
    dev.StepFrames(30);  // the default clip starts on the first frame and advances in each frame's sampling
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_NEAR(hand->localPosition().x, 2 * 30 / 60.0, 0.01);
    EXPECT_NEAR(hand->localPosition().y, 5, 1e-5) << "only animated channels move";
    // Ninety frames in all are 1.5 s, past the end of the 1 s clip, so its time has wrapped once.
    dev.StepFrames(60);
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "a loop keeps playing";

    ASSERT_TRUE(anim->Play("Attack"));
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    anim->SetSpeed("Attack", 2);
    dev.StepFrames(10);  // 10 frames at double speed: 1/3 s of a 0.5 s clip
    EXPECT_NEAR(hand->localPosition().x, 10 + 20 * (1 / 3.0), 0.05);
    // Twenty frames at double speed make 2/3 s of clip time, beyond Attack's 0.5 s, so the values
    // of its last keys hold.
    dev.StepFrames(10);
    EXPECT_FALSE(anim->IsPlaying("Attack")) << "a clip played once ends";
    EXPECT_NEAR(hand->localPosition().x, 20, 1e-4) << "and leaves its last pose";
    EXPECT_NEAR(hand->localEulerAngles().y, 90, 1e-3);
    EXPECT_FLOAT_EQ(anim->GetSpeed("Attack"), 2) << "speed stays with the clip";
    EXPECT_FALSE(anim->Play("NoSuchClip"));

    anim->Play("Idle");
    ASSERT_TRUE(anim->CrossFade("Attack", 0.5f));
    // The fade takes 0.5 s, or 30 frames: 3 frames are inside it, 43 are past it.
    dev.StepFrames(3);
    EXPECT_TRUE(anim->IsPlaying("Idle") && anim->IsPlaying("Attack")) << "both play while fading";
    dev.StepFrames(40);
    EXPECT_FALSE(anim->IsPlaying("Idle"));
}
