#include <cmath>
#include <cstring>

#include "tests/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using tv::ForceMode;
using tv::Vector3;

TEST_F(PhysicsTest, ADroppedBodyComesToRestOnTheFloor) {
    Floor();
    tv::Rigidbody* rb = Body("Crate", {0, 5, 0}, {1, 1, 1});
    rb->transform()->SetEulerAngles({0, 30, 0});
    dev.RunSeconds(1);
    EXPECT_LT(rb->transform()->position().y, 4);  // written back while falling
    dev.RunSeconds(3);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_LT(rb->velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 30, 0.5f);
}

TEST_F(PhysicsTest, BodiesOnLayersThatDoNotCollideFallThrough) {
    tv::Physics::IgnoreLayerCollision(0, 9);
    Floor();
    tv::Rigidbody* ghost = Body("Ghost", {0, 2, 0}, {1, 1, 1});
    ghost->gameObject()->SetLayer(9);
    tv::Rigidbody* crate = Body("Crate", {3, 2, 0}, {1, 1, 1});
    dev.RunSeconds(2);
    EXPECT_LT(ghost->transform()->position().y, -5);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ForceModesChangeTheVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float amount;  // each gives 1 unit/s to a body of mass 2 over one 0.02 s step
    };
    const Case cases[] = {{ForceMode::Force, 100},
                          {ForceMode::Acceleration, 50},
                          {ForceMode::Impulse, 2},
                          {ForceMode::VelocityChange, 1}};
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        tv::Rigidbody* rb = Body("Body", {0, y += 5, 0}, {1, 1, 1});
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        dev.RunSeconds(0.1);
        EXPECT_NEAR(rb->velocity().x, 1, 1e-3);
        EXPECT_NEAR(rb->velocity().y, 0, 1e-6);
    }
}

