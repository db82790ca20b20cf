/*
 * Gives a scene object a Bullet-simulated body: mass, the kinematic flag and the centre of mass
 * are kept here, while velocities and forces go straight to the Bullet body held in state_. That
 * body can be null, in which case velocity readers return zero and velocity or force calls do
 * nothing. Calls that change motion refuse non-finite input first, then skip a null or kinematic
 * body, and end in Awaken(). Configuration setters mark the state dirty; the kinematic and
 * centre-of-mass ones also rebuild at once if the body is in the world.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "detail/world_internal.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {

using namespace detail;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// The state exists from construction on, so the methods dereference state_ unchecked and test only
// the Bullet body inside it.
RigidBody::RigidBody() : state_(std::make_unique<BodyState>()) {}

RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() { AddBody(PhysicsWorld::Of(scene()), *this); }

void RigidBody::OnDisable() {
    RemoveBody(PhysicsWorld::Of(scene()), *this);
    state_->owner = nullptr;
}

void RigidBody::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives; isfinite then stops infinity.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Error("RigidBody of '", name(), "': mass must be a positive number, got ", kg, "; kept ", mass_);
        return;
    }
    mass_ = kg;
    state_->dirty = true;
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    state_->dirty = true;
    // Outside the world, or while unattached, the dirty flag alone records the change.
    if (state_->inWorld && attached()) RebuildBody(PhysicsWorld::Of(scene()), *this);
}

void RigidBody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) {
        Log::Error("RigidBody of '", name(), "': centre of mass must be finite; kept the old one");
        return;
    }
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    state_->dirty = true;
    if (state_->inWorld && attached()) RebuildBody(PhysicsWorld::Of(scene()), *this);
}

void RigidBody::ResetCenterOfMass() {
    // Only the flag is cleared here; centerOfMass_ keeps its value until it is computed again.
    customCenterOfMass_ = false;
    state_->dirty = true;
    if (state_->inWorld && attached()) RebuildBody(PhysicsWorld::Of(scene()), *this);
}

// Rotates and shifts the local centre but applies no scale. At position (10, 0, 0), turned 90°
// about z, a centre of (0, 1, 0) lands at (9, 0, 0).
Vector3 RigidBody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass_;
}

Vector3 RigidBody::inertiaTensor() const {
    if (!state_->body) return Vector3(0.0f);
    const btVector3 inv = state_->body->getInvInertiaDiagLocal();
    // Bullet stores inverse moments, so 0.25 reads back as 4 kg·m². An inverse of 0 means the body
    // cannot be turned about that axis, and is reported as 0 instead of dividing by zero.
    auto invert = [](float x) { return x > 0.0f ? 1.0f / x : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

Vector3 RigidBody::velocity() const {
    return state_->body ? FromBt(state_->body->getLinearVelocity()) : Vector3(0.0f);
}

void RigidBody::SetVelocity(const Vector3& v) {
    if (!Finite(v)) {
        Log::Error("RigidBody of '", name(), "': velocity must be finite; kept the old one");
        return;
    }
    // The value is dropped, not kept for a body built later.
    if (!state_->body || kinematic_) return;
    state_->body->setLinearVelocity(ToBt(v));
    Awaken();
}

Vector3 RigidBody::angularVelocity() const {
    return state_->body ? FromBt(state_->body->getAngularVelocity()) : Vector3(0.0f);
}

void RigidBody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w)) {
        Log::Error("RigidBody of '", name(), "': angular velocity must be finite; kept the old one");
        return;
    }
    if (!state_->body || kinematic_) return;
    state_->body->setAngularVelocity(ToBt(w));
    Awaken();
}

// Adds ω × r to the linear velocity, with r taken from the centre of mass because Bullet's linear
// velocity is that of this point. Spin (0, 2, 0) at r = (3, 0, 0) adds (0, 0, -6).
Vector3 RigidBody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!state_->body) return Vector3(0.0f);
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 RigidBody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

// Acting at the centre of mass leaves a zero lever arm, so the body gains no spin.
void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    AddForceAtPosition(force, worldCenterOfMass(), mode);
}

void RigidBody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (!Finite(force) || !Finite(worldPosition)) {
        Log::Error("RigidBody of '", name(), "': force and position must be finite; force ignored");
        return;
    }
    btRigidBody* rb = state_->body.get();
    if (!rb || kinematic_) return;
    // Bullet expects the offset from the centre of mass in world axes, not a world position.
    const btVector3 rel = ToBt(worldPosition - worldCenterOfMass());
    switch (mode) {
        case ForceMode::Force: rb->applyForce(ToBt(force), rel); break;
        // Multiplying by the mass cancels Bullet's division by it: 3 m/s² on 2 kg becomes 6 N.
        // VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: rb->applyForce(ToBt(force * mass_), rel); break;
        case ForceMode::Impulse: rb->applyImpulse(ToBt(force), rel); break;
        case ForceMode::VelocityChange: rb->applyImpulse(ToBt(force * mass_), rel); break;
    }
    Awaken();
}

// Force and Acceleration add to Bullet's torque total for the next step, the other two change the
// spin at once. With a moment of 4 kg·m² about the axis, a VelocityChange of 2 rad/s becomes an
// angular impulse of 8.
void RigidBody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Error("RigidBody of '", name(), "': torque must be finite; torque ignored");
        return;
    }
    btRigidBody* rb = state_->body.get();
    if (!rb || kinematic_) return;
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(ToBt(torque)); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(torque)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-free modes act through the inertia: Δω = torque (× dt for acceleration).
            const btVector3 t = rb->getInvInertiaTensorWorld().inverse() * ToBt(torque);
            if (mode == ForceMode::Acceleration) {
                rb->applyTorque(t);
            } else {
                rb->applyTorqueImpulse(t);
            }
            break;
        }
    }
    Awaken();
}

void RigidBody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

Vector3 RigidBody::position() const { return transform().position(); }
Quaternion RigidBody::rotation() const { return transform().rotation(); }

void RigidBody::SetPosition(const Vector3& p) {
    if (!Finite(p)) {
        Log::Error("RigidBody of '", name(), "': position must be finite; kept the old one");
        return;
    }
    transform().SetPosition(p);
}

void RigidBody::SetRotation(const Quaternion& q) {
    // A quaternion of almost no length has no direction to normalize; other lengths are accepted,
    // so (0, 0, 0, 2) is stored as (0, 0, 0, 1).
    if (!Finite(q) || glm::length(q) < 1e-6f) {
        Log::Error("RigidBody of '", name(),
                   "': rotation must be a finite, non-zero quaternion; kept the old one");
        return;
    }
    transform().SetRotation(glm::normalize(q));
}

// Reads the poses kept in the state, not the transform. Alpha is clamped, so the result never runs
// past the last step: from x = 2 to x = 4, alpha 0.25 gives 2.5.
void RigidBody::InterpolatedPose(float alpha, Vector3& p, Quaternion& q) const {
    if (interpolation == RigidbodyInterpolation::None) {
        p = state_->currentPosition;
        q = state_->currentRotation;
        return;
    }
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    p = glm::mix(state_->previousPosition, state_->currentPosition, a);
    q = glm::slerp(state_->previousRotation, state_->currentRotation, a);
}

// False without a Bullet body, and a requested Sleep() does not show until the body is actually
// inactive.
bool RigidBody::IsSleeping() const { return state_->body && !state_->body->isActive(); }

void RigidBody::WakeUp() { Awaken(); }

void RigidBody::Awaken() {
    state_->sleepPending = false;
    // The true argument forces activation even for kinematic bodies, which Bullet would otherwise
    // skip, and restarts its sleep timer.
    if (state_->body) state_->body->activate(true);
}

void RigidBody::Sleep() {
    // Only a request is recorded, so a later call that reaches Awaken() can still withdraw it.
    if (!kinematic_) state_->sleepPending = true;
}

// Mass and isKinematic go through their setters, so loaded values get the same checks and dirty
// marking as values set by code.
KAVO_REGISTER_COMPONENT_NAMED(RigidBody, "RigidBody") {
    // Heavier than a loaded ship, the contacts with anything else would no longer solve.
    builder
        .Property<float>(
            "mass", [](const RigidBody& b) { return b.mass(); },
            [](RigidBody& b, const float& v) { b.SetMass(v); })
        .Above(0, 1e7);
    KAVO_FIELD_RANGE(drag, 0, kNoLimit);
    KAVO_FIELD_RANGE(angularDrag, 0, kNoLimit);
    KAVO_FIELD_RANGE(maxAngularVelocity, 0, kNoLimit);
    KAVO_FIELD(useGravity);
    KAVO_FIELD_RANGE(interpolation, 0, 1);
    builder.Property<bool>(
        "isKinematic", [](const RigidBody& b) { return b.isKinematic(); },
        [](RigidBody& b, const bool& v) { b.SetKinematic(v); });
}

}  // namespace platform
