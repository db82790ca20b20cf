// The wheel collider on a four-wheeled rig: driving, braking, parking on slopes, cornering,
// kerbs and gaps, a long random drive, slip signs, the friction curve and bad input.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "wheel_rig.h"

namespace {

using namespace wheel_rig;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Pitch of the body in degrees, + nose down (the engine's Euler x), in (−180, 180].
float Pitch(const RigidBody& body) {
    const float x = EulerAngles(body.rotation()).x;
    return x > 180.0f ? x - 360.0f : x;
}

// Least-squares circle through points on the ground plane (x, z): centre and radius.
struct Circle {
    float cx = 0, cz = 0, radius = 0;
};
Circle FitCircle(const std::vector<Vector3>& points) {
    // x² + z² + D·x + E·z + F = 0, solved in double through its normal equations.
    double m[3][4] = {};
    for (const Vector3& p : points) {
        const double row[4] = {p.x, p.z, 1.0, -(double(p.x) * p.x + double(p.z) * p.z)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
    }
    for (int c = 0; c < 3; ++c) {
        for (int r = c + 1; r < 3; ++r) {
            const double f = m[r][c] / m[c][c];
            for (int j = c; j < 4; ++j) m[r][j] -= f * m[c][j];
        }
    }
    double s[3];
    for (int i = 2; i >= 0; --i) {
        double v = m[i][3];
        for (int j = i + 1; j < 3; ++j) v -= m[i][j] * s[j];
        s[i] = v / m[i][i];
    }
    Circle c;
    c.cx = static_cast<float>(-s[0] / 2);
    c.cz = static_cast<float>(-s[1] / 2);
    c.radius = static_cast<float>(std::sqrt(s[0] * s[0] / 4 + s[1] * s[1] / 4 - s[2]));
    return c;
}

// ---------------------------------------------------------------------------------------
// The friction curve.

struct CurveCase {
    const char* what;
    WheelFrictionCurve curve;
    float slip;
    float expected;
};

class WheelFrictionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(WheelFrictionCurveTest, EvaluatesItsKnots) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.slip), c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(c.curve.Evaluate(-c.slip), -c.expected, 1e-5f) << c.what << " (negative slip)";
}

const WheelFrictionCurve kDefaultCurve{};
const WheelFrictionCurve kGrippy{0.2f, 1.2f, 0.6f, 0.9f, 1.5f};

INSTANTIATE_TEST_SUITE_P(
    Knots, WheelFrictionCurveTest,
    ::testing::Values(CurveCase{"zero", kDefaultCurve, 0.0f, 0.0f},
                      CurveCase{"extremum", kDefaultCurve, 0.4f, 1.0f},
                      CurveCase{"half way up: v·t·(2 − t)", kDefaultCurve, 0.2f, 0.75f},
                      CurveCase{"asymptote", kDefaultCurve, 0.8f, 0.5f},
                      CurveCase{"between: smoothstep midpoint", kDefaultCurve, 0.6f, 0.75f},
                      CurveCase{"far beyond", kDefaultCurve, 50.0f, 0.5f},
                      CurveCase{"stiffness scales the peak", kGrippy, 0.2f, 1.8f},
                      CurveCase{"stiffness scales the asymptote", kGrippy, 3.0f, 1.35f}));

TEST(WheelFrictionCurve, RisesToItsPeakWithoutOvershootAndFallsMonotonically) {
    const WheelFrictionCurve c{};
    float previous = 0.0f;
    for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
        const float v = c.Evaluate(s);
        EXPECT_GT(v, previous) << s;
        EXPECT_LE(v, 1.0f + 1e-6f) << s;
        previous = v;
    }
    for (float s = 0.41f; s <= 1.2f; s += 0.01f) {
        const float v = c.Evaluate(s);
        EXPECT_LE(v, previous + 1e-6f) << s;
        EXPECT_GE(v, 0.5f - 1e-6f) << s;
        previous = v;
    }
}

// ---------------------------------------------------------------------------------------
// The rig on the ground.

class WheelColliderRig : public ::testing::Test {
protected:
    World world;
};

