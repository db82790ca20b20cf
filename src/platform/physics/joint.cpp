#include "platform/physics/joint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "detail/world_internal.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"

namespace platform {

namespace detail {

struct JointState {
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    PhysicsWorld* world = nullptr;  ///< where the hook is registered
    // The bodies the constraint was made with; the fields may have changed since.
    Ref<RigidBody> own;
    Ref<RigidBody> connected;
    bool hasConnected = false;  ///< made with a body rather than the world
    bool orphaned = false;      ///< that body was destroyed: stay loose until rebuilt
    // The joint frame relative to each object's pose (its origin, not its centre of mass),
    // and the centres of mass the constraint frames were last derived with.
    btTransform frameOnOwn;
    btTransform frameOnConnected;
    Vector3 ownCenterOfMass{0.0f};
    Vector3 connectedCenterOfMass{0.0f};
    Vector3 force{0.0f};
    Vector3 torque{0.0f};
    bool broken = false;
};

}  // namespace detail

using namespace detail;

namespace {

// How much of a limit's error is corrected per step (Bullet's default is 0.2).
constexpr float kStopErp = 0.8f;

float Radians(float degrees) { return degrees * 3.14159265358979f / 180.0f; }

btTransform ObjectPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// The body frame of Bullet sits at the centre of mass: body = object pose × translate(com).
btTransform BodyFrame(const btTransform& frameOnObject, const Vector3& centerOfMass) {
    btTransform shifted = frameOnObject;
    shifted.setOrigin(frameOnObject.getOrigin() - ToBt(centerOfMass));
    return shifted;
}

// x along the joint axis, y the object's up made square to it, z = x × y.
Quaternion AxisFrame(const Vector3& axis) {
    const float length = glm::length(axis);
    const Vector3 x = length > 1e-6f ? axis / length : kVectorRight;
    const Vector3 reference = std::abs(glm::dot(x, kVectorUp)) > 0.999f ? kVectorForward : kVectorUp;
    const Vector3 y = glm::normalize(reference - x * glm::dot(x, reference));
    const Vector3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

bool InWorld(const RigidBody* body) {
    return body && body->isActiveAndEnabled() && body->state()->inWorld && body->state()->body;
}

// Bullet keeps a joint's constraint in its body's reference list while both are in the
// world; a body that leaves the world takes its constraints out with it.
bool Holds(const btRigidBody& body, const btTypedConstraint* constraint) {
    for (int i = 0; i < body.getNumConstraintRefs(); ++i) {
        if (const_cast<btRigidBody&>(body).getConstraintRef(i) == constraint) return true;
    }
    return false;
}

struct Range {
    float lo, hi;  // lo > hi: free
};

Range LimitRange(JointMotion motion, float lo, float hi) {
    switch (motion) {
        case JointMotion::Locked: return {0.0f, 0.0f};
        case JointMotion::Limited: return {std::min(lo, hi), std::max(lo, hi)};
        case JointMotion::Free: break;
    }
    return {1.0f, -1.0f};
}

}  // namespace

ConfigurableJoint::ConfigurableJoint() : state_(std::make_unique<JointState>()) {}

ConfigurableJoint::~ConfigurableJoint() {
    if (state_->world) state_->world->RemoveHook(this);
}

void ConfigurableJoint::OnEnable() {
    if (!GetComponent<RigidBody>()) {
        Log::Error("ConfigurableJoint of '", name(),
                   "' needs a RigidBody on the same object; the joint does nothing");
        return;
    }
    state_->world = &PhysicsWorld::Of(scene());
    state_->world->AddHook(this);
    TryCreate();
}

void ConfigurableJoint::OnDisable() {
    Release();
    if (state_->world) state_->world->RemoveHook(this);
    state_->world = nullptr;
}

void ConfigurableJoint::OnDestroy() { OnDisable(); }

void ConfigurableJoint::Rebuild() {
    if (!isActiveAndEnabled() || state_->broken) return;
    Release();
    state_->orphaned = false;
    if (!state_->world) {
        OnEnable();  // a RigidBody may have been added since the joint was enabled
        return;
    }
    TryCreate();
}

bool ConfigurableJoint::isConnected() const {
    const JointState& s = *state_;
    if (!s.constraint || !s.own) return false;
    return InWorld(s.own.get()) && Holds(*s.own->state()->body, s.constraint.get());
}

Vector3 ConfigurableJoint::currentForce() const { return isConnected() ? state_->force : Vector3(0.0f); }
Vector3 ConfigurableJoint::currentTorque() const { return isConnected() ? state_->torque : Vector3(0.0f); }

void ConfigurableJoint::TryCreate() {
    JointState& s = *state_;
    if (s.constraint || s.broken || s.orphaned || !s.world) return;
    RigidBody* own = GetComponent<RigidBody>();
    RigidBody* other = connectedBody.get();
    if (other == own) {
        Log::Error("ConfigurableJoint of '", name(),
                   "' is connected to its own body; the joint does nothing");
        return;
    }
    if (!InWorld(own) || (other && !InWorld(other))) return;  // tried again at the next step

    const Transform& t = transform();
    const btTransform world = ToBt(t.TransformPoint(anchor), t.rotation() * AxisFrame(axis));
    s.frameOnOwn = ObjectPose(t).inverse() * world;
    s.frameOnConnected = other ? ObjectPose(other->transform()).inverse() * world : world;
    s.ownCenterOfMass = own->centerOfMass();
    s.connectedCenterOfMass = other ? other->centerOfMass() : Vector3(0.0f);

    // Bullet's body A is the connected side, so the angles read this object's turn
    // relative to it.
    btRigidBody& bodyA = other ? *other->state()->body : btTypedConstraint::getFixedBody();
    btRigidBody& bodyB = *own->state()->body;
    s.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        bodyA, bodyB, BodyFrame(s.frameOnConnected, s.connectedCenterOfMass),
        BodyFrame(s.frameOnOwn, s.ownCenterOfMass), RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *s.constraint;

    const float linear = std::max(0.0f, linearLimit.limit);
    const JointMotion linearMotions[3] = {xMotion, yMotion, zMotion};
    for (int i = 0; i < 3; ++i) {
        const Range r = LimitRange(linearMotions[i], -linear, linear);
        c.setLimit(i, r.lo, r.hi);
        c.setBounce(i, std::clamp(linearLimit.bounciness, 0.0f, 1.0f));
    }
    const Range ax = LimitRange(angularXMotion, Radians(std::clamp(lowAngularXLimit.limit, -180.0f, 180.0f)),
                                Radians(std::clamp(highAngularXLimit.limit, -180.0f, 180.0f)));
    const float ay = Radians(std::clamp(angularYLimit.limit, 0.0f, 180.0f));
    const float az = Radians(std::clamp(angularZLimit.limit, 0.0f, 180.0f));
    const Range angular[3] = {ax, LimitRange(angularYMotion, -ay, ay), LimitRange(angularZMotion, -az, az)};
    const float bounce[3] = {std::max(lowAngularXLimit.bounciness, highAngularXLimit.bounciness),
                             angularYLimit.bounciness, angularZLimit.bounciness};
    // Bullet measures these turns the other way round.
    for (int i = 0; i < 3; ++i) {
        c.setLimitReversed(3 + i, angular[i].lo, angular[i].hi);
        c.setBounce(3 + i, std::clamp(bounce[i], 0.0f, 1.0f));
    }

    for (int i = 0; i < 6; ++i) c.setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, i);
    s.feedback.m_appliedForceBodyA.setZero();
    s.feedback.m_appliedTorqueBodyA.setZero();
    s.feedback.m_appliedForceBodyB.setZero();
    s.feedback.m_appliedTorqueBodyB.setZero();
    c.setJointFeedback(&s.feedback);
    c.enableFeedback(true);
    detail::BulletWorld(*s.world).addConstraint(&c, /*disableCollisionsBetweenLinkedBodies=*/true);
    s.own = own;
    s.connected = other;
    s.hasConnected = other != nullptr;
    s.force = s.torque = Vector3(0.0f);
}

void ConfigurableJoint::Release() {
    JointState& s = *state_;
    if (!s.constraint) return;
    // A body that is gone took the constraint out of the world as it left (and Bullet must
    // not touch it now); with both bodies still there, taking it out again is harmless.
    const bool bodiesAlive = s.own && (!s.hasConnected || s.connected);
    if (s.world && bodiesAlive) detail::BulletWorld(*s.world).removeConstraint(s.constraint.get());
    // An empty connectedBody means the world; one that was destroyed must not pin the part
    // in mid-air instead.
    if (s.hasConnected && !s.connected) s.orphaned = true;
    s.constraint.reset();
    s.own = nullptr;
    s.connected = nullptr;
    s.hasConnected = false;
    s.force = s.torque = Vector3(0.0f);
}

void ConfigurableJoint::BeforeWorldStep(float) {
    JointState& s = *state_;
    if (s.broken) return;
    if (s.constraint) {
        const bool held = isConnected() && (!s.hasConnected || InWorld(s.connected.get()));
        if (!held) {
            Release();
        } else {
            // Colliders added to a body move its centre of mass, and Bullet's frames with it.
            const Vector3 ownCom = s.own->centerOfMass();
            const Vector3 connectedCom = s.hasConnected ? s.connected->centerOfMass() : Vector3(0.0f);
            if (ownCom != s.ownCenterOfMass || connectedCom != s.connectedCenterOfMass) {
                s.constraint->setFrames(BodyFrame(s.frameOnConnected, connectedCom),
                                        BodyFrame(s.frameOnOwn, ownCom));
                s.ownCenterOfMass = ownCom;
                s.connectedCenterOfMass = connectedCom;
            }
        }
    }
    TryCreate();
}

void ConfigurableJoint::AfterWorldStep(float) {
    JointState& s = *state_;
    if (s.broken || !s.constraint || !isConnected()) return;
    const btRigidBody& body = *s.own->state()->body;
    const btRigidBody* other = s.hasConnected ? s.connected->state()->body.get() : nullptr;
    // A sleeping pair is not solved and its load has not changed.
    if (!body.isActive() && (!other || !other->isActive())) return;

    // Bullet reports the torque about the centre of mass; about the anchor it is what the
    // joint itself has to hold.
    const Vector3 force = FromBt(s.feedback.m_appliedForceBodyB);
    const Vector3 torqueAboutCenter = FromBt(s.feedback.m_appliedTorqueBodyB);
    const Vector3 lever =
        FromBt(body.getCenterOfMassTransform().getBasis() * s.constraint->getFrameOffsetB().getOrigin());
    s.force = force;
    s.torque = torqueAboutCenter - glm::cross(lever, force);
    const float forceMagnitude = glm::length(s.force);
    if (forceMagnitude > breakForce || glm::length(s.torque) > breakTorque) Break(forceMagnitude);
}

void ConfigurableJoint::Break(float force) {
    JointState& s = *state_;
    s.broken = true;
    Release();
    if (s.world) s.world->RemoveHook(this);  // safe while the world walks its hooks
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : gameObject().components()) {
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(b);
    }
    for (const Ref<Behaviour>& b : receivers) {
        if (b) b->OnJointBreak(force);
    }
    Destroy(this);
}

