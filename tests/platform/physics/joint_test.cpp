// ConfigurableJoint: hinges, locked and limited axes, breaking, and letting go.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/serialization.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"

namespace {

using namespace platform;

// Builds small scenes of boxes, ties a box to the world or to another body with a
// ConfigurableJoint, ticks the frame loop and measures how far the part moved, turned or fell.
// Tests that hold a body share one order: Part makes it, Lock adds a joint while the object is
// inactive, the test adjusts fields, and Activate lets the joint be made from them. Later field
// changes need a Rebuild. The parameterised suites keep loads and expected results in case tables,
// and the last test sends the joint's fields through JSON text without stepping a scene.
constexpr float kG = 9.81f;
constexpr float kPi = 3.14159265f;

// Signed turn of q about a unit axis, in degrees.
float TwistDegrees(const Quaternion& q, const Vector3& axis) {
    // The vector part holds sin(half angle) along the turn axis and w holds cos(half angle). For
    // 30° about x that is 0.259 and 0.966, so atan2 gives 15° and doubling gives 30°. The sign
    // follows the axis, which must have unit length.
    return 2.0f * std::atan2(glm::dot(Vector3(q.x, q.y, q.z), axis), q.w) * 180.0f / kPi;
}

// Pushes its body with a constant world force and torque every physics step.
class Push : public Behaviour {
public:
    Vector3 force{0.0f}, torque{0.0f};
    void FixedUpdate() override {
        // There is no null check, so the object must carry a RigidBody.
        auto* body = GetComponent<RigidBody>();
        body->AddForce(force);
        body->AddTorque(torque);
    }
};

class BreakLog : public Behaviour {
public:
    // The count shows a repeated report, which the stored force alone would hide.
    int calls = 0;
    float force = 0.0f;
    void OnJointBreak(float f) override {
        ++calls;
        force = f;
    }
};

class Joint : public ::testing::Test {
protected:
    void Run(float seconds, float frame = 0.02f) {
        // Rounds to whole frames, since a float quotient just under a whole number would lose a
        // frame if truncated. Run(0.2f, 0.1f) ticks twice.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) loop.Tick(frame);
    }
    // A box-shaped part whose centre is at `position`.
    RigidBody* Part(const std::string& name, const Vector3& position, const Vector3& size, float mass) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(mass);
        o->AddComponent<BoxCollider>()->size = size;
        return body;
    }
    // Returns with the object still inactive, so the caller can free or limit single motions
    // before calling Activate. Without a connected body the joint holds the part to its place in
    // the world.
    static ConfigurableJoint* Lock(RigidBody& body, const Vector3& anchor, RigidBody* connected = nullptr) {
        body.gameObject().SetActive(false);  // fields first, then the joint is made
        auto* j = body.gameObject().AddComponent<ConfigurableJoint>();
        j->anchor = anchor;
        j->connectedBody = connected;
        j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
        j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
        return j;
    }
    static void Activate(RigidBody& body) { body.gameObject().SetActive(true); }

    Scene scene;
    // Takes a reference to scene, so scene must stay declared above it: members are built in that
    // order and destroyed in reverse.
    FrameLoop loop{scene};
};

// A flat 1 m plate hinged at one edge, falling about its hinge under gravity.
struct HingeCase {
    // Also becomes part of the test's name, so it must be unique in its suite and hold only
    // letters, digits or underscores.
    const char* label;
    Vector3 axis;    // object frame = world frame here
    Vector3 anchor;  // the plate's edge on that axis
};

// GoogleTest finds this by the argument's type and prints the label instead of the raw bytes of
// the struct.
void PrintTo(const HingeCase& c, std::ostream* os) { *os << c.label; }