TEST_F(WheelColliderRig, AcceleratesStraightSquatsThenBrakesToAStopAndDives) {
    world.Terrain(1200, 301);
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, -500});
    world.Run(0.5f);
    const Vector3 start = rig.position();

    rig.Drive(400.0f);
    world.Step();
    // Starting from rest the first step gives no more than the torque's own push.
    const float firstStep = rig.forwardSpeed();
    EXPECT_LT(firstStep, 2.0f * 800.0f / kWheelRadius / kMass * Time::fixedDeltaTime);
    float squat = 0.0f;
    int steps = 0;
    while (rig.position().z - start.z < 200.0f && steps < 5000) {
        world.Step();
        ++steps;
        if (steps == 50) squat = Pitch(*rig.body);
    }
    ASSERT_GE(rig.position().z - start.z, 200.0f) << "did not get 200 m far";
    EXPECT_LT(std::fabs(rig.position().x - start.x), 0.5f);
    EXPECT_LT(squat, -0.1f) << "nose up under acceleration";
    const float topSpeed = rig.forwardSpeed();
    EXPECT_GT(topSpeed, 20.0f);

    rig.Drive(0.0f);
    rig.Brake(600.0f);
    float dive = 0.0f;
    float stopTime = -1.0f;
    for (int i = 1; i <= 750 && stopTime < 0.0f; ++i) {
        world.Step();
        if (i == 25) dive = Pitch(*rig.body);
        if (rig.speed() < 0.01f) stopTime = i * Time::fixedDeltaTime;
    }
    ASSERT_GT(stopTime, 0.0f) << "still moving at " << rig.speed() << " m/s";
    EXPECT_GT(dive, 0.1f) << "nose down under braking";
    // 600 N·m per wheel over 0.34 m is 1.76 kN a wheel, 5.2 m/s² for the rig: within the
    // rear tyres' grip even with the load moved forward, so no wheel locks.
    EXPECT_GT(stopTime, topSpeed / 5.6f);
    EXPECT_LT(stopTime, topSpeed / 4.9f);
    const Vector3 stopped = rig.position();
    world.Run(2.0f);
    EXPECT_LT(glm::length(rig.position() - stopped), 0.002f) << "creeps after stopping";
}

TEST_F(WheelColliderRig, StandsStillOnTheFlatForAMinute) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat();
    world.Run(1.0f);
    float worstRpm = 0.0f, worstSpeed = 0.0f;
    world.Run(60.0f, [&] {
        for (WheelCollider* w : rig.wheels) worstRpm = std::max(worstRpm, std::fabs(w->rpm()));
        worstSpeed = std::max(worstSpeed, rig.speed());
    });
    EXPECT_LT(worstRpm, 0.01f);
    EXPECT_LT(worstSpeed, 0.01f);
    for (WheelCollider* w : rig.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->sprungMass(), kMass / 4, 1.0f);
    }
}

struct SlopeCase {
    const char* what;
    float yaw;  // degrees; 0 faces up the slope
};

class WheelColliderSlope : public WheelColliderRig, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(WheelColliderSlope, BrakedRigReleasedOnATenDegreeSlopeHoldsStill) {
    const float degrees = 10.0f;
    world.Slope(degrees);
    const Quaternion tilt = AngleAxis(-degrees, kVectorRight);
    const Vector3 normal = tilt * kVectorUp;
    Rig rig = world.MakeRig(normal * Rig::RestHeight(), tilt * AngleAxis(GetParam().yaw, kVectorUp));
    rig.Brake(1500.0f);
    const Vector3 released = rig.position();
    float farthest = 0.0f;
    Vector3 settled(0.0f);
    int step = 0;
    world.Run(10.0f, [&] {
        farthest = std::max(farthest, glm::length(rig.position() - released));
        if (++step == 50) settled = rig.position();
    });
    EXPECT_LT(farthest, 0.01f) << GetParam().what;
    // Most of that is the springs settling in the first second; after it nothing creeps.
    EXPECT_LT(glm::length(rig.position() - settled), 0.001f) << GetParam().what;
    EXPECT_LT(rig.speed(), 0.001f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Headings, WheelColliderSlope,
                         ::testing::Values(SlopeCase{"facing uphill", 0.0f},
                                           SlopeCase{"facing downhill", 180.0f},
                                           SlopeCase{"across the slope", 90.0f},
                                           SlopeCase{"diagonally", 45.0f}),
                         [](const auto& info) {
                             return std::string(info.param.yaw == 0     ? "Uphill"
                                                : info.param.yaw == 180 ? "Downhill"
                                                : info.param.yaw == 90  ? "Across"
                                                                        : "Diagonal");
                         });

// Drives the rig in a circle at 40 km/h with the front wheels steered `steer` degrees and
// returns the fitted radius; `spread` gets the largest deviation from it.
float CircleRadius(float steer, float frontSideStiffness, float dt, float& spread) {
    World world;
    Time::fixedDeltaTime = dt;
    world.Terrain(600, 301);
    Rig rig = world.MakeRigOnFlat();
    rig.wheels[kFrontLeft]->sidewaysFriction.stiffness = frontSideStiffness;
    rig.wheels[kFrontRight]->sidewaysFriction.stiffness = frontSideStiffness;
    rig.Steer(steer);
    const float target = 40.0f / 3.6f;
    auto cruise = [&] { rig.Drive(std::clamp(600.0f * (target - rig.forwardSpeed()), -200.0f, 600.0f)); };
    world.Run(25.0f, cruise);
    std::vector<Vector3> track;
    world.Run(20.0f, [&] {
        cruise();
        track.push_back(rig.position());
    });
    const Circle c = FitCircle(track);
    spread = 0.0f;
    for (const Vector3& p : track)
        spread = std::max(spread, std::fabs(std::hypot(p.x - c.cx, p.z - c.cz) - c.radius));
    EXPECT_NEAR(rig.forwardSpeed(), target, 0.3f);
    return c.radius;
}

TEST(WheelColliderCornering, CirclesAtASteadyRadiusThatLessFrontGripWidens) {
    float spread = 0.0f, softSpread = 0.0f;
    const float radius = CircleRadius(6.0f, 1.0f, 0.02f, spread);
    const float soft = CircleRadius(6.0f, 0.5f, 0.02f, softSpread);
    // Geometry alone (wheelbase / tan steer) gives 26.6 m; slip angles make it wider.
    EXPECT_GT(radius, 20.0f);
    EXPECT_LT(radius, 60.0f);
    EXPECT_LT(spread, 0.02f * radius);
    EXPECT_LT(softSpread, 0.02f * soft);
    EXPECT_GT(soft, radius * 1.1f) << "half the front grip should widen the circle";
}

TEST(WheelColliderStepLength, CirclesAndStopsTheSameAtAQuarterOfTheStep) {
    float spread = 0.0f;
    const float coarse = CircleRadius(6.0f, 1.0f, 0.02f, spread);
    const float fine = CircleRadius(6.0f, 1.0f, 0.005f, spread);
    EXPECT_NEAR(coarse, fine, 0.03f * fine);

    auto stoppingDistance = [](float dt) {
        World world;
        Time::fixedDeltaTime = dt;
        world.Terrain(400, 201);
        Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, -150});
        world.Run(0.5f);
        rig.body->SetVelocity({0, 0, 20});
        world.Run(0.5f);  // the wheels spin up to roll with the body
        const float from = rig.position().z;
        rig.Brake(3000.0f);  // enough to lock: the tyres slide
        world.Run(6.0f);
        EXPECT_LT(rig.speed(), 0.01f);
        return rig.position().z - from;
    };
    const float coarseStop = stoppingDistance(0.02f);
    const float fineStop = stoppingDistance(0.005f);
    EXPECT_NEAR(coarseStop, fineStop, 0.03f * fineStop);
}