TEST_F(PhysicsTest, AnExplosionPushesNearerBodiesHarderAndSparesThoseOutside) {
    tv::Rigidbody* near = Body("Near", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    tv::Rigidbody* mid = Body("Mid", {0, 0, -4}, {0.5f, 0.5f, 0.5f});
    tv::Rigidbody* far = Body("Far", {-8, 0, 0}, {0.5f, 0.5f, 0.5f});
    for (tv::Rigidbody* rb : {near, mid, far}) {
        rb->SetUseGravity(false);
        rb->AddExplosionForce(500, {0, 0, 0}, 6);
    }
    dev.RunSeconds(0.1);
    Vector3 vn = near->velocity(), vm = mid->velocity();
    EXPECT_GT(vn.x, 0);
    EXPECT_LT(vm.z, 0);
    EXPECT_GT(vn.Magnitude(), vm.Magnitude() * 1.5f);
    EXPECT_GT(vm.Magnitude(), 0.5f);
    EXPECT_EQ(far->velocity(), Vector3::Zero());
    // Linear falloff from the nearest point of each body: (1 - 1.75 / 6) and (1 - 3.75 / 6).
    EXPECT_NEAR(vn.Magnitude(), 500 * (1 - 1.75f / 6) * 0.02f, 0.05f);
    EXPECT_NEAR(vm.Magnitude(), 500 * (1 - 3.75f / 6) * 0.02f, 0.05f);
}

TEST_F(PhysicsTest, FrozenRotationAndKinematicBodies) {
    Floor();
    tv::Rigidbody* upright = Body("Upright", {0, 1, 0}, {0.5f, 2, 0.5f});
    upright->SetFreezeRotation(true);
    upright->SetVelocity({0, 0, 1});
    upright->SetAngularVelocity({3, 0, 3});
    tv::Rigidbody* lift = Body("Lift", {5, 3, 0}, {2, 0.2f, 2});
    lift->SetIsKinematic(true);
    dev.RunSeconds(1);
    EXPECT_EQ(upright->transform()->rotation(), tv::Quaternion::Identity());
    // A kinematic body stays where its transform puts it.
    EXPECT_NEAR(lift->transform()->position().y, 3, 1e-5);
    lift->transform()->SetPosition({5, 4, 0});
    dev.RunSeconds(0.5);
    EXPECT_NEAR(lift->transform()->position().y, 4, 1e-5);
    tv::RaycastHit hit;
    ASSERT_TRUE(tv::Physics::Raycast({5, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.rigidbody, lift);
    EXPECT_NEAR(hit.point.y, 4.1f, 1e-3);
}

TEST_F(PhysicsTest, BodiesTakeTheirColliderInEitherOrderAndFollowTeleports) {
    Floor();
    tv::GameObject* go = Object("Crate", {0, 3, 0});
    auto* rb = go->AddComponent<tv::Rigidbody>();  // before its collider
    auto* box = go->AddComponent<tv::BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    dev.RunSeconds(2);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
    // Put back up by its transform: it falls again from there.
    go->transform()->SetPosition({4, 3, 0});
    dev.RunSeconds(0.25);
    EXPECT_NEAR(go->transform()->position().x, 4, 1e-3);
    EXPECT_LT(go->transform()->position().y, 3);
    EXPECT_GT(go->transform()->position().y, 2);
    // Without its body the collider stays where it is and still blocks rays.
    rb->SetEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    float y = go->transform()->position().y;
    dev.RunSeconds(0.5);
    EXPECT_EQ(go->transform()->position().y, y);
    tv::RaycastHit hit;
    ASSERT_TRUE(tv::Physics::Raycast({4, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, AColliderMovedByItsTransformWakesAndPushesABodyAtRest) {
    Floor();
    tv::Rigidbody* crate = Body("Crate", {0, 0.5f, 0}, {1, 1, 1});
    tv::BoxCollider* door = Box("Door", {-3, 1, 0}, {1, 2, 3});
    dev.RunSeconds(3);
    ASSERT_TRUE(crate->IsSleeping());
    for (int frame = 0; frame < 120; ++frame) {
        door->transform()->Translate({2 * tv::GameTime().frameStep(), 0, 0});
        dev.Step();
    }
    // The door's face ends at x 1.5: the crate, 1 wide, was pushed from x 0 out of its way.
    EXPECT_GT(crate->transform()->position().x, 1.5f);
}

// A peer's record of a resting prop puts it back every few frames where it already lies, or a
// rounding away from it: the prop must still fall asleep and stay asleep. A real move wakes it.
TEST_F(PhysicsTest, ABodyAtRestSleepsThroughWritesOfItsOwnPlaceAndWakesOnAMove) {
    Floor();
    tv::Rigidbody* crate = Body("Crate", {0, 0.5f, 0}, {1, 1, 1});
    tv::Transform* t = crate->transform();
    dev.RunSeconds(1);
    tv::Vector3 rest = t->position();
    // Rounded as the wire rounds: to centimetres.
    tv::Vector3 rounded{std::round(rest.x * 100) / 100, std::round(rest.y * 100) / 100 - 0.004f,
                        std::round(rest.z * 100) / 100};
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 12 == 0) t->SetPositionAndRotation(frame % 24 ? rounded : t->position(), t->rotation());
        dev.Step();
    }
    EXPECT_TRUE(crate->IsSleeping());
    t->SetPosition(t->position());
    dev.Step();
    EXPECT_TRUE(crate->IsSleeping());
    t->SetPosition(rest + tv::Vector3(0, 1, 0));
    dev.Step();
    EXPECT_FALSE(crate->IsSleeping());
    dev.RunSeconds(1);
    EXPECT_NEAR(t->position().y, 0.5f, 0.02f);
}

// Runs a small pile of bodies and a walking controller on a fresh device; returns every final
// coordinate.
std::vector<float> RunPile(uint64_t seed) {
    tv::DeviceOptions options;
    options.seed = seed;
    tv::Device d(options);
    auto* floor = d.world().CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<tv::BoxCollider>()->SetSize({40, 1, 40});
    std::vector<tv::Transform*> watched;
    for (int i = 0; i < 12; ++i) {
        auto* go = d.world().CreateObject("Crate");
        go->transform()->SetPosition(
            {tv::GameRandom().Range(-1.0f, 1.0f), 1.0f + i * 1.1f, tv::GameRandom().Range(-1.0f, 1.0f)});
        go->transform()->SetEulerAngles({0, tv::GameRandom().Range(0.0f, 90.0f), 0});
        go->AddComponent<tv::BoxCollider>();
        go->AddComponent<tv::Rigidbody>();
        watched.push_back(go->transform());
    }
    auto* player = d.world().CreateObject("Player");
    player->transform()->SetPosition({-6, 0, 0});
    player->AddComponent<tv::CharacterController>()->SetCenter({0, 1.1f, 0});
    player->AddComponent<Walker>()->speed = {3, 0, 0.5f};
    watched.push_back(player->transform());
    d.RunSeconds(4);
    std::vector<float> out;
    for (tv::Transform* t : watched) {
        tv::Vector3 p = t->position();
        tv::Quaternion q = t->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST_F(PhysicsTest, TheSameSceneAndInputsGiveTheSameResults) {
    std::vector<float> a = RunPile(7), b = RunPile(7), c = RunPile(8);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_NE(a, c);  // the seed does place the pile differently
}

}  // namespace
}  // namespace physicstest
