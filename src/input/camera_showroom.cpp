/*
 * Orbits a menu camera around its target: drags and the automatic turn both change the orbit
 * angles, and LateUpdate turns these into a pose at the given distance, eased or at once. Without
 * a target the component disables itself.
 */
#include "input/camera_showroom.h"

#include "input/input_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"

using namespace platform;

namespace {

constexpr float kDragScale = 0.02f;   // degrees per pixel per unit of dragSpeed
constexpr float kSmoothRate = 10.0f;  // 1/s

}  // namespace

void Kavo_ShowroomCamera::Update() { Kavo_InputManager::Instance(); }

void Kavo_ShowroomCamera::OnDrag(const Vector2& pointerDelta) {
    // 100 pixels at the default dragSpeed turn the view 100 × 10 × 0.02 = 20 degrees.
    orbitX += pointerDelta.x * dragSpeed * kDragScale;
    orbitY -= pointerDelta.y * dragSpeed * kDragScale;
}

void Kavo_ShowroomCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) {
        Log::Warning("Camera target not found!");
        enabled = false;
        return;
    }
    if (orbitingNow) orbitX += Time::deltaTime * orbitSpeed;
    if (orbitY < -360.0f) orbitY += 360.0f;
    if (orbitY > 360.0f) orbitY -= 360.0f;
    // A drag may leave the pitch out of range until this clamp.
    orbitY = Clamp(orbitY, minY, maxY);

    const Quaternion r = Euler(orbitY, orbitX, 0.0f);
    const Vector3 p = t->position() + r * Vector3(0.0f, 0.0f, -distance);
    if (smooth) {
        // Unscaled time keeps the easing going while game time is stopped; the automatic turn
        // above stops with it.
        const float step = Time::unscaledDeltaTime * kSmoothRate;
        transform().SetRotation(Slerp(transform().rotation(), r, step));
        transform().SetPosition(Lerp(transform().position(), p, Clamp01(step)));
    } else {
        transform().SetPositionAndRotation(p, r);
    }
}

KAVO_REGISTER_COMPONENT(Kavo_ShowroomCamera) {
    KAVO_FIELD(target);
    KAVO_FIELD_RANGE(distance, 0, platform::kNoLimit);
    KAVO_FIELD(orbitingNow);
    KAVO_FIELD(orbitSpeed);
    KAVO_FIELD(smooth);
    KAVO_FIELD(minY);
    KAVO_FIELD(maxY);
    KAVO_FIELD(dragSpeed);
    KAVO_FIELD(orbitX);
    KAVO_FIELD(orbitY);
}
