#pragma once
// WheelCollider: a suspended, driven and braked wheel on a rigid body.
//
// Put it on an object below the body (one per wheel); its up axis is the suspension axis and
// its forward axis the rolling direction. Every physics step, before the world integrates:
//   1. Ground. A disc of `radius` in the wheel's plane is swept down the suspension axis from
//      the top of its travel (`center`, fully compressed) for `suspensionDistance` (m), placed
//      where the body carries it by the end of the step so the pose drawn after the step
//      matches. It is exact against terrain and mesh triangles, so the wheel rests on a kerb's
//      edge, bridges gaps and rides slopes narrower than itself; on a plane it needs no query
//      from step to step (detail/wheel_cast.h). Only ground counts: a face or an edge leaning
//      more than 60° from the suspension axis in the wheel's plane (80° across it), or a touch
//      above the hub at full compression, is a wall, a rail or a ceiling, met by the body's
//      own collider. Static ground rises into the travel no faster per step than the body's
//      motion and rolling onto such an edge explain, so an edge swept in sideways by the
//      steering is met a kerb's worth at a time.
//   2. Suspension. Compression x (m, 0 fully extended) pushes along the ground normal with
//      k·(x − targetPosition·suspensionDistance) + c·(closing speed of the body at the hub),
//      never pulling (N). The damper reads the body's speed, not the ground's shape, so a
//      step or a small object moves the spring, not a damping spike. Past full compression a
//      bump stop removes the closing speed, so the body never sinks onto the wheel, and lifts
//      it out no faster than gravity would stop it. On a step's edge the disc's normal leans
//      back at the hub; a tyre wraps round the edge, so the push leans at most 30° from the
//      suspension axis and the closing speed is taken toward the last face rolled on, the
//      edge adding at most 1 m/s: a small bump or step jolts the body, never launches it.
//   3. Tyre. The load (N) times the friction curves of the slips gives the tyre forces, with
//      a combined slip and an implicit solve (stable at 0.02 s); near standstill the tyre
//      holds like static friction, gravity included, so a braked car stands still on slopes
//      (wheel_friction.h). Each wheel's share of the body, its sprung mass (kg), is the
//      smallest-deviation split of the body's mass that balances about the centre of mass
//      over all wheels on the body.
//   4. Spin. ω (rad/s) from motor torque, brake torque (opposes spin, never reverses it),
//      wheel damping (N·m per rad/s) and the tyre's reaction force × radius, with inertia
//      ½·mass·radius², integrated implicitly. rpm() reads it.
// Spring and tyre forces act at the force application point: the rest position of the
// contact point, raised by forceAppPointDistance toward the wheel centre (m). Forces applied
// lower have a longer lever about the centre of mass, so they give more squat, dive and roll;
// nearer the centre of mass height less.
//
// Bad values: radius, mass and suspensionDistance must be positive and finite, torques and
// steer finite, every other number finite. The setters refuse a bad value at once; a bad
// value written straight into a field is caught at the next step. Either way one error naming
// the object and the field is logged and the last good value is kept (the field reads it
// again). A negative brake torque counts as none.

#include <cstdint>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_friction.h"

namespace platform {

class RigidBody;
class Collider;

struct JointSpring {
    float spring = 35000.0f;  ///< N/m
    float damper = 4500.0f;   ///< N·s/m
    float targetPosition =
        0.5f;  ///< where along the travel the spring is at rest: 0 fully extended, 1 fully compressed
};

struct WheelHit {
    Vector3 point{0.0f};        ///< world contact point (m)
    Vector3 normal{0.0f};       ///< unit ground normal at the contact
    Vector3 forwardDir{0.0f};   ///< unit rolling direction along the ground
    Vector3 sidewaysDir{0.0f};  ///< unit, toward the wheel's right along the ground
    float force = 0.0f;         ///< load on the tyre (N)
    float forwardSlip = 0.0f;   ///< slip ratio, + under wheel spin
    float sidewaysSlip = 0.0f;  ///< tan of the slip angle, + when the patch moves right
    Collider* collider = nullptr;
};

namespace detail {
struct WheelGroup;
struct WheelCastCache;
}  // namespace detail

class WheelCollider final : public Behaviour, public PhysicsStepHook {
public:
    WheelCollider();
    ~WheelCollider() override;