// ---------------------------------------------------------------------------------------
// Uneven ground.

// A 12 cm kerb across the road at z = 5, and a 30 cm wide, 30 cm deep gap at z = 15.
void KerbAndGap(World& world) {
    const float w = 10.0f, kerb = 0.12f, gap0 = 15.0f, gap1 = 15.3f;
    world.Mesh(
        "road",
        {{Vector3{-w, 0, -30}, Vector3{-w, 0, 5}, Vector3{w, 0, 5}, Vector3{w, 0, -30}},
         {Vector3{-w, 0, 5}, Vector3{-w, kerb, 5}, Vector3{w, kerb, 5}, Vector3{w, 0, 5}},
         {Vector3{-w, kerb, 5}, Vector3{-w, kerb, gap0}, Vector3{w, kerb, gap0}, Vector3{w, kerb, 5}},
         {Vector3{-w, kerb, gap0}, Vector3{-w, kerb - 0.3f, gap0}, Vector3{w, kerb - 0.3f, gap0},
          Vector3{w, kerb, gap0}},
         {Vector3{-w, kerb - 0.3f, gap0}, Vector3{-w, kerb - 0.3f, gap1}, Vector3{w, kerb - 0.3f, gap1},
          Vector3{w, kerb - 0.3f, gap0}},
         {Vector3{-w, kerb - 0.3f, gap1}, Vector3{-w, kerb, gap1}, Vector3{w, kerb, gap1},
          Vector3{w, kerb - 0.3f, gap1}},
         {Vector3{-w, kerb, gap1}, Vector3{-w, kerb, 60}, Vector3{w, kerb, 60}, Vector3{w, kerb, gap1}}});
}

TEST_F(WheelColliderRig, ClimbsAKerbAndBridgesAGapWithoutSinking) {
    KerbAndGap(world);
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, 0});
    world.Run(0.5f);
    rig.Drive(250.0f);
    float lowestOnGap = 1e9f, highestOnGap = -1e9f;
    float worstSink = 0.0f;
    bool climbed = false;
    world.Run(12.0f, [&] {
        rig.Drive(rig.forwardSpeed() < 2.5f ? 250.0f : 0.0f);
        for (WheelCollider* w : rig.wheels) {
            Vector3 centre;
            Quaternion q;
            w->GetWorldPose(centre, q);
            // The road's height under the wheel's disc: a disc resting on it keeps its centre
            // a radius above every point of the profile it spans.
            auto profile = [&](float z) {
                if (z < 5.0f) return 0.0f;
                if (z > 15.0f && z < 15.3f) return 0.12f - 0.3f;
                return 0.12f;
            };
            for (float dz = -kWheelRadius; dz <= kWheelRadius; dz += 0.01f) {
                const float surface = profile(centre.z + dz);
                const float bottom = centre.y - std::sqrt(kWheelRadius * kWheelRadius - dz * dz);
                worstSink = std::max(worstSink, surface - bottom);
            }
        }
        const float frontZ = rig.position().z + kHalfBase;
        if (frontZ > 15.0f && frontZ < 15.3f) {
            lowestOnGap = std::min(lowestOnGap, rig.position().y);
            highestOnGap = std::max(highestOnGap, rig.position().y);
        }
        if (rig.position().z - kHalfBase > 6.0f) climbed = true;
    });
    EXPECT_TRUE(climbed) << "the rear wheels did not get onto the kerb";
    // What is left is the body's one-step lag while the rear climbs and the front springs
    // sit on their bump stops; the disc itself never enters the kerb.
    EXPECT_LT(worstSink, 0.015f) << "a wheel sank into the kerb or the gap";
    ASSERT_LT(lowestOnGap, 1e8f) << "never reached the gap";
    EXPECT_LT(highestOnGap - lowestOnGap, 0.03f) << "the body dipped into the gap";
}

