#include "platform/math/rotation.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/math/mathf.h"

namespace platform {
namespace {

constexpr float kTol = 1e-5f;
constexpr float kAngleTol = 1e-3f;  // degrees

void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation, whatever the sign of the quaternion.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolDegrees = kAngleTol) {
    EXPECT_NEAR(Angle(expected, actual), 0.0f, tolDegrees);
}

TEST(Euler, SingleAxesTurnTheExpectedWay) {
    ExpectVectorNear(kVectorRight, Euler(0.0f, 90.0f, 0.0f) * kVectorForward);
    ExpectVectorNear(-kVectorUp, Euler(90.0f, 0.0f, 0.0f) * kVectorForward);
    ExpectVectorNear(kVectorUp, Euler(0.0f, 0.0f, 90.0f) * kVectorRight);
    ExpectVectorNear(-kVectorForward, Euler(Vector3(0.0f, 180.0f, 0.0f)) * kVectorForward);
}

TEST(Euler, AppliesZThenXThenY) {
    struct Case {
        Vector3 degrees, input, expected;
    };
    // Worked by hand, one axis at a time in the order z, x, y:
    const Case cases[] = {
        // x: forward -> -up; y: -up stays. (y before x would give right.)
        {{90, 90, 0}, kVectorForward, -kVectorUp},
        // x: right stays; y: right -> -forward. (y before x would give up.)
        {{90, 90, 0}, kVectorRight, -kVectorForward},
        // z: right -> up; x: up -> forward. (x before z would give up.)
        {{90, 0, 90}, kVectorRight, kVectorForward},
        // z: right -> up; x: up -> forward; y: forward -> right.
        {{90, 90, 90}, kVectorRight, kVectorRight},
        // z: up -> -right; x: -right stays; y: -right -> forward.
        {{90, 90, 90}, kVectorUp, kVectorForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
        ExpectVectorNear(c.expected, Euler(c.degrees) * c.input);
    }
}

TEST(EulerAngles, RoundTripsToCanonicalAngles) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 200, 45}, {330, 200, 45}},
        {{45, -90, 170}, {45, 270, 170}},
        {{-89, 359, -1}, {271, 359, 359}},
        {{85, 10, 350}, {85, 10, 350}},
        // Pitch past 90 has the equivalent (180 - x, y + 180, z + 180).
        {{120, 0, 0}, {60, 180, 180}},
        {{100, 30, 40}, {80, 210, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vector3 out = EulerAngles(Euler(c.in));
        ExpectVectorNear(c.out, out, kAngleTol);
    }
}

