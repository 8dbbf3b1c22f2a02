#include "tests/core/Fixture.h"

using namespace coretest;

TEST_F(CoreTest, TransformsComposeAndAZeroQuaternionStaysFinite) {
    auto* parent = Make("P");
    auto* child = Make("C", parent->transform());
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    child->transform()->SetLocalPosition({0, 0, 2});
    tv::Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform()->localPosition().z, -10, 1e-4);
    child->transform()->Rotate({0, 0, 1}, 90, tv::Space::World);
    child->transform()->SetRotation({0, 0, 0, 0});
    tv::Quaternion r = child->transform()->rotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.w));
    // Re-parenting keeps the world pose.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-4);
}

TEST_F(CoreTest, CameraScreenCentreLiesOnTheNearPlaneAhead) {
    auto* go = Make("Cam");
    auto* cam = go->AddComponent<tv::Camera>();
    go->transform()->SetPosition({0, 1, 0});
    go->transform()->SetEulerAngles({0, 90, 0});
    tv::Vector3 c = cam->ScreenCenterOnNearPlane();
    EXPECT_NEAR(c.x, cam->nearClipPlane, 1e-4);
    EXPECT_NEAR(c.y, 1, 1e-4);
    tv::Vector3 s = cam->WorldToScreenPoint({5, 1, 0});
    EXPECT_NEAR(s.x, dev.screenWidth() / 2.0f, 0.01);
    EXPECT_NEAR(s.y, dev.screenHeight() / 2.0f, 0.01);
    tv::Ray ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4);
}