TEST_F(WheelColliderRig, RollsOverASmallBumpWithoutLeavingTheGround) {
    // A 4 cm, 20 cm long ridge across the road.
    const float w = 10.0f;
    world.Mesh(
        "road",
        {{Vector3{-w, 0, -60}, Vector3{-w, 0, 10}, Vector3{w, 0, 10}, Vector3{w, 0, -60}},
         {Vector3{-w, 0, 10}, Vector3{-w, 0.04f, 10.1f}, Vector3{w, 0.04f, 10.1f}, Vector3{w, 0, 10}},
         {Vector3{-w, 0.04f, 10.1f}, Vector3{-w, 0, 10.2f}, Vector3{w, 0, 10.2f}, Vector3{w, 0.04f, 10.1f}},
         {Vector3{-w, 0, 10.2f}, Vector3{-w, 0, 80}, Vector3{w, 0, 80}, Vector3{w, 0, 10.2f}}});
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, -40});
    world.Run(0.5f);
    rig.body->SetVelocity({0, 0, 15});
    float highest = rig.position().y, fastestUp = 0.0f;
    int airborneSteps = 0;
    world.Run(4.0f, [&] {
        highest = std::max(highest, rig.position().y);
        fastestUp = std::max(fastestUp, rig.body->velocity().y);
        for (WheelCollider* wheel : rig.wheels) airborneSteps += wheel->isGrounded() ? 0 : 1;
    });
    ASSERT_GT(rig.position().z, 15.0f);
    EXPECT_LT(highest - Rig::RestHeight(), 0.03f);
    EXPECT_LT(fastestUp, 0.3f);
    EXPECT_LE(airborneSteps, 4) << "wheel steps off the ground";
}

TEST_F(WheelColliderRig, StandsOnAStaticBoxThroughTheCylinderSweep) {
    world.Terrain(200, 101);
    SceneObject* block = world.scene.CreateObject("block");
    block->transform().SetPosition({0, 0.1f, 0});
    auto* box = block->AddComponent<BoxCollider>();
    box->size = {6, 0.2f, 6};
    box->Rebuild();
    Rig rig = world.MakeRigOnFlat(0.2f);
    world.Run(2.0f);
    EXPECT_NEAR(rig.position().y, 0.2f + Rig::RestHeight(), 0.01f);
    EXPECT_LT(rig.speed(), 0.01f);
    for (WheelCollider* w : rig.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << w->name();
        EXPECT_EQ(hit.collider, box) << w->name();
        EXPECT_NEAR(hit.point.y, 0.2f, 0.01f) << w->name();
        EXPECT_GT(hit.normal.y, 0.99f) << w->name();
    }
}

// A front tyre steered to full lock reaches out past the body's side. Beside a house's wall,
// its disc overlaps the wall's face while the body stays clear: that is no ground for the
// tyre, so the wheel keeps standing on the road under it and the spring sees its usual load,
// not the whole travel at once.
class WheelColliderWall : public WheelColliderRig, public ::testing::WithParamInterface<float> {};

TEST_P(WheelColliderWall, ASteeredTyreOverlappingAWallStandsOnTheRoad) {
    Collider* terrain = world.Terrain(200, 101);
    const float face = -kBodySize.x * 0.5f - GetParam();  // outside the body's left side
    SceneObject* o = world.scene.CreateObject("wall");
    o->transform().SetPosition({face - 1.0f, 1.0f, 0});
    auto* wall = o->AddComponent<BoxCollider>();
    wall->size = {2.0f, 4.0f, 10.0f};
    wall->Rebuild();
    Rig rig = world.MakeRigOnFlat();
    rig.Steer(-40.0f);
    rig.Brake(2000.0f);
    float peakLoad = 0.0f;
    world.Run(1.0f, [&] {
        WheelHit hit;
        if (rig.wheels[kFrontLeft]->GetGroundHit(hit)) peakLoad = std::max(peakLoad, hit.force);
    });
    WheelHit left, right;
    ASSERT_TRUE(rig.wheels[kFrontLeft]->GetGroundHit(left));
    ASSERT_TRUE(rig.wheels[kFrontRight]->GetGroundHit(right));
    EXPECT_EQ(left.collider, terrain);
    EXPECT_GT(left.normal.y, 0.99f);
    EXPECT_LT(peakLoad, 1.5f * right.force);
    EXPECT_NEAR(rig.position().y, Rig::RestHeight(), 0.02f);
    EXPECT_GT(rig.body->transform().up().y, 0.999f) << "the rig leaned off the wall";
}

// How far the wall's face stands outside the body's side (m); the steered disc reaches out
// about 0.17 m.
INSTANTIATE_TEST_SUITE_P(Gaps, WheelColliderWall, ::testing::Values(0.02f, 0.06f, 0.1f, 0.14f));

