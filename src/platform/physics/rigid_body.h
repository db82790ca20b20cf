#pragma once
// RigidBody: a moving body simulated by the physics world.
//
// The body's pose is its object's transform: the world writes the transform after every
// step, and a transform moved by code (a teleport) moves the body at the next step. Mass
// properties come from the colliders on the object and its descendants (those without a
// body of their own). Drag and angular drag damp the velocities once per step:
// v ← v / (1 + drag × dt).

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/physics_types.h"

namespace platform {

class Collider;
class PhysicsWorld;

namespace detail {
struct BodyState;
void RebuildBody(PhysicsWorld& world, RigidBody& body);
}  // namespace detail

enum class RigidbodyInterpolation { None, Interpolate };

class RigidBody final : public Behaviour {
public:
    RigidBody();
    ~RigidBody() override;

    // Configuration. Setters refuse bad values (zero, negative or NaN) with a logged error
    // naming the object and keep the old value.
    float mass() const { return mass_; }  ///< kg
    void SetMass(float kg);
    float drag = 0.0f;                ///< linear damping per second, [0, ∞)
    float angularDrag = 0.05f;        ///< angular damping per second, [0, ∞)
    float maxAngularVelocity = 7.0f;  ///< rad/s; faster spin is clamped each step
    bool useGravity = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    bool isKinematic() const { return kinematic_; }
    // A kinematic body follows its transform, is not pushed and keeps zero velocity.
    void SetKinematic(bool kinematic);

    // Centre of mass in the object's frame (m). Computed from the colliders until set.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 inertiaTensor() const;  ///< principal moments in the body frame (kg·m²)

    // Velocities in world space: m/s and rad/s.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Velocity of a world point moving with the body (m/s).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // Forces collected until the next step (Force, Acceleration) or applied at once
    // (Impulse, VelocityChange). Relative variants take body-frame vectors.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                            ForceMode mode = ForceMode::Force);

    // Pose straight on the body (and its transform) at once, velocities kept.
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // The pose to draw between the last two steps, alpha in [0, 1] of the way from the
    // previous step to the last one (the last pose when interpolation is off).
    void InterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const;

    bool IsSleeping() const;
    void WakeUp();
    // Puts the body to sleep at the start of the next step, where it then stands, with no
    // velocity, so that a body set down at rest (a prop on the ground) costs the world nothing
    // until it is disturbed. Velocities, forces or a wake-up given after the call and before
    // that step cancel it; afterwards it wakes as any sleeping body does (an awake body
    // touches it, it is given a velocity or a force, or code moves it).
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    // For the physics layer.
    detail::BodyState* state() const { return state_.get(); }

private:
    friend class PhysicsWorld;
    friend void detail::RebuildBody(PhysicsWorld& world, RigidBody& body);
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_{0.0f};
    std::unique_ptr<detail::BodyState> state_;

    void Awaken();  // wakes the Bullet body and cancels a pending Sleep()
};

}  // namespace platform
