/*
 * Starts the hood anchor's shake routine on the wheel anchor's own body, if it has one and is
 * active.
 */
#include "input/camera_wheel.h"

#include "input/camera_hood.h"
#include "platform/core/type_registry.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

void Kavo_WheelCamera::FixShake() {
    RigidBody* body = GetComponent<RigidBody>();
    if (body && gameObject().activeInHierarchy()) StartCoroutine(Kavo_FixShakeRoutine(body));
}

KAVO_REGISTER_COMPONENT(Kavo_WheelCamera) {}
