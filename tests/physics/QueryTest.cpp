/*
 * Checks the physics queries: rays, sphere overlaps, sphere and capsule casts, and collider
 * bounds. RayTest lays out a row of boxes for two of the ray tests; the others build their own
 * scene through the fixture or from JSON. No frame is stepped before a query, so the answers must
 * already reflect colliders just created, moved or disabled.
 */
#include <cmath>

#include <nlohmann/json.hpp>

#include "tests/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using tv::Physics;
using tv::RaycastHit;
using tv::Vector3;

// Along +Z from the origin: a trigger at z 3 (layer 17), a solid box at z 6 (layer 8), a solid box
// at z 10 (layer 0); the origin itself lies inside a box on layer 20.
class RayTest : public PhysicsTest {
protected:
    void SetUp() override {
        Box("Around", {0, 0, 0}, {2, 2, 2}, true, 20);
        Box("Ladder", {0, 0, 3}, {1, 1, 1}, true, 17);
        Box("Near", {0, 0, 6}, {1, 1, 1}, false, 8);
        Box("Far", {0, 0, 10}, {1, 1, 1}, false, 0);
    }
};

TEST_F(RayTest, NearestHitByMaskAndLength) {
    struct Case {
        const char* what;
        Vector3 direction;
        float maxDistance;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    // Expected distances run to the near face, half a unit before each center: 3 - 0.5 = 2.5 for
    // the ladder. The length 2.4 therefore stops 0.1 short of it.
    const Case cases[] = {
        {"a trigger is hit and the box around the origin is skipped",
         {0, 0, 1},
         100,
         tv::kAllLayers,
         "Ladder",
         2.5f},
        {"a mask without the trigger's layer", {0, 0, 1}, 100, ~(1 << 17), "Near", 5.5f},
        {"a mask with only the far layer", {0, 0, 1}, 100, 1 << 0, "Far", 9.5f},
        {"too short to reach anything", {0, 0, 1}, 2.4f, tv::kAllLayers, nullptr, 0},
        {"a direction with nothing in it", {0, 1, 0}, 100, tv::kAllLayers, nullptr, 0},
        {"no length at all", {0, 0, 1}, 0, tv::kAllLayers, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction is tripled to show that lengths are world units, not multiples of the
        // direction. Otherwise a maxDistance of 2.4 would reach 7.2 and hit the ladder.
        bool got = Physics::Raycast({0, 0, 0}, c.direction * 3, c.maxDistance, hit, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject->name(), c.expected);
        EXPECT_EQ(hit.collider->gameObject(), hit.gameObject);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        // The ray starts at the origin and runs along +Z, so the hit's z equals its distance, and
        // the normal of the face points back at -1.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    }
}

TEST_F(RayTest, AllHitsNearestFirstAndMovedCollidersFollow) {
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    // Three, not four: the box around the origin is left out here too. The indexing below relies
    // on this count.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Ladder");
    EXPECT_EQ(hits[1].gameObject->name(), "Near");
    EXPECT_EQ(hits[2].gameObject->name(), "Far");

    // Moving an object moves its collider at once; a disabled collider is not hit.
    tv::Find("Near")->transform()->SetPosition({0, 0, 20});
    tv::Find("Ladder")->GetComponent<tv::Collider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.gameObject->name(), "Far");
    // Starts beyond the far box, which ends at z 10.5, so the first face ahead is that of the
    // moved box at 19.5, 4.5 away.
    ASSERT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

TEST_F(PhysicsTest, RaysHitControllersButNotTheOneTheyStartIn) {
    Player({0, 0, 0}, "Me");
    Player({0, 0, 5}, "Other");
    RaycastHit hit;
    // At y 1.5 the ray meets the straight side of the capsule, where the full radius applies: 5 -
    // 0.5 = 4.5. The controller it starts in is not reported.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, 18, hit));
    EXPECT_EQ(hit.gameObject->name(), "Other");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2);
}

TEST_F(PhysicsTest, ACameraRayThroughATouchPointHitsWhatIsDrawnThere) {
    tv::GameObject* eye = Object("Main Camera", {0, 1, -10});
    auto* cam = eye->AddComponent<tv::Camera>();
    Box("Button", {0, 1, 0}, {1, 1, 0.2f});
    Box("Aside", {5, 1, 0}, {1, 1, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({640, 360}), hit, 18));
    EXPECT_EQ(hit.gameObject->name(), "Button");
    // The button's front face is at z -0.1, 9.9 from the eye, so a length of 9 falls short where
    // 18 reaches.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({640, 360}), hit, 9));
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({10, 10}), hit, 18));
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingAndInsideCollidersOnly) {
    Box("Inside", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Box("Crossing", {3, 0, 0}, {2, 2, 2}, true);  // reaches to x 2
    Box("Outside", {0, 0, 4.5f}, {2, 2, 2});      // starts at z 3.5
    Box("OtherLayer", {0, 2, 0}, {1, 1, 1}, false, 9);
    Player({-2.2f, -1, 0}, "Avatar");  // capsule surface at x -1.7
    std::vector<std::string> names;
    for (tv::Collider* c : Physics::OverlapSphere({0, 0, 0}, 2.5f, ~(1 << 9))) names.push_back(c->name());
    // Compared as a whole vector, so the order counts as well: here it is the order of creation.
    // Triggers and controllers are found like solid boxes.
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Crossing", "Avatar"}));
    // Without the mask the box on layer 9, which spans y 1.5 to 2.5, joins the other three.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.5f).size(), 4u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 50, 0}, 1).empty());
}

TEST_F(PhysicsTest, SphereAndCapsuleCastsHitTheFirstObstacleInTheirPath) {
    Box("Low", {0, 0.5f, 5}, {4, 1, 1});   // top at y 1
    Box("High", {0, 3.5f, 8}, {4, 1, 1});  // bottom at y 3
    Box("Start", {0, 2, 0}, {1, 1, 1});    // overlaps the casts at their start
    RaycastHit hit;
    // A capsule standing from y 0.6 to 2.4 (radius 0.5) clips the low box, not the high one.
    ASSERT_TRUE(Physics::CapsuleCast({0, 0.6f, 0}, {0, 2.4f, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject->name(), "Low");
    // The low box's face is at z 4.5 and the capsule's front leads its axis by the radius 0.5, so
    // it travels 4.0. The box overlapping the start is not the hit.
    EXPECT_NEAR(hit.distance, 4.0f, 2e-2);
    // Raised so that it passes over the low box, it meets the high one (on an edge, which Bullet's
    // collision margin rounds by 0.04).
    ASSERT_TRUE(Physics::CapsuleCast({0, 1.8f, 0}, {0, 2.6f, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject->name(), "High");
    // The upper cap's center, at y 2.6, passes 0.44 below the edge point taken at y 3.04, z 7.54.
    // Contact comes when the two are 0.54 apart, radius plus margin, so sqrt(0.2916 - 0.1936) =
    // 0.313 before z 7.54, at about 7.23.
    EXPECT_NEAR(hit.distance, 7.54f - std::sqrt(0.54f * 0.54f - 0.44f * 0.44f), 2e-2);
    // The same cast with length 7 ends before the contact at 7.23, and it clears the low box
    // because the capsule's bottom is at y 1.3.
    EXPECT_FALSE(Physics::CapsuleCast({0, 1.8f, 0}, {0, 2.6f, 0}, 0.5f, {0, 0, 1}, hit, 7));
    // A lying capsule along X.
    ASSERT_TRUE(Physics::CapsuleCast({-1, 0.5f, 0}, {1, 0.5f, 0}, 0.3f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject->name(), "Low");
    EXPECT_NEAR(hit.distance, 4.2f, 2e-2);
    ASSERT_TRUE(Physics::SphereCast({0, 0.5f, 0}, 0.25f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject->name(), "Low");
    EXPECT_NEAR(hit.distance, 4.25f, 2e-2);
    // The point is where the surfaces touch, on the box's face, while the distance is how far the
    // sphere's center moved: 4.5 - 0.25 = 4.25.
    EXPECT_NEAR(hit.point.z, 4.5f, 2e-2);
}

TEST_F(PhysicsTest, CollidersFromSceneFilesAndTheirBounds) {
    auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Crate", "position": [1, 2, 3], "scale": [2, 1, 1], "components": [
            {"type": "BoxCollider", "size": [1, 2, 3], "center": [0.5, 0, 0], "isTrigger": true}]},
        {"name": "Ball", "position": [10, 0, 0], "components": [{"type": "SphereCollider", "radius": 2}]},
        {"name": "Pole", "position": [-10, 0, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 2}]}
    ]})");
    auto r = dev.scenes().LoadSceneFromJson("Test", scene, "test");
    ASSERT_TRUE(r.ok()) << r.error();
    struct Case {
        const char* object;
        Vector3 center, size;
    };
    // Scale applies to both center and size: the crate's x center is 1 + 0.5 * 2 = 2 and its width
    // 1 * 2 = 2. Direction 2 lays the pole along z, and its height of 4 includes the round ends.
    const Case cases[] = {
        {"Crate", {2, 2, 3}, {2, 2, 3}},
        {"Ball", {10, 0, 0}, {4, 4, 4}},
        {"Pole", {-10, 0, 0}, {1, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        tv::Bounds b = tv::Find(c.object)->GetComponent<tv::Collider>()->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&b.center.x)[i], (&c.center.x)[i], 1e-3);
            EXPECT_NEAR((&b.size.x)[i], (&c.size.x)[i], 1e-3);
        }
    }
    auto* crate = tv::Find("Crate")->GetComponent<tv::BoxCollider>();
    EXPECT_TRUE(crate->isTrigger());
    // The crate's bounds run from (1, 1, 2) to (3, 3, 4). Clamping each coordinate on its own
    // gives x 0 to 1 and y 10 to 3, while z 3 is already inside.
    tv::Vector3 p = crate->ClosestPointOnBounds({0, 10, 3});
    EXPECT_NEAR(p.x, 1, 1e-3);
    EXPECT_NEAR(p.y, 3, 1e-3);
    EXPECT_NEAR(p.z, 3, 1e-3);
}

}  // namespace
}  // namespace physicstest