namespace {

// breakForce and breakTorque are unbounded by default; JSON has no infinity, so it is
// written as "inf" (as curve tangents are).
struct Unbounded {
    float value = 0.0f;
};

}  // namespace

template <>
void ReadValue<Unbounded>(Unbounded& out, const Json& j, ReadContext& ctx) {
    if (j == "inf") {
        out.value = std::numeric_limits<float>::infinity();
        return;
    }
    if (!j.is_number() || !(j.get<double>() >= 0.0)) ctx.Fail("expected a number of 0 or more, or \"inf\"");
    ReadValue(out.value, j, ctx);
}

template <>
Json WriteValue<Unbounded>(const Unbounded& value, WriteContext&) {
    if (std::isinf(value.value)) return "inf";
    return value.value;
}

KAVO_REGISTER_RECORD_NAMED(SoftJointLimit, "SoftJointLimit") {
    KAVO_FIELD(limit);
    KAVO_FIELD_RANGE(bounciness, 0, 1);
    KAVO_FIELD_RANGE(contactDistance, 0, kNoLimit);
}

KAVO_REGISTER_COMPONENT_NAMED(ConfigurableJoint, "ConfigurableJoint") {
    KAVO_FIELD(connectedBody);
    KAVO_FIELD(anchor);
    KAVO_FIELD(axis);
    KAVO_FIELD_RANGE(xMotion, 0, 2);
    KAVO_FIELD_RANGE(yMotion, 0, 2);
    KAVO_FIELD_RANGE(zMotion, 0, 2);
    KAVO_FIELD_RANGE(angularXMotion, 0, 2);
    KAVO_FIELD_RANGE(angularYMotion, 0, 2);
    KAVO_FIELD_RANGE(angularZMotion, 0, 2);
    KAVO_FIELD(linearLimit);
    KAVO_FIELD(lowAngularXLimit);
    KAVO_FIELD(highAngularXLimit);
    KAVO_FIELD(angularYLimit);
    KAVO_FIELD(angularZLimit);
    builder.Property<Unbounded>(
        "breakForce", [](const ConfigurableJoint& j) { return Unbounded{j.breakForce}; },
        [](ConfigurableJoint& j, const Unbounded& v) { j.breakForce = v.value; });
    builder.Property<Unbounded>(
        "breakTorque", [](const ConfigurableJoint& j) { return Unbounded{j.breakTorque}; },
        [](ConfigurableJoint& j, const Unbounded& v) { j.breakTorque = v.value; });
}

}  // namespace platform