// Turning the wheel at a standstill sweeps the disc sideways onto a 15 cm kerb stone beside
// it: the kerb appears inside the disc at once. The tyre climbs it as it would rolling onto
// it, a little each step, so the load grows by no more than the spring's answer to the
// kerb's height, not by a blow from the bump stop.
TEST_F(WheelColliderRig, ASteeredTyreSweptOntoAKerbClimbsItAKerbsWorthAtATime) {
    world.Terrain(200, 101);
    SceneObject* o = world.scene.CreateObject("kerb");
    o->transform().SetPosition({-kBodySize.x * 0.5f - 0.05f - 0.5f, 0.075f, kHalfBase});
    auto* kerb = o->AddComponent<BoxCollider>();
    kerb->size = {1.0f, 0.15f, 2.0f};
    kerb->Rebuild();
    Rig rig = world.MakeRigOnFlat();
    rig.Brake(2000.0f);
    world.Run(1.0f);
    WheelHit before;
    ASSERT_TRUE(rig.wheels[kFrontLeft]->GetGroundHit(before));
    ASSERT_NE(before.collider, kerb) << "the kerb is meant to lie beside the tyre";
    rig.Steer(-40.0f);
    float peakLoad = 0.0f, fastestUp = 0.0f;
    bool onKerb = false;
    world.Run(1.0f, [&] {
        WheelHit hit;
        if (rig.wheels[kFrontLeft]->GetGroundHit(hit)) {
            peakLoad = std::max(peakLoad, hit.force);
            onKerb = onKerb || hit.collider == kerb;
        }
        fastestUp = std::max(fastestUp, rig.body->velocity().y);
    });
    EXPECT_TRUE(onKerb) << "the steered tyre never reached the kerb";
    const float kerbHeight = kerb->size.y;
    EXPECT_LT(peakLoad, before.force + rig.wheels[kFrontLeft]->suspensionSpring.spring * kerbHeight);
    EXPECT_LT(fastestUp, 0.2f);
}

// The wheels of one body share one broadphase answer per step; each must still find only
// what lies under itself, including an object that arrives, or leaves, between two steps.
TEST_F(WheelColliderRig, EachWheelFindsOnlyWhatLiesUnderItThroughTheStep) {
    Collider* terrain = world.Terrain(200, 101);
    auto pad = [&](const char* name, const Vector3& at) {
        SceneObject* o = world.scene.CreateObject(name);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {0.6f, 0.1f, 0.6f};
        box->Rebuild();
        return box;
    };
    Rig rig = world.MakeRigOnFlat();
    auto groundUnder = [&](Corner c) {
        WheelHit hit;
        EXPECT_TRUE(rig.wheels[c]->GetGroundHit(hit)) << rig.wheels[c]->name();
        return hit.collider;
    };
    BoxCollider* front = pad("front pad", {-kHalfTrack, 0.05f, kHalfBase});
    world.Run(1.0f);
    EXPECT_EQ(groundUnder(kFrontLeft), front);
    for (Corner c : {kFrontRight, kRearLeft, kRearRight}) EXPECT_EQ(groundUnder(c), terrain) << c;

    BoxCollider* rear = pad("rear pad", {kHalfTrack, 0.05f, -kHalfBase});
    world.Step();
    EXPECT_EQ(groundUnder(kRearRight), rear);
    EXPECT_EQ(groundUnder(kFrontLeft), front);
    EXPECT_EQ(groundUnder(kRearLeft), terrain);

    front->transform().SetPosition({-kHalfTrack, 0.05f, kHalfBase + 5.0f});
    world.Step();
    EXPECT_EQ(groundUnder(kFrontLeft), terrain);
    EXPECT_EQ(groundUnder(kRearRight), rear);
}

TEST_F(WheelColliderRig, SixtyMinutesOfRandomDrivingOnBumpsStaysFiniteAndAboveGround) {
    auto bumps = [](float x, float z) {
        return 1.0f + 0.25f * std::sin(0.21f * x) * std::cos(0.17f * z) +
               0.08f * std::sin(1.3f * x + 0.7f * z) + 0.05f * std::cos(2.1f * z - 0.4f * x);
    };
    world.Terrain(600, 301, 2.0f, bumps);
    Rig rig = world.MakeRig({0, bumps(0, 0) + Rig::RestHeight() + 0.1f, 0});
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto place = [&] {
        rig.body->SetVelocity({0, 0, 0});
        rig.body->SetAngularVelocity({0, 0, 0});
        rig.body->SetPosition({0, bumps(0, 0) + Rig::RestHeight() + 0.1f, 0});
        rig.body->SetRotation(AngleAxis(unit(random) * 360.0f, kVectorUp));
    };
    const int steps = static_cast<int>(3600.0f / Time::fixedDeltaTime);
    int nextChange = 0, upsideDown = 0, resets = 0, badSteps = 0, belowGround = 0;
    float deepest = 0.0f;
    for (int i = 0; i < steps; ++i) {
        if (i == nextChange) {
            nextChange += 25 + static_cast<int>(unit(random) * 50.0f);
            rig.Drive(unit(random) * 1200.0f - 300.0f);
            rig.Brake(unit(random) < 0.7f ? 0.0f : unit(random) * 4000.0f);
            rig.Steer(unit(random) * 70.0f - 35.0f);
        }
        world.Step();
        const Vector3 p = rig.position();
        bool finite = Finite(p) && Finite(rig.body->velocity()) && Finite(rig.body->angularVelocity());
        for (WheelCollider* w : rig.wheels) {
            Vector3 centre;
            Quaternion q;
            w->GetWorldPose(centre, q);
            finite = finite && Finite(centre) && std::isfinite(w->rpm());
            if (!Finite(centre)) continue;
            const float under = world.TerrainHeight(centre) - centre.y;
            deepest = std::max(deepest, under);
            if (under > 0.02f) ++belowGround;
        }
        if (!finite) {
            ++badSteps;
            break;
        }
        upsideDown = rig.body->transform().up().y < 0.3f ? upsideDown + 1 : 0;
        if (std::fabs(p.x) > 250.0f || std::fabs(p.z) > 250.0f || upsideDown > 150) {
            place();
            upsideDown = 0;
            ++resets;
        }
    }
    EXPECT_EQ(badSteps, 0);
    EXPECT_EQ(belowGround, 0) << "deepest wheel centre " << deepest << " m under the ground";
    RecordProperty("resets", resets);
}