    Vector3 center{0.0f};                ///< wheel centre at full compression, in the object's frame (m)
    float radius = 0.5f;                 ///< m
    float mass = 20.0f;                  ///< kg
    float wheelDampingRate = 0.25f;      ///< N·m per rad/s
    float suspensionDistance = 0.3f;     ///< travel (m)
    float forceAppPointDistance = 0.0f;  ///< m up from the contact point's rest position
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;
    float motorTorque = 0.0f;                     ///< N·m, + drives forward
    float brakeTorque = 0.0f;                     ///< N·m, ≥ 0
    float steerAngle = 0.0f;                      ///< degrees about the object's up axis, + turns right
    LayerMask layerMask = kDefaultRaycastLayers;  ///< what counts as ground

    // Refuse a bad value with one logged error and keep the old one; true when taken.
    bool SetRadius(float metres);
    bool SetMass(float kg);
    bool SetSuspensionDistance(float metres);
    bool SetMotorTorque(float newtonMetres);
    bool SetBrakeTorque(float newtonMetres);
    bool SetSteerAngle(float degrees);

    float rpm() const;  ///< wheel spin, revolutions per minute, + rolling forward
    // The wheel stops turning and forgets the ground it rolled on, as when the car is lifted
    // and set down elsewhere: the next step finds the ground afresh.
    void StopSpin();
    bool isGrounded() const { return grounded_; }
    // The last step's contact; false (hit untouched) when the wheel was in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Wheel centre after suspension, and its rotation with steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Vector3 WorldCenter() const;                      ///< the position part of GetWorldPose alone
    float sprungMass() const { return sprungMass_; }  ///< kg
    RigidBody* attachedRigidbody() const { return body_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void BeforeWorldStep(float dt) override;

private:
    friend struct detail::WheelGroup;
    struct Settings;
    Settings CurrentSettings() const;  ///< the public fields as they are now
    void Validate();
    void RestoreBadFields();  ///< Validate's pass for a step with a bad value
    void Attach();
    void Detach();
    void Step(float dt);
    Quaternion SteerRotation(const Vector3& up);
    void NoteStepReads();      ///< what the next step reads, for the world to fetch ahead
    bool readsNoted_ = false;  ///< stepReads holds what the step reads on the present body

    Ref<RigidBody> body_;
    detail::WheelGroup* group_ = nullptr;
    std::unique_ptr<Settings> good_;  ///< last values that passed validation
    PhysicsWorld* world_ = nullptr;

    float omega_ = 0.0f;       ///< rad/s
    float spinAngle_ = 0.0f;   ///< degrees
    float extension_ = 0.0f;   ///< m below the top of travel
    float sprungMass_ = 0.0f;  ///< kg
    bool grounded_ = false;
    bool hasStepped_ = false;
    long long stepCount_ = 0;  ///< steps this wheel has been on its body (rounds of the mass split)
    WheelHit hit_;
    detail::TyreStickState stick_;
    std::unique_ptr<detail::WheelCastCache> castCache_;  ///< what the ground probe learnt, kept between steps
    Vector3 localTop_{0.0f};    ///< top of travel in the body's frame, for the mass split
    Vector3 roadNormal_{0.0f};  ///< last face rolled on (world); zero: none since landing
    float lastReach_ = 0.0f;    ///< last step's contact below the top of travel, as the spring took it (m)
    bool hasReach_ = false;     ///< lastReach_ is from the step before, on static ground
    // Sine and cosine of half the steer angle, for the angle they were taken for.
    struct SteerCache {
        float degrees = 0.0f;         ///< degrees
        double sin = 0.0, cos = 1.0;  ///< of half that angle
    } steerCache_;
};

}  // namespace platform
