/*
 * Finds the followed vehicle's hood and wheel anchors, searching again while a cached one is
 * empty, and measures how large a vehicle is drawn, a size from which the rig fits its chase
 * distance and height.
 */
#include "input/camera_target.h"

#include <algorithm>

#include "input/camera_hood.h"
#include "input/camera_wheel.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/car_controller.h"

using namespace platform;

Kavo_HoodCamera* CameraTarget::HoodCamera() {
    if (!_hoodCamera) {
        if (Kavo_CarController* vehicle = playerVehicle.get())
            _hoodCamera = vehicle->GetComponentInChildren<Kavo_HoodCamera>(true);
    }
    return _hoodCamera.get();
}

Kavo_WheelCamera* CameraTarget::WheelCamera() {
    if (!_wheelCamera) {
        if (Kavo_CarController* vehicle = playerVehicle.get())
            _wheelCamera = vehicle->GetComponentInChildren<Kavo_WheelCamera>(true);
    }
    return _wheelCamera.get();
}

float CameraTargetSize(const Transform& root) {
    bool any = false;
    Vector3 lo{0.0f}, hi{0.0f};
    for (const MeshRenderer* renderer : root.gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        if (!renderer->mesh) continue;
        const Bounds b = renderer->worldBounds();
        // The first box seeds both corners; starting from zero would stretch the result to the
        // world origin. Corners (−1, 0, −2) and (1, 1.5, 2.5) give 2.25.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (!any) return 0.0f;
    const Vector3 extents = (hi - lo) * 0.5f;
    return std::max({extents.x, extents.y, extents.z});
}
