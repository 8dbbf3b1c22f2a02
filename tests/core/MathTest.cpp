/*
 * Checks the rotation, vector, angle and number-text helpers directly, with no device or scene
 * behind them. Most rotations are judged by what they do, either by the angle between two
 * quaternions or by where they send a vector, because several Euler triples can describe one
 * rotation. Vectors go through ExpectNear, which allows a small error on each axis.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using tv::Quaternion;
using tv::Vector3;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Maths, EulerAnglesRoundTripInZeroTo360) {
    Vector3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {350, 10, 5}, {10, 270, 180}, {0, 359, 0}, {80, 200, 300}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        Quaternion again = Quaternion::Euler(back);
        // Compares the rotations and not the triples, so another set of angles for the same turn
        // still passes.
        EXPECT_LT(tv::Angle(again, Quaternion::Euler(e)), 0.05f) << e.x << " " << e.y << " " << e.z;
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
    }
    // A negative yaw comes back wrapped: -90 + 360 = 270.
    ExpectNear(Quaternion::Euler(0, -90, 0).EulerAngles(), {0, 270, 0});
}

TEST(Maths, RotationConventionsAreLeftHandedYUpZForward) {
    // Yaw 90 turns forward (Z) to right (X); pitch 90 turns forward down; roll applies first.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    // In a product the rightmost factor acts first, so this is roll, then pitch, then yaw, and
    // must equal the single Euler call.
    Quaternion zxy = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90);
    EXPECT_LT(tv::Angle(zxy, Quaternion::Euler(90, 90, 90)), 0.1f);
    ExpectNear(Quaternion::LookRotation({1, 0, 1}) * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
}

TEST(Maths, DegenerateInputsGiveNoNaN) {
    Quaternion zero{0, 0, 0, 0};
    EXPECT_EQ(zero.Normalized(), Quaternion::Identity());
    EXPECT_EQ(zero.Inverse(), Quaternion::Identity());
    ExpectNear(zero.EulerAngles(), {0, 0, 0});
    // A vector this short counts as zero, so it is not scaled up to unit length.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // At t = 0.5 both ends weigh the same, so the result bisects the 90 degree turn at 45.
    Quaternion q = tv::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectNear(q.EulerAngles(), {0, 45, 0}, 0.01f);
    // The short way from 350 to 10 is +20, and half of it gives 360, which is not wrapped to 0.
    EXPECT_NEAR(tv::LerpAngle(350, 10, 0.5f), 360, 1e-3);
    EXPECT_NEAR(tv::DeltaAngle(10, 350), -20, 1e-3);
}

#include "platform/core/Text.h"

TEST(Texts, NumberReadersTakeWholeTextsWithOneSignAtMost) {
    struct Case {
        const char* text;
        bool ok;
    } ints[] = {{"5", true}, {"+5", true}, {"-5", true}, {"+-5", false}, {"--5", false}, {"", false},
                {"+", false}, {"5 ", false}, {" 5", false}, {"2147483648", false}, {"-2147483648", true}, {"0x10", false}};
    // The limits are uneven: -2147483648 still fits in 32 bits, while 2147483648 is one past the
    // maximum.
    for (const auto& c : ints) EXPECT_EQ(tv::ParseInt32(c.text).has_value(), c.ok) << c.text;
    Case floats[] = {{"1.5", true}, {"+1.5", true}, {"-0.25", true}, {"+-1.5", false}, {"1,5", false},
                     {"inf", false}, {"nan", false}, {"1e3", true}, {".", false}};
    for (const auto& c : floats) EXPECT_EQ(tv::ParseFloat(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(tv::FormatFixed(73.25, 2), "73.25");
    EXPECT_EQ(tv::FormatFloat(0.1f), "0.1");
}
