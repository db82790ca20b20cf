/*
 * Ties the hood view's anchor to the vehicle's physics: Awake completes a joint left unconnected
 * or takes joint and body away, and FixShake starts the interpolation routine that the wheel
 * anchor uses too.
 */
#include "input/camera_hood.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/car_controller.h"

using namespace platform;

Routine Kavo_FixShakeRoutine(Ref<RigidBody> body) {
    co_await NextPhysicsStep{};
    // The body may be destroyed while the routine waits, so the reference is resolved anew after
    // each step.
    if (RigidBody* b = body.get()) b->interpolation = RigidbodyInterpolation::None;
    co_await NextPhysicsStep{};
    if (RigidBody* b = body.get()) b->interpolation = RigidbodyInterpolation::Interpolate;
}

void Kavo_HoodCamera::Awake() {
    ConfigurableJoint* joint = GetComponent<ConfigurableJoint>();
    if (!joint || joint->connectedBody) return;
    Kavo_CarController* vehicle = GetComponentInParent<Kavo_CarController>(true);
    RigidBody* vehicleBody = vehicle ? vehicle->GetComponent<RigidBody>() : nullptr;
    if (vehicleBody) {
        joint->connectedBody = vehicleBody;
        joint->Rebuild();
        return;
    }
    Log::Error("Hood camera of the ", transform().root()->gameObject().name,
               " has configurable joint with no connected body! Disabling rigid and joint of the camera.");
    // Reached with an unconnected joint and no vehicle body to hold it; the joint goes before the
    // body it acts on.
    scene().Destroy(*joint);
    if (RigidBody* body = GetComponent<RigidBody>()) scene().Destroy(*body);
}

void Kavo_HoodCamera::FixShake() {
    RigidBody* body = GetComponent<RigidBody>();
    if (body && gameObject().activeInHierarchy()) StartCoroutine(Kavo_FixShakeRoutine(body));
}

KAVO_REGISTER_COMPONENT(Kavo_HoodCamera) {}
