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
    if (vehicle) Follow(*vehicle, Time::deltaTime * kTurnRate);
}

void Kavo_CinematicCamera::PlaceAt(const Kavo_CarController& vehicle) { Follow(vehicle, 1.0f); }

void Kavo_CinematicCamera::Follow(const Kavo_CarController& vehicle, float turn) {
    const Vector3 own = transform().eulerAngles();
    const Quaternion facing = Euler(own.x, vehicle.transform().eulerAngles().y + 180.0f, own.z);
    transform().SetRotation(turn >= 1.0f ? facing : Slerp(transform().rotation(), facing, turn));
    targetPosition = vehicle.transform().position() - transform().forward() * kDistance;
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
    KAVO_FIELD_WITHIN(targetFOV, 0, 180);
}

KAVO_REGISTER_COMPONENT(Kavo_FOVForCinematicCamera) { KAVO_FIELD_WITHIN(FOV, 0, 180); }
