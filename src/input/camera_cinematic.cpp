#include "input/camera_cinematic.h"

#include "input/camera.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"

using namespace platform;

namespace {

constexpr float kTurnRate = 3.0f;   // 1/s: share of the turn toward the car made per second
constexpr float kDistance = 10.0f;  // m in front of the car

}  // namespace

// The pivot is made when the rig is created rather than at its first frame: the camera rig
// may parent itself to it in the same frame the scene singleton is created.
void Kavo_CinematicCamera::Awake() {
    if (pivot) return;
    SceneObject* p = scene().CreateObject("Pivot", &transform());
    p->transform().SetLocalPosition(kVectorZero);
    p->transform().SetLocalRotation(kQuaternionIdentity);
    pivot = p;
}

void Kavo_CinematicCamera::Update() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    auto* rig = registry ? dynamic_cast<Kavo_Camera*>(registry->activePlayerCamera.get()) : nullptr;
    Kavo_CarController* vehicle = rig ? rig->cameraTarget.playerVehicle.get() : nullptr;
    if (!vehicle) return;
    const Vector3 own = transform().eulerAngles();
    const Quaternion facing = Euler(own.x, vehicle->transform().eulerAngles().y + 180.0f, own.z);
    transform().SetRotation(Slerp(transform().rotation(), facing, Time::deltaTime * kTurnRate));
    targetPosition = vehicle->transform().position() - transform().forward() * kDistance;
    transform().SetPosition(targetPosition);
}

void Kavo_FOVForCinematicCamera::Awake() {
    cinematicCamera_ = GetComponentInParent<Kavo_CinematicCamera>(true);
}

void Kavo_FOVForCinematicCamera::Update() {
    if (Kavo_CinematicCamera* cinematic = cinematicCamera_.get()) cinematic->targetFOV = FOV;
}

KAVO_REGISTER_COMPONENT(Kavo_CinematicCamera) {
    KAVO_FIELD(pivot);
    KAVO_FIELD(targetFOV);
}

KAVO_REGISTER_COMPONENT(Kavo_FOVForCinematicCamera) {
    KAVO_FIELD(FOV);
}
