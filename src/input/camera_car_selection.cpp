/*
 * Reads yaw and pitch from the starting rotation, then advances the yaw in every late step that
 * has a target.
 */
#include "input/camera_car_selection.h"

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

using namespace platform;

void Kavo_CameraCarSelection::Start() {
    const Vector3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
}

void Kavo_CameraCarSelection::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    x += speed * 0.5f * Time::deltaTime;
    const Quaternion r = Euler(y, x, 0.0f);
    // The offset is turned by the same rotation the camera takes, so the target stays straight
    // ahead.
    transform().SetPositionAndRotation(t->position() + r * Vector3(0.0f, 0.0f, -distance), r);
}

KAVO_REGISTER_COMPONENT(Kavo_CameraCarSelection) {
    KAVO_FIELD(target);
    KAVO_FIELD_RANGE(distance, 0, platform::kNoLimit);
    KAVO_FIELD(speed);
}