TEST(EulerAngles, GimbalLockPutsTheTurnInYaw) {
    struct Case {
        Vector3 in, out;
    };
    // At pitch +90 only yaw - roll matters; at -90 only yaw + roll.
    const Case cases[] = {
        {{90, 30, 20}, {90, 10, 0}},
        {{90, 0, 45}, {90, 315, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 100, 0}, {270, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        const Quaternion q = Euler(c.in);
        const Vector3 out = EulerAngles(q);
        ExpectVectorNear(c.out, out, kAngleTol);
        ExpectSameRotation(q, Euler(out));
    }
}

TEST(EulerAngles, AnyRotationRoundTripsIncludingNearGimbalLock) {
    const float pitches[] = {-180, -135,  -90.01f, -90, -89.99f, -45, 0,
                             30,   89.9f, 89.999f, 90,  90.001f, 150, 270};
    for (float x : pitches) {
        for (float y = -180.0f; y <= 180.0f; y += 45.0f) {
            for (float z = -170.0f; z <= 190.0f; z += 40.0f) {
                SCOPED_TRACE(testing::Message() << "euler " << x << "," << y << "," << z);
                const Quaternion q = Euler(x, y, z);
                const Vector3 out = EulerAngles(q);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(out[i], 0.0f);
                    EXPECT_LT(out[i], 360.0f);
                }
                ExpectSameRotation(q, Euler(out));
            }
        }
    }
}

TEST(Rotation, AngleAxisAndAngleBetween) {
    ExpectVectorNear(kVectorRight, AngleAxis(90.0f, Vector3(0.0f, 2.0f, 0.0f)) * kVectorForward);
    EXPECT_EQ(AngleAxis(30.0f, kVectorZero), kQuaternionIdentity);

    EXPECT_NEAR(Angle(kQuaternionIdentity, AngleAxis(30.0f, kVectorRight)), 30.0f, kAngleTol);
    EXPECT_NEAR(Angle(kQuaternionIdentity, AngleAxis(270.0f, kVectorUp)), 90.0f, kAngleTol);
    EXPECT_NEAR(Angle(AngleAxis(20.0f, kVectorUp), AngleAxis(-40.0f, kVectorUp)), 60.0f, kAngleTol);
    const Quaternion q = Euler(10.0f, 20.0f, 30.0f);
    EXPECT_NEAR(Angle(q, -q), 0.0f, kAngleTol);  // same rotation, other sign
    EXPECT_NEAR(Angle(q, q * AngleAxis(0.01f, kVectorForward)), 0.01f, 1e-4f);
}

TEST(Rotation, LookRotation) {
    ExpectSameRotation(kQuaternionIdentity, LookRotation(kVectorForward));
    EXPECT_EQ(LookRotation(kVectorZero), kQuaternionIdentity);

    const Quaternion right = LookRotation(3.0f * kVectorRight);
    ExpectVectorNear(kVectorRight, right * kVectorForward);
    ExpectVectorNear(kVectorUp, right * kVectorUp);

    // Looking up 45 degrees is pitch -45; the up vector leans back to stay perpendicular.
    const Quaternion up45 = LookRotation(Vector3(0.0f, 1.0f, 1.0f));
    ExpectSameRotation(Euler(-45.0f, 0.0f, 0.0f), up45);
    const float h = std::sqrt(0.5f);
    ExpectVectorNear(Vector3(0.0f, h, -h), up45 * kVectorUp);

    // A tilted up vector rolls the result: forward stays, up leans toward right.
    const Quaternion rolled = LookRotation(kVectorForward, Vector3(1.0f, 1.0f, 0.0f));
    ExpectSameRotation(Euler(0.0f, 0.0f, -45.0f), rolled);

    // Up parallel to forward still gives a rotation onto forward.
    const Quaternion straightUp = LookRotation(kVectorUp, kVectorUp);
    ExpectVectorNear(kVectorUp, straightUp * kVectorForward);
    EXPECT_NEAR(glm::length(straightUp), 1.0f, kTol);
}

TEST(Rotation, FromToRotation) {
    ExpectSameRotation(AngleAxis(90.0f, kVectorUp), FromToRotation(kVectorForward, kVectorRight));
    ExpectSameRotation(kQuaternionIdentity, FromToRotation(kVectorUp, 5.0f * kVectorUp));
    ExpectSameRotation(Euler(-45.0f, 0.0f, 0.0f), FromToRotation(2.0f * kVectorForward, Vector3(0, 3, 3)));
    EXPECT_EQ(FromToRotation(kVectorZero, kVectorUp), kQuaternionIdentity);

    // Opposite and nearly opposite directions: no NaN, still lands on the target.
    const Vector3 froms[] = {kVectorForward, kVectorRight, kVectorUp, Vector3(1, -2, 3)};
    for (const Vector3& from : froms) {
        const Vector3 dir = glm::normalize(from);
        const Vector3 nearlyOpposite = glm::normalize(-dir + Vector3(1e-4f, 0.0f, -1e-4f));
        for (const Vector3& to : {-dir, nearlyOpposite}) {
            const Quaternion q = FromToRotation(from, to);
            EXPECT_NEAR(glm::length(q), 1.0f, kTol);
            ExpectVectorNear(to, q * dir, 1e-4f);
        }
    }
}

TEST(Rotation, SlerpTakesTheShortArcAndClamps) {
    const Quaternion quarter = AngleAxis(90.0f, kVectorUp);
    ExpectSameRotation(AngleAxis(45.0f, kVectorUp), Slerp(kQuaternionIdentity, quarter, 0.5f));
    ExpectSameRotation(AngleAxis(45.0f, kVectorUp), Slerp(kQuaternionIdentity, -quarter, 0.5f));
    ExpectSameRotation(quarter, Slerp(kQuaternionIdentity, quarter, 3.0f));
    ExpectSameRotation(kQuaternionIdentity, Slerp(kQuaternionIdentity, quarter, -1.0f));
    // 270 about up is -90 the short way, so halfway is -45.
    ExpectSameRotation(AngleAxis(-45.0f, kVectorUp),
                       Slerp(kQuaternionIdentity, AngleAxis(270.0f, kVectorUp), 0.5f));
}

TEST(Rotation, RotateTowardsStopsAtTarget) {
    const Quaternion target = AngleAxis(90.0f, kVectorUp);
    ExpectSameRotation(AngleAxis(30.0f, kVectorUp), RotateTowards(kQuaternionIdentity, target, 30.0f));
    EXPECT_EQ(RotateTowards(kQuaternionIdentity, target, 200.0f), target);
    EXPECT_EQ(RotateTowards(kQuaternionIdentity, target, -5.0f), kQuaternionIdentity);

    Quaternion q = kQuaternionIdentity;
    for (int step = 1; step <= 4; ++step) {
        q = RotateTowards(q, target, 40.0f);
        EXPECT_NEAR(Angle(kQuaternionIdentity, q), std::min(40.0f * step, 90.0f), kAngleTol);
    }
    EXPECT_EQ(q, target);
}

TEST(Rotation, InverseUndoesRotation) {
    const Quaternion q = Euler(25.0f, -70.0f, 130.0f);
    const Vector3 v(1.0f, -2.0f, 0.5f);
    ExpectVectorNear(v, Inverse(q) * (q * v));
    ExpectSameRotation(AngleAxis(-30.0f, kVectorUp), Inverse(AngleAxis(30.0f, kVectorUp)));
}

}  // namespace
}  // namespace platform