// ---------------------------------------------------------------------------------------
// Slip signs and the mass split.

TEST_F(WheelColliderRig, ForwardSlipIsPositiveUnderWheelSpinAndNegativeForALockedWheel) {
    world.Terrain(400, 201);
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, -100});
    world.Run(0.5f);
    rig.Drive(3000.0f);  // far past the grip of the rear tyres
    world.Run(0.5f);
    WheelHit spin;
    ASSERT_TRUE(rig.wheels[kRearLeft]->GetGroundHit(spin));
    EXPECT_GT(spin.forwardSlip, 0.1f);
    EXPECT_GT(rig.wheels[kRearLeft]->rpm() * 2 * kPi / 60 * kWheelRadius, rig.forwardSpeed() + 0.5f);

    rig.Drive(0.0f);
    rig.body->SetVelocity({0, 0, 15});
    rig.Brake(20000.0f);
    world.Run(0.3f);
    WheelHit locked;
    ASSERT_TRUE(rig.wheels[kFrontLeft]->GetGroundHit(locked));
    EXPECT_LT(locked.forwardSlip, -0.9f);
    EXPECT_EQ(rig.wheels[kFrontLeft]->rpm(), 0.0f) << "the brake holds, never reverses";
    EXPECT_GT(rig.forwardSpeed(), 5.0f);
}

// The tyre rolls where the steer angle of the step points it, however the angle moves from
// step to step (and back to an angle it had before), on a body that is itself turned.
TEST_F(WheelColliderRig, EachStepRollsTheTyreAlongTheSteerAngleItIsGiven) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, 0}, 30.0f);
    world.Run(0.3f);
    for (const float degrees : {0.0f, 20.0f, 20.0f, -15.0f, 20.0f, 0.0f, -35.5f, -0.0f}) {
        rig.Steer(degrees);
        world.Step();
        const Transform& t = rig.wheels[kFrontLeft]->transform();
        const Vector3 want = AngleAxis(degrees, t.up()) * t.forward();
        WheelHit hit;
        ASSERT_TRUE(rig.wheels[kFrontLeft]->GetGroundHit(hit));
        EXPECT_LT(
            glm::length(hit.forwardDir - glm::normalize(want - hit.normal * glm::dot(want, hit.normal))),
            1e-4f)
            << degrees << " degrees";
        EXPECT_NEAR(
            std::asin(std::clamp(glm::dot(glm::cross(t.forward(), hit.forwardDir), t.up()), -1.0f, 1.0f)) *
                kRad2Deg,
            degrees, 0.05f)
            << degrees << " degrees";
    }
}

TEST_F(WheelColliderRig, SidewaysSlipIsPositiveWhenThePatchSlidesRightAndTheTyrePushesBack) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat();
    world.Run(0.5f);
    rig.body->SetVelocity({4, 0, 10});
    world.Step();
    for (WheelCollider* w : rig.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_GT(hit.sidewaysSlip, 0.3f) << w->name();
        EXPECT_NEAR(glm::dot(hit.sidewaysDir, kVectorRight), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(hit.forwardDir, kVectorForward), 1.0f, 1e-3f);
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4, 0.1f * kMass * 9.81f / 4);
    }
    world.Step(5);
    EXPECT_LT(rig.body->velocity().x, 3.5f);
}

TEST_F(WheelColliderRig, SprungMassSplitsTheBodyAboutItsCentreOfMass) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat();
    rig.body->SetCenterOfMass({0.2f, 0.0f, 0.7f});  // toward the front right
    world.Step();
    float total = 0.0f, momentX = 0.0f, momentZ = 0.0f;
    for (WheelCollider* w : rig.wheels) {
        const Vector3 local = w->transform().localPosition() - rig.body->centerOfMass();
        total += w->sprungMass();
        momentX += w->sprungMass() * local.x;
        momentZ += w->sprungMass() * local.z;
    }
    EXPECT_NEAR(total, kMass, 0.01f);
    EXPECT_NEAR(momentX, 0.0f, 0.5f);
    EXPECT_NEAR(momentZ, 0.0f, 0.5f);
    EXPECT_GT(rig.wheels[kFrontRight]->sprungMass(), rig.wheels[kRearLeft]->sprungMass() * 2);
}

