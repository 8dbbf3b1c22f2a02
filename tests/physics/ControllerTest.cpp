/*
 * Drives a character controller over floors, walls, steps and slopes, through falls and teleports,
 * and checks where it ends up. Each test builds boxes, places a controller with Player, gives it a
 * Walker through Walk, advances the device and then reads the transform, in some tests with the
 * Walker's per-frame records. Cases of one loop share a world, so each switches its controller off
 * at the end.
 */
#include <algorithm>
#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using tv::Vector3;

class ControllerTest : public PhysicsTest {
protected:
    // The Walker goes on the controller's own object because its Update looks the controller up
    // there. The speed should hold no gravity: Update adds that itself.
    Walker* Walk(tv::CharacterController* cc, Vector3 speed) {
        auto* w = cc->gameObject()->AddComponent<Walker>();
        w->speed = speed;
        return w;
    }
    // Skips the first records, which give the controller time to find the floor. There must be at
    // least `frame` records; with exactly that many the range is empty and the result is true.
    static bool GroundedFrom(const Walker* w, size_t frame) {
        return std::all_of(w->grounded.begin() + static_cast<long>(frame), w->grounded.end(),
                           [](bool g) { return g; });
    }
};

TEST_F(ControllerTest, StaysGroundedOnAFloorStandingOrWalking) {
    Floor();
    for (Vector3 speed : {Vector3{0, 0, 0}, Vector3{2, 0, 1}}) {
        SCOPED_TRACE(speed.x);
        auto* cc = Player({0, 0, 0}, "P" + std::to_string(speed.x));
        Walker* w = Walk(cc, speed);
        dev.RunSeconds(2);
        EXPECT_TRUE(GroundedFrom(w, 2));
        EXPECT_NEAR(cc->transform()->position().y, 0, 0.01);
        EXPECT_NEAR(cc->transform()->position().x, 2 * speed.x, 0.1);
        EXPECT_NEAR(cc->velocity().y, 0, 0.01);
        EXPECT_TRUE(cc->collisionFlags() & tv::kCollidedBelow);
        // Both cases start at the origin, so the first controller must be gone before the second
        // is placed.
        cc->gameObject()->SetActive(false);
    }
}

TEST_F(ControllerTest, SlidesAlongAWallItWalksInto) {
    Floor();
    Box("Wall", {3, 2, 0}, {1, 4, 40});  // face at x 2.5
    auto* cc = Player({0, 0, 0});
    Walker* w = Walk(cc, {4, 0, 4});
    dev.RunSeconds(2);
    Vector3 p = cc->transform()->position();
    // The center stops one radius short of the face, below x 2.0, with up to 0.2 allowed for a
    // gap. Motion along z is not slowed: 4 units/s for 2 s gives 8.
    EXPECT_GT(p.x, 2.5f - 0.5f - 0.2f);
    EXPECT_LT(p.x, 2.5f - 0.5f);
    EXPECT_NEAR(p.z, 8, 0.2);
    EXPECT_TRUE(cc->collisionFlags() & tv::kCollidedSides);
    EXPECT_TRUE(GroundedFrom(w, 2));
}

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {0.8f, false}};
    Floor();
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        x += 10;
        Box("Step", {x, c.height / 2, 8}, {4, c.height, 10});  // front at z 3
        auto* cc = Player({x, 0, 0});
        ASSERT_FLOAT_EQ(cc->stepOffset(), 0.3f);
        Walk(cc, {0, 0, 3});
        // At 3 units/s this is 7.5 units of walking, enough to pass z 6 on a step that is climbed.
        dev.RunSeconds(2.5);
        Vector3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.height, 0.02);
            EXPECT_GT(p.z, 6);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(p.y, 0, 0.02);
            EXPECT_LT(p.z, 3 - 0.5f + 0.01f);
            EXPECT_GT(p.z, 3 - 0.5f - 0.2f);
        }
        cc->gameObject()->SetActive(false);
    }
}

TEST_F(ControllerTest, WalksUpSlopesUpToTheSlopeLimitOnly) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20, true}, {40, true}, {50, false}, {70, false}};
    Floor();
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        x += 10;
        // A plank rising toward +Z from z 3 on the floor.
        float a = c.degrees * tv::kDeg2Rad;
        // The center lies half the plank's length, 10, up the slope from its foot at z 3: for 20
        // degrees, y 3.42 and z 12.40.
        tv::BoxCollider* ramp = Box("Ramp", {x, 10 * std::sin(a), 3 + 10 * std::cos(a)}, {4, 0.02f, 20});
        ramp->transform()->SetEulerAngles({-c.degrees, 0, 0});
        auto* cc = Player({x, 0, 0});
        Walk(cc, {0, 0, 3});
        dev.RunSeconds(3);
        Vector3 p = cc->transform()->position();
        if (c.climbs) {
            // The round bottom rests on the slope off its axis: r (1 / cos a - 1) higher.
            EXPECT_NEAR(p.y, (p.z - 3) * std::tan(a) + 0.5f * (1 / std::cos(a) - 1), 0.05);
            // Needed beside the formula: at 20 degrees a controller stuck at z 3 on the floor
            // would miss it by only 0.03 and pass.
            EXPECT_GT(p.y, 1);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(p.y, 0.3f);
            EXPECT_LT(p.z, 3);
        }
        cc->gameObject()->SetActive(false);
    }
}

TEST_F(ControllerTest, FallsAtTheGravityTheGameAddsThenLands) {
    Floor();
    auto* cc = Player({0, 20, 0});
    Walker* w = Walk(cc, {0, 0, 0});
    dev.RunSeconds(1);
    ASSERT_FALSE(w->verticalVelocity.empty());
    // Walker adds the gravity vector as a velocity, so the fall does not speed up: every record is
    // -9.81, and one second takes y from 20 to about 10.19.
    for (float v : w->verticalVelocity) {
        EXPECT_LT(v, -9);
        EXPECT_NEAR(v, -9.81f, 1e-3);
    }
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 20 - 9.81f, 0.2);
    dev.RunSeconds(2);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 0, 0.01);
    EXPECT_NEAR(cc->velocity().y, 0, 0.01);
}

TEST_F(ControllerTest, TeleportBySettingThePositionSticks) {
    Floor();
    auto* cc = Player({0, 0, 0});
    Walk(cc, {0, 0, 0});
    dev.RunSeconds(0.5);
    cc->transform()->SetPosition({10, 0, -10});
    dev.RunSeconds(0.5);
    Vector3 p = cc->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-3);
    EXPECT_NEAR(p.y, 0, 0.01);
    EXPECT_NEAR(p.z, -10, 1e-3);
    // Into the air: it falls from there.
    cc->transform()->SetPosition({-5, 3, 5});
    dev.StepFrames(3);
    p = cc->transform()->position();
    EXPECT_NEAR(p.x, -5, 1e-3);
    // At 60 frames a second, three frames of falling take off at most 0.49, so y stays just above
    // 2.5.
    EXPECT_LT(p.y, 3);
    EXPECT_GT(p.y, 2.5f);
    // Into a wall: pushed out, not back to where it was.
    Box("Block", {20, 1, 0}, {2, 2, 2});
    cc->transform()->SetPosition({20.9f, 0, 0});
    dev.RunSeconds(0.5);
    p = cc->transform()->position();
    // The block ends at x 21 and the controller was put 0.1 inside that face, so the short way out
    // leaves its center one radius beyond, near 21.5.
    EXPECT_GT(p.x, 21.5f - 0.01f);
    EXPECT_LT(p.x, 22);
}

}  // namespace
}  // namespace physicstest
