#pragma once
// ConfigurableJoint: holds this object's body to another body (or to a fixed point in the
// world) with each of the six degrees of freedom locked, limited or free, and lets go when
// the load on it grows too large. A car's doors, hood and bumpers hang on these.
//
// The joint frame sits at `anchor` on this object. Its x axis is `axis`; its y axis is the
// object's up made square to x (the object's forward when `axis` points up); z = x × y.
// x/y/zMotion move along these axes, angularX/Y/ZMotion turn about them:
//   Locked   held where it was when the joint was made (that pose is the rest pose)
//   Limited  linear: within ±linearLimit.limit of the rest pose (m);
//            angular X: from lowAngularXLimit to highAngularXLimit; Y, Z: ±angularY/ZLimit (°)
//   Free     unconstrained
// An angle is this object's turn relative to the connected body, positive when a positive
// turn about that axis (y toward z about x) takes it there. The angles are read as Euler
// angles X, then Y, then Z, so angular Y should stay within ±90°. A limit's bounciness is
// its restitution; contactDistance is kept with the data but not used: Bullet engages a
// limit once it is reached.
//
// Breaking: after every world step the joint reads the force and torque it applied to this
// body (the torque about the anchor). When the force exceeds breakForce or the torque
// exceeds breakTorque it lets go, every behaviour on the object gets OnJointBreak(force),
// and the joint component is destroyed (at the end of the frame).
//
// The joint needs a RigidBody on its own object. It is made when it is enabled, or at the
// first physics step both bodies are in the world; it lets go when it is disabled or either
// body leaves the world, and is made again (from the poses of that moment) once both are
// back. When the connected body is destroyed the joint stays loose rather than pinning the
// part to the world. Changed fields take effect through Rebuild().

#include <limits>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace platform {

namespace detail {
struct JointState;
}

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

struct SoftJointLimit {
    float limit = 0.0f;            ///< m for the linear limit, degrees for the angular ones
    float bounciness = 0.0f;       ///< restitution at the limit, [0, 1]
    float contactDistance = 0.0f;  ///< kept with the data; not used by the solver
};

class ConfigurableJoint final : public Behaviour, private PhysicsStepHook {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Ref<RigidBody> connectedBody;    ///< nullptr: a fixed point in the world
    Vector3 anchor{0.0f};            ///< in this object's frame (m)
    Vector3 axis{1.0f, 0.0f, 0.0f};  ///< the joint's x axis, in this object's frame

    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;

    SoftJointLimit linearLimit;        ///< m, the same on every limited linear axis
    SoftJointLimit lowAngularXLimit;   ///< degrees, usually negative
    SoftJointLimit highAngularXLimit;  ///< degrees
    SoftJointLimit angularYLimit;      ///< ± degrees
    SoftJointLimit angularZLimit;      ///< ± degrees

    float breakForce = std::numeric_limits<float>::infinity();   ///< N
    float breakTorque = std::numeric_limits<float>::infinity();  ///< N·m

    // Makes the joint again from the current fields and poses.
    void Rebuild();

    // Whether the joint holds its bodies right now.
    bool isConnected() const;
    // What the joint applied to this object's body in the last step, in world space: the
    // force (N) and the torque about the anchor (N·m). Zero while not connected.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BeforeWorldStep(float dt) override;
    void AfterWorldStep(float dt) override;
    void TryCreate();
    void Release();
    void Break(float force);

    std::unique_ptr<detail::JointState> state_;
};

}  // namespace platform
