/*
 * Checks how world poses follow from parent and local values, how a camera maps between world and
 * screen, and how changes to transforms are tracked. The tracking tests clear the flags, make one
 * write and look at both ends of the hierarchy, since a write must be seen by descendants but not
 * by ancestors. Beside the flag, which can be cleared, there is a count that must keep growing
 * even when the parent changes.
 */
#include <functional>

#include "tests/core/Fixture.h"

using namespace coretest;

TEST_F(CoreTest, TransformsComposeAndAZeroQuaternionStaysFinite) {
    auto* parent = Make("P");
    auto* child = Make("C", parent->transform());
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    child->transform()->SetLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the child's local Z into world X, so the offset of 2 gives x =
    // 10 + 2 = 12 and z = 0.
    tv::Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->transform()->SetPosition({0, 0, 0});
    // The world origin lies 10 behind the parent along world X, which is the parent's own Z, hence
    // -10.
    EXPECT_NEAR(child->transform()->localPosition().z, -10, 1e-4);
    child->transform()->Rotate({0, 0, 1}, 90, tv::Space::World);
    // An all-zero quaternion has no length to divide by, so normalising it without a check would
    // give NaN.
    child->transform()->SetRotation({0, 0, 0, 0});
    tv::Quaternion r = child->transform()->rotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.w));
    // Re-parenting keeps the world pose.
    child->transform()->SetParent(nullptr);
    // The child was placed at the world origin, and leaving its parent must not shift it.
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-4);
}

TEST_F(CoreTest, CameraScreenCentreLiesOnTheNearPlaneAhead) {
    auto* go = Make("Cam");
    auto* cam = go->AddComponent<tv::Camera>();
    go->transform()->SetPosition({0, 1, 0});
    go->transform()->SetEulerAngles({0, 90, 0});
    tv::Vector3 c = cam->ScreenCenterOnNearPlane();
    // With a yaw of 90 the camera looks along world X, so the centre of the near plane is that
    // distance away in x, at the camera's height.
    EXPECT_NEAR(c.x, cam->nearClipPlane, 1e-4);
    EXPECT_NEAR(c.y, 1, 1e-4);
    // A point straight ahead must land in the middle of the screen, and the ray back through that
    // pixel must run along X again.
    tv::Vector3 s = cam->WorldToScreenPoint({5, 1, 0});
    EXPECT_NEAR(s.x, dev.screenWidth() / 2.0f, 0.01);
    EXPECT_NEAR(s.y, dev.screenHeight() / 2.0f, 0.01);
    tv::Ray ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4);
}

// Physics reads the flag to move bodies: a write of the value already there must not count as a
// move (a resting body would be woken by it), any other write must, down the whole subtree.
TEST_F(CoreTest, OnlyWritesThatChangeATransformMarkItAndItsChildren) {
    auto* parent = Make("P");
    auto* child = Make("C", parent->transform());
    tv::Transform* p = parent->transform();
    tv::Transform* c = child->transform();
    p->SetPosition({1, 2, 3});
    p->SetEulerAngles({0, 30, 0});
    c->SetLocalPosition({0, 0, 1});
    auto clear = [&] {
        p->ClearChanged();
        c->ClearChanged();
    };
    // Read back after the setup, so the writes below pass exactly what the transform already
    // reports.
    const tv::Vector3 pos = p->position();
    const tv::Quaternion rot = p->rotation();
    const std::function<void()> same[] = {
        [&] { p->SetPosition(pos); },
        [&] { p->SetRotation(rot); },
        [&] { p->SetPositionAndRotation(pos, rot); },
        [&] { p->SetLocalScale(p->localScale()); },
        [&] { c->SetLocalPosition(c->localPosition()); },
    };
    for (const auto& write : same) {
        // Cleared before each write, so a flag left by an earlier one cannot decide the result.
        clear();
        write();
        EXPECT_FALSE(p->hasChanged() || c->hasChanged());
    }
    const std::function<void()> moves[] = {
        [&] { p->SetPosition(pos + tv::Vector3(0, 0.001f, 0)); },
        [&] { p->SetRotation(tv::Quaternion::Euler(0, 31, 0)); },
        [&] { p->SetPositionAndRotation(pos, tv::Quaternion::Euler(0, 32, 0)); },
        [&] { p->SetLocalScale({2, 2, 2}); },
    };
    // Each entry must differ from what the one before it left, which is why the yaw goes from 30
    // to 31 and then to 32.
    for (const auto& write : moves) {
        clear();
        write();
        EXPECT_TRUE(p->hasChanged() && c->hasChanged());
    }
    clear();
    c->SetLocalPosition({0, 0, 2});
    EXPECT_TRUE(c->hasChanged());
    // A child's own move does not mark its parent.
    EXPECT_FALSE(p->hasChanged());
}

// A change is kept on the transform written and seen from below: a move of a grandparent marks the
// grandchild, clearing one transform clears no other, and the count never goes back on a reparent.
TEST_F(CoreTest, ChangesReachEveryDescendantAndCountsOnlyGrow) {
    auto* g = Make("G");
    auto* p = Make("P", g->transform());
    auto* c = Make("C", p->transform());
    tv::Transform* gt = g->transform();
    tv::Transform* ct = c->transform();
    for (tv::Transform* t : {gt, p->transform(), ct}) t->ClearChanged();
    gt->SetPosition({0, 1, 0});
    EXPECT_TRUE(ct->hasChanged());
    // Clearing the grandchild must leave the middle transform marked, and the next move of the
    // grandparent must mark the grandchild anew.
    ct->ClearChanged();
    EXPECT_FALSE(ct->hasChanged());
    EXPECT_TRUE(p->transform()->hasChanged());
    gt->SetPosition({0, 2, 0});
    EXPECT_TRUE(ct->hasChanged());

    auto* other = Make("Other");
    // Gives this transform changes of its own before anything hangs below it. The values run from
    // 1 to 5 so that each write is a real change.
    for (int k = 0; k < 5; ++k) other->transform()->SetPosition({0, 0, static_cast<float>(k + 1)});
    const uint64_t before = ct->changeCount();
    // The grandparent, with the changes counted on it, drops out of the chain here. A count taken
    // from the current ancestors alone could fall, and a reader comparing it with a stored value
    // could miss the move.
    p->transform()->SetParent(nullptr);
    EXPECT_GT(ct->changeCount(), before);
    const uint64_t loose = ct->changeCount();
    p->transform()->SetParent(other->transform());
    EXPECT_GT(ct->changeCount(), loose);
    const uint64_t under = ct->changeCount();
    // After the reparent, changes must arrive through the new parent.
    other->transform()->SetPosition({9, 0, 0});
    EXPECT_GT(ct->changeCount(), under);
}