class JointHinge : public Joint, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(JointHinge, SwingsAboutItsAxisWhileTheAnchorStaysPut) {
    const HingeCase& c = GetParam();
    RigidBody* hood = Part("hood", {0, 2, 0}, {1.0f, 0.05f, 1.0f}, 8.0f);
    ConfigurableJoint* j = Lock(*hood, c.anchor);
    j->axis = c.axis;
    // The X motion is the turn about j->axis, not about world x. The AxisZ case therefore frees
    // its hinge through the same field.
    j->angularXMotion = JointMotion::Free;
    Activate(*hood);
    const Transform& t = hood->transform();
    // Taken before the first tick. For AxisX the anchor starts at (0, 2, -0.5).
    const Vector3 anchorStart = t.TransformPoint(c.anchor);

    // Peaks over the whole run are kept, because a plate that swings through and back could look
    // fine on the last frame.
    float drift = 0.0f, offAxis = 0.0f, swing = 0.0f;
    for (int i = 0; i < 100; ++i) {
        loop.Tick(0.02f);
        drift = std::max(drift, glm::length(t.TransformPoint(c.anchor) - anchorStart));
        const Quaternion q = t.rotation();
        // A turn purely about the hinge leaves the axis where it was, so this angle is the tilt
        // that the locked turns let through. The min matters because rounding can lift the dot
        // product just above 1, where acos returns NaN.
        offAxis = std::max(offAxis, glm::degrees(std::acos(std::min(1.0f, glm::dot(q * c.axis, c.axis)))));
        // The two cases fall in opposite senses: gravity turns the plate positively about x but
        // negatively about z, so the size of the twist is compared.
        swing = std::max(swing, std::abs(TwistDegrees(q, c.axis)));
    }
    EXPECT_GT(swing, 60.0f) << "the plate should fall about its hinge";
    EXPECT_LT(drift, 0.01f);
    EXPECT_LT(offAxis, 1.0f) << "the locked turns should hold";
    EXPECT_TRUE(j->isConnected());
}