// The split stands while the wheels stay where they are on the body, however far from the
// origin the rig drives (where its float pose rounds the wheels' places differently from step
// to step), and is worked out again once a wheel is moved on the body.
class WheelColliderSplitAt : public WheelColliderRig, public ::testing::WithParamInterface<float> {};

TEST_P(WheelColliderSplitAt, StandsWhileTheWheelsStayAndFollowsAWheelMovedOnTheBody) {
    const float at = GetParam();
    world.Mesh("ground", {{Vector3(at - 60, 0, at - 60), Vector3(at - 60, 0, at + 60),
                           Vector3(at + 60, 0, at + 60), Vector3(at + 60, 0, at - 60)}});
    Rig rig = world.MakeRig({at, Rig::RestHeight(), at});
    rig.body->SetVelocity({0.0f, 0.0f, 8.0f});
    rig.Steer(10.0f);
    rig.Drive(150.0f);
    world.Step();
    std::array<float, 4> split{};
    for (int i = 0; i < 4; ++i) split[i] = rig.wheels[i]->sprungMass();
    for (int s = 0; s < 250; ++s) {
        world.Step();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(rig.wheels[i]->sprungMass(), split[i]) << "step " << s << " wheel " << i;
    }
    ASSERT_TRUE(rig.wheels[kFrontLeft]->isGrounded());

    // Both front wheels 0.3 m further forward: the rear ones carry more, balanced about the centre of mass.
    for (Corner c : {kFrontLeft, kFrontRight}) {
        Transform& t = rig.wheels[c]->transform();
        t.SetLocalPosition(t.localPosition() + Vector3(0.0f, 0.0f, 0.3f));
    }
    world.Step();
    float total = 0.0f, momentZ = 0.0f;
    for (WheelCollider* w : rig.wheels) {
        total += w->sprungMass();
        momentZ += w->sprungMass() * (w->transform().localPosition().z - rig.body->centerOfMass().z);
    }
    EXPECT_NEAR(total, kMass, 0.01f);
    EXPECT_NEAR(momentZ, 0.0f, 0.5f);
    EXPECT_GT(rig.wheels[kRearLeft]->sprungMass(), split[kRearLeft] + 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Places, WheelColliderSplitAt, ::testing::Values(0.0f, 700.0f, 4000.0f));

// What a wheel tells the world to fetch ahead of its step is noted once on its body: its own
// data, and the body's by the first wheel of the body alone. A wheel moved onto another body
// lists nothing of the old one, and the next wheel of the old body takes over its body's part.
TEST_F(WheelColliderRig, WhatAWheelListsForTheWorldToFetchFollowsItToANewBody) {
    world.Terrain(200, 101);
    Rig a = world.MakeRigOnFlat(0.0f, {-5, 0, 0});
    Rig b = world.MakeRigOnFlat(0.0f, {5, 0, 0});
    auto lists = [](const WheelCollider* wheel, const void* at) {
        return std::any_of(wheel->stepReads.begin(), wheel->stepReads.end(),
                           [at](const PhysicsStepHook::Reads& r) { return r.at == at && r.bytes > 0; });
    };
    WheelCollider* moved = a.wheels[kFrontLeft];
    world.Step(2);
    for (const WheelCollider* w : a.wheels) {
        EXPECT_TRUE(lists(w, w));
        EXPECT_TRUE(lists(w, &w->transform()));
        EXPECT_EQ(lists(w, &a.body->transform()), w == moved);
    }

    moved->transform().SetParent(&b.body->transform());
    moved->enabled = false;
    moved->enabled = true;
    world.Step();
    ASSERT_EQ(moved->attachedRigidbody(), b.body);
    EXPECT_TRUE(lists(moved, moved));
    EXPECT_FALSE(lists(moved, &a.body->transform()));
    EXPECT_FALSE(lists(moved, &b.body->transform()));
    EXPECT_TRUE(lists(a.wheels[kFrontRight], &a.body->transform()));
    EXPECT_TRUE(lists(b.wheels[kFrontLeft], &b.body->transform()));
}

// ---------------------------------------------------------------------------------------
// Bad input.

struct BadInput {
    const char* field;
    std::function<bool(WheelCollider&, float)> set;  // through the setter; false when refused
    std::function<float&(WheelCollider&)> slot;      // the field itself
    float bad;
};

class WheelColliderBadInput : public WheelColliderRig, public ::testing::WithParamInterface<BadInput> {};

TEST_P(WheelColliderBadInput, IsRefusedWithOneErrorAndTheOldValueKept) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat();
    world.Run(0.2f);
    WheelCollider& wheel = *rig.wheels[kRearLeft];
    const BadInput& c = GetParam();
    const float before = c.slot(wheel);
    {
        LogCapture log;
        EXPECT_FALSE(c.set(wheel, c.bad));
        EXPECT_EQ(c.slot(wheel), before);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "wheelRL")) << log.entries().front().message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.field));
    }
    {
        // Written straight into the field: caught at the next step, once.
        LogCapture log;
        c.slot(wheel) = c.bad;
        world.Step(3);
        EXPECT_EQ(c.slot(wheel), before);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.field));
    }
    world.Run(1.0f);
    EXPECT_TRUE(Finite(rig.position()) && std::isfinite(wheel.rpm()));
    EXPECT_LT(rig.speed(), 0.01f);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Fields, WheelColliderBadInput,
    ::testing::Values(BadInput{"radius", [](WheelCollider& w, float v) { return w.SetRadius(v); },
                               [](WheelCollider& w) -> float& { return w.radius; }, 0.0f},
                      BadInput{"radius", [](WheelCollider& w, float v) { return w.SetRadius(v); },
                               [](WheelCollider& w) -> float& { return w.radius; }, -0.3f},
                      BadInput{"radius", [](WheelCollider& w, float v) { return w.SetRadius(v); },
                               [](WheelCollider& w) -> float& { return w.radius; }, kNaN},
                      BadInput{"mass", [](WheelCollider& w, float v) { return w.SetMass(v); },
                               [](WheelCollider& w) -> float& { return w.mass; }, -5.0f},
                      BadInput{"mass", [](WheelCollider& w, float v) { return w.SetMass(v); },
                               [](WheelCollider& w) -> float& { return w.mass; }, kNaN},
                      BadInput{"suspensionDistance",
                               [](WheelCollider& w, float v) { return w.SetSuspensionDistance(v); },
                               [](WheelCollider& w) -> float& { return w.suspensionDistance; }, 0.0f},
                      BadInput{"suspensionDistance",
                               [](WheelCollider& w, float v) { return w.SetSuspensionDistance(v); },
                               [](WheelCollider& w) -> float& { return w.suspensionDistance; }, kNaN},
                      BadInput{"motorTorque", [](WheelCollider& w, float v) { return w.SetMotorTorque(v); },
                               [](WheelCollider& w) -> float& { return w.motorTorque; }, kNaN},
                      BadInput{"brakeTorque", [](WheelCollider& w, float v) { return w.SetBrakeTorque(v); },
                               [](WheelCollider& w) -> float& { return w.brakeTorque; }, kNaN},
                      BadInput{"steerAngle", [](WheelCollider& w, float v) { return w.SetSteerAngle(v); },
                               [](WheelCollider& w) -> float& { return w.steerAngle; }, kNaN},
                      BadInput{"steerAngle", [](WheelCollider& w, float v) { return w.SetSteerAngle(v); },
                               [](WheelCollider& w) -> float& { return w.steerAngle; }, INFINITY}),
    [](const auto& info) { return std::string(info.param.field) + "_" + std::to_string(info.index); });

