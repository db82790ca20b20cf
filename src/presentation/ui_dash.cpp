/*
 * Awake finds the gauge's camera, stores the needle's rest angle and gives the camera a texture if
 * it lacks one. LateUpdate then sets the needle from that stored angle and the current RPM, not
 * from the previous frame's angle, so errors cannot build up. Without a camera or player vehicle,
 * needle and camera stay as they are.
 */
#include "presentation/ui_dash.h"

#include <algorithm>
#include <memory>

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"

using namespace platform;

void Kavo_UI_Dash::Awake() {
    dashCamera = GetComponentInChildren<Camera>(true);
    if (SceneObject* object = needle.get()) startingAngle = object->transform().localEulerAngles().z;
    Camera* camera = dashCamera.get();
    if (camera && !camera->targetTexture) {
        camera->targetTexture = std::make_shared<RenderTexture>(kTextureSize, kTextureSize);
        // Texture cameras draw first; the cameras that show the texture come after.
        camera->depth = std::min(camera->depth, -1.0f);
    }
}

void Kavo_UI_Dash::LateUpdate() {
    Camera* camera = dashCamera.get();
    if (!camera) return;
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    const Kavo_CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
    if (!car) return;

    if (SceneObject* object = needle.get()) {
        const Vector3 angles = object->transform().localEulerAngles();
        // With startingAngle 120 and a multiplier of 0.02, 3000 RPM gives 120 - 60 = 60 degrees.
        object->transform().SetLocalEulerAngles(
            {angles.x, angles.y, startingAngle - needleRotationMultiplier * car->engineRPM});
    }
    const Vector3 view = camera->transform().eulerAngles();
    camera->transform().SetEulerAngles({view.x, view.y, 0.0f});
}

KAVO_REGISTER_COMPONENT(Kavo_UI_Dash) {
    KAVO_FIELD(needle);
    KAVO_FIELD(needleRotationMultiplier);
}