// Each anchor lies on the plate edge that runs parallel to its axis, half a metre from the centre,
// so the weight has a lever arm to start the fall.
INSTANTIATE_TEST_SUITE_P(JointHinges, JointHinge,
                         ::testing::Values(HingeCase{"AxisX", {1, 0, 0}, {0, 0, -0.5f}},
                                           HingeCase{"AxisZ", {0, 0, 1}, {-0.5f, 0, 0}}),
                         [](const ::testing::TestParamInfo<HingeCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(Joint, LockedJointHoldsACantileverInPlace) {
    RigidBody* bumper = Part("bumper", {0, 1, 0}, {1.0f, 0.1f, 0.2f}, 5.0f);
    // Held by its left end, the 5 kg bar loads the joint with about 49 N and, at 0.5 m, about 24.5
    // N·m. Both the position and the turn locks have to work.
    Lock(*bumper, {-0.5f, 0, 0});
    Activate(*bumper);
    Run(2.0f);
    EXPECT_LT(glm::length(bumper->transform().position() - Vector3(0, 1, 0)), 0.01f);
    EXPECT_LT(Angle(bumper->transform().rotation(), kQuaternionIdentity), 1.0f);
}

TEST_F(Joint, LockedPartFollowsTheConnectedBodyThroughAMove) {
    // The car body's centre of mass is off its origin, so a frame taken at the wrong point
    // shows up as the door drifting once the body spins.
    RigidBody* car = Part("car", {0, 1, 0}, {1.6f, 1.0f, 4.0f}, 200.0f);
    car->SetCenterOfMass({0.0f, -0.3f, 0.4f});
    // With gravity off for both bodies, the velocities given to the car are what sets the pair
    // moving.
    car->useGravity = false;
    RigidBody* door = Part("door", {0.85f, 1.0f, 0.5f}, {0.08f, 0.9f, 1.1f}, 20.0f);
    door->useGravity = false;
    Lock(*door, {0, 0, 0.55f}, car);
    Activate(*door);
    // Kept in the car's own frame, where a rigidly held door stays at one point however the car
    // moves and turns.
    const Vector3 offset = car->transform().InverseTransformPoint(door->transform().position());

    // Only the car gets a velocity. The door starts at rest and has to be carried along by the
    // joint.
    car->SetVelocity({3.0f, 0.0f, 1.0f});
    car->SetAngularVelocity({0.0f, 1.5f, 0.0f});
    float drift = 0.0f, turn = 0.0f;
    for (int i = 0; i < 60; ++i) {
        loop.Tick(0.02f);
        drift = std::max(
            drift,
            glm::length(car->transform().InverseTransformPoint(door->transform().position()) - offset));
        // Both bodies start unturned, so the angle between them stays near zero while the door
        // follows.
        turn = std::max(turn, Angle(car->transform().rotation(), door->transform().rotation()));
    }
    // Guards the two checks below, which would pass without meaning if the car had not spun.
    EXPECT_GT(Angle(car->transform().rotation(), kQuaternionIdentity), 45.0f) << "the car should have turned";
    EXPECT_LT(drift, 0.01f);
    EXPECT_LT(turn, 1.0f);
}

// One degree of freedom limited, the rest locked, and a steady push into the limit.
struct LimitCase {
    const char* label;
    // A pointer to member lets one test body loosen a different motion in each case.
    JointMotion ConfigurableJoint::*motion;
    // Chooses torque or force for the push, and degrees or metres for the reading.
    bool angular;
    Vector3 push;    // torque (N·m) or force (N), world frame
    float expected;  // where the limit holds it: degrees or metres, signed
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.label; }

class JointLimit : public Joint, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimit, StaysWithinTheLimitAndReachesIt) {
    const LimitCase& c = GetParam();
    RigidBody* part = Part("part", {0, 1, 0}, Vector3(0.4f), 1.0f);
    part->useGravity = false;
    // Damping lets the part settle against the limit within the 3 s run.
    part->drag = part->angularDrag = 4.0f;
    // Anchored at its centre, the part turns in place, and its position shows linear motion alone.
    ConfigurableJoint* j = Lock(*part, Vector3(0.0f));
    j->*c.motion = JointMotion::Limited;
    // These limits are filled in for each case, though only the motion set to Limited should use
    // its own. The angular values differ, so a limit taken from the wrong axis would show.
    j->lowAngularXLimit.limit = -10.0f;
    j->highAngularXLimit.limit = 30.0f;
    j->angularYLimit.limit = 20.0f;
    j->angularZLimit.limit = 25.0f;
    j->linearLimit.limit = 0.1f;
    auto* push = part->gameObject().AddComponent<Push>();
    (c.angular ? push->torque : push->force) = c.push;
    Activate(*part);

    const Vector3 direction = glm::normalize(c.push);
    // Measures along the push, so progress towards the limit reads positive. In AngularXLow the
    // direction is -x and a turn of -10° reads as +10, which is why the size of `expected` is
    // compared.
    auto reading = [&] {
        const Transform& t = part->transform();
        return c.angular ? TwistDegrees(t.rotation(), direction)
                         : glm::dot(t.position() - Vector3(0, 1, 0), direction);
    };
    const float limit = std::abs(c.expected);
    const float tolerance = c.angular ? 2.0f : 0.005f;
    float peak = 0.0f;
    for (int i = 0; i < 150; ++i) {
        loop.Tick(0.02f);
        peak = std::max(peak, reading());
    }
    // The peak catches an overshoot that the final reading would miss.
    EXPECT_LE(peak, limit + tolerance);
    EXPECT_NEAR(reading(), limit, tolerance) << "pushed into the limit, it should rest there";
}

// The x turn has separate low and high limits, so both ends get a case. The z turn has one limit,
// and the negative push shows that 25 also holds at -25.
INSTANTIATE_TEST_SUITE_P(
    JointLimits, JointLimit,
    ::testing::Values(
        LimitCase{"AngularXHigh", &ConfigurableJoint::angularXMotion, true, {0.1f, 0, 0}, 30.0f},
        LimitCase{"AngularXLow", &ConfigurableJoint::angularXMotion, true, {-0.1f, 0, 0}, -10.0f},
        LimitCase{"AngularY", &ConfigurableJoint::angularYMotion, true, {0, 0.1f, 0}, 20.0f},
        LimitCase{"AngularZ", &ConfigurableJoint::angularZMotion, true, {0, 0, -0.1f}, -25.0f},
        LimitCase{"LinearY", &ConfigurableJoint::yMotion, false, {0, 0.5f, 0}, 0.1f}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

// A 2 kg part held by a locked joint under gravity: the joint carries m·g, and a cantilever
// of 0.5 m also m·g·0.5 about the anchor.
struct BreakCase {
    const char* label;
    Vector3 anchor;
    float breakForce, breakTorque;
    bool breaks;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.label; }

class JointBreak : public Joint, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(JointBreak, BreaksOnlyWhenTheLoadExceedsItsStrength) {
    const BreakCase& c = GetParam();
    const float mass = 2.0f;
    RigidBody* part = Part("mirror", {0, 3, 0}, {1.0f, 0.1f, 0.1f}, mass);
    ConfigurableJoint* j = Lock(*part, c.anchor);
    j->breakForce = c.breakForce;
    j->breakTorque = c.breakTorque;
    // Two listeners on one object check that the break reaches both and not just the first one
    // found.
    auto* first = part->gameObject().AddComponent<BreakLog>();
    auto* second = part->gameObject().AddComponent<BreakLog>();
    Activate(*part);

    Run(0.2f, 0.1f);  // frames of several steps: a broken joint must not report again
    // The moment of the weight about the anchor. For (-0.5, 0, 0) it is 0.5 × 19.62 = 9.81 N·m;
    // for (0, 0.05, 0) the arm runs along the force and it is zero.
    const float torque = glm::length(glm::cross(c.anchor, Vector3(0, mass * kG, 0)));
    if (c.breaks) {
        EXPECT_EQ(first->calls, 1);
        EXPECT_EQ(second->calls, 1);
        // The hook is given the force even when it was the torque that broke the joint, so about
        // 19.6 N is expected in both breaking cases.
        EXPECT_NEAR(first->force, mass * kG, 0.1f * mass * kG);
        EXPECT_EQ(part->GetComponent<ConfigurableJoint>(), nullptr);
        Run(0.5f, 0.1f);
        // A free fall of 0.5 s covers about 1.23 m, enough to pass from 3 m to below 2 m.
        EXPECT_LT(part->transform().position().y, 2.0f) << "a broken-off part falls";
        EXPECT_EQ(first->calls, 1);
    } else {
        EXPECT_EQ(first->calls + second->calls, 0);
        // Stops the test here if the component is gone, since j is dereferenced next.
        ASSERT_EQ(part->GetComponent<ConfigurableJoint>(), j);
        EXPECT_TRUE(j->isConnected());
        EXPECT_NEAR(glm::length(j->currentForce()), mass * kG, 0.03f * mass * kG);
        // The fixed 0.05 leaves some room where the expected torque is zero and a relative
        // tolerance would be zero too.
        EXPECT_NEAR(glm::length(j->currentTorque()), torque, 0.03f * torque + 0.05f);
        EXPECT_NEAR(part->transform().position().y, 3.0f, 0.01f);
    }
}

// No finite load exceeds it, so each case tests one strength with the other out of play.
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    JointLoads, JointBreak,
    ::testing::Values(BreakCase{"ForceAboveStrength", {0, 0.05f, 0}, 15.0f, kInf, true},
                      BreakCase{"ForceBelowStrength", {0, 0.05f, 0}, 25.0f, kInf, false},
                      BreakCase{"TorqueAboveStrength", {-0.5f, 0, 0}, kInf, 7.0f, true},
                      BreakCase{"TorqueBelowStrength", {-0.5f, 0, 0}, kInf, 13.0f, false}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.label); });

TEST_F(Joint, WithoutARigidBodyLogsOneErrorAndHoldsNothing) {
    // Must exist before the joint is added, so that an error logged at that moment is counted too.
    LogCapture log;
    SceneObject* o = scene.CreateObject("Hood");
    o->AddComponent<BoxCollider>();
    auto* j = o->AddComponent<ConfigurableJoint>();
    // Five frames, to show that the error is not logged again on each one.
    Run(0.1f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Hood'"));
    EXPECT_FALSE(j->isConnected());
}

TEST_F(Joint, DisablingLetsThePartFallAndRebuildAppliesChangedMotions) {
    RigidBody* part = Part("flap", {0, 2, 0}, {1.0f, 0.05f, 1.0f}, 4.0f);
    ConfigurableJoint* j = Lock(*part, {0, 0, -0.5f});
    Activate(*part);
    Run(0.5f);
    // Makes sure the flap was held at first, so that the later swing can be put down to the
    // rebuild.
    ASSERT_LT(Angle(part->transform().rotation(), kQuaternionIdentity), 1.0f);

    j->angularXMotion = JointMotion::Free;  // no effect until rebuilt
    Run(0.2f);
    EXPECT_LT(Angle(part->transform().rotation(), kQuaternionIdentity), 1.0f);
    j->Rebuild();
    Run(0.5f);
    EXPECT_GT(Angle(part->transform().rotation(), kQuaternionIdentity), 30.0f)
        << "hinged now, the flap swings";
    // The hinge edge has stayed in place, so the flap swung about it and did not simply drop.
    EXPECT_NEAR(part->transform().TransformPoint({0, 0, -0.5f}).z, -0.5f, 0.01f);

    j->enabled = false;
    // Read at the moment of release, because the swing has already lowered the centre.
    const float y = part->transform().position().y;
    Run(0.5f);
    EXPECT_FALSE(j->isConnected());
    EXPECT_LT(part->transform().position().y, y - 0.8f) << "released, it falls about ½·g·t²";
}

TEST_F(Joint, LetsGoWhenTheConnectedBodyIsDestroyed) {
    RigidBody* car = Part("car", {0, 2, 0}, {1.6f, 1.0f, 4.0f}, 100.0f);
    // A kinematic car does not fall, so the bumper's height depends on the joint alone.
    car->SetKinematic(true);
    RigidBody* bumper = Part("bumper", {0, 1.4f, 2.1f}, {1.6f, 0.2f, 0.2f}, 6.0f);
    ConfigurableJoint* j = Lock(*bumper, {0, 0.1f, 0}, car);
    Activate(*bumper);
    Run(0.5f);
    EXPECT_NEAR(bumper->transform().position().y, 1.4f, 0.01f) << "the kinematic car holds it up";
    ASSERT_TRUE(j->isConnected());

    Destroy(&car->gameObject());
    Run(0.5f);
    EXPECT_FALSE(j->isConnected());
    // Half a second of free fall from 1.4 m would end near 0.17 m.
    EXPECT_LT(bumper->transform().position().y, 0.6f);
}

TEST_F(Joint, UnboundedStrengthSurvivesWritingAndReading) {
    const TypeInfo* type = TypeRegistry::Get().Find("ConfigurableJoint");
    ASSERT_NE(type, nullptr);
    ConfigurableJoint written;
    // breakForce is left at its default, which the check after reading expects to be infinite.
    written.breakTorque = 250.0f;
    written.angularXMotion = JointMotion::Limited;
    written.highAngularXLimit.limit = 70.0f;
    WriteContext wctx;
    // Through text, as a saved prefab goes.
    const Json j = Json::parse(WriteFields(*type, &written, wctx).dump());

    ConfigurableJoint read;
    // A finite value first, so that infinity afterwards must come from the data and not from the
    // default.
    read.breakForce = 1.0f;
    ReadContext rctx;
    ReadFields(*type, &read, j, rctx);
    EXPECT_TRUE(std::isinf(read.breakForce));
    EXPECT_EQ(read.breakTorque, 250.0f);
    EXPECT_EQ(read.angularXMotion, JointMotion::Limited);
    EXPECT_EQ(read.highAngularXLimit.limit, 70.0f);

    Json negative = j;
    negative["breakForce"] = -5.0;
    // A negative strength is refused with an exception instead of being stored.
    EXPECT_THROW(ReadFields(*type, &read, negative, rctx), SerializationError);
}

}  // namespace