// A good value written straight into a field is taken at the next step, so a bad one
// written after it falls back to it, not to what the field held before.
struct KeptField {
    const char* field;
    std::function<float&(WheelCollider&)> slot;
    float good;
};

class WheelColliderKeptField : public WheelColliderRig, public ::testing::WithParamInterface<KeptField> {};

TEST_P(WheelColliderKeptField, AGoodValueWrittenIntoTheFieldIsWhatABadOneFallsBackTo) {
    world.Terrain(200, 101);
    Rig rig = world.MakeRigOnFlat();
    world.Run(0.2f);
    WheelCollider& wheel = *rig.wheels[kFrontRight];
    const KeptField& c = GetParam();
    c.slot(wheel) = c.good;
    world.Step();
    EXPECT_EQ(c.slot(wheel), c.good);
    LogCapture log;
    c.slot(wheel) = kNaN;
    world.Step();
    EXPECT_EQ(c.slot(wheel), c.good);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WheelColliderKeptField,
    ::testing::Values(
        KeptField{"radius", [](WheelCollider& w) -> float& { return w.radius; }, 0.33f},
        KeptField{"wheelDampingRate", [](WheelCollider& w) -> float& { return w.wheelDampingRate; }, 0.5f},
        KeptField{"forceAppPointDistance", [](WheelCollider& w) -> float& { return w.forceAppPointDistance; },
                  0.1f},
        KeptField{"suspensionSpring.damper",
                  [](WheelCollider& w) -> float& { return w.suspensionSpring.damper; }, 4000.0f},
        KeptField{"suspensionSpring.targetPosition",
                  [](WheelCollider& w) -> float& { return w.suspensionSpring.targetPosition; }, 0.45f},
        KeptField{"forwardFriction.stiffness",
                  [](WheelCollider& w) -> float& { return w.forwardFriction.stiffness; }, 0.9f},
        KeptField{"sidewaysFriction.asymptoteValue",
                  [](WheelCollider& w) -> float& { return w.sidewaysFriction.asymptoteValue; }, 0.6f},
        KeptField{"steerAngle", [](WheelCollider& w) -> float& { return w.steerAngle; }, 2.0f}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
