/*
 * Keeps a roadside viewpoint trained on the active rig's vehicle. While canTrackNow is set, each
 * late step measures the distance, hands the rig a field of view that narrows with it, drifts,
 * turns toward a point ahead of the car and, past maxDistance, calls ChangePosition for a new
 * spot. Both methods reach the vehicle through the scene manager and do nothing without one.
 */
#include "input/camera_fixed.h"

#include <cmath>
#include <random>

#include "input/camera.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"

using namespace platform;

namespace {

constexpr float kCloseFieldOfView = 70.0f;    // degrees while the car is within a tenth of maxDistance
constexpr float kMaxSideAngle = 15.0f;        // degrees off the car's heading for a new spot
constexpr float kStepIn = 5.0f;               // m from an obstacle toward the car
constexpr float kLeadPerKmh = 0.05f;          // the view aims 0.05 m ahead of the car per km/h
constexpr float kDriftPerKmh = 1.0f / 50.0f;  // m/s of drift per km/h of the car's speed

Kavo_CarController* TrackedVehicle() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    auto* rig = registry ? dynamic_cast<Kavo_Camera*>(registry->activePlayerCamera.get()) : nullptr;
    return rig ? rig->cameraTarget.playerVehicle.get() : nullptr;
}

// The angles come from a fixed seed so that a headless run repeats itself.
float RandomSideAngle() {
    static std::minstd_rand engine(12345u);
    std::uniform_real_distribution<float> angle(-kMaxSideAngle, kMaxSideAngle);
    return angle(engine);
}

}  // namespace

void Kavo_FixedCamera::LateUpdate() {
    if (!canTrackNow) return;
    Kavo_CarController* vehicle = TrackedVehicle();
    if (!vehicle) return;
    // Needs no null test: TrackedVehicle has just come through this same manager and camera.
    auto* rig = dynamic_cast<Kavo_Camera*>(Kavo_SceneManager::Instance()->activePlayerCamera.get());
    const Transform& car = vehicle->transform();
    const float speed = std::abs(vehicle->speed);

    distance = glm::distance(transform().position(), car.position());
    const float near = distance <= maxDistance / 10.0f ? kCloseFieldOfView : maximumFOV;
    // Narrowest from two thirds of maxDistance on. With the defaults, 20 m gives 20 × 1.5 / 50 =
    // 0.6 and 60 − 40 × 0.6 = 36 degrees.
    rig->targetFieldOfView = near + (minimumFOV - near) * Clamp01(distance * 1.5f / maxDistance);

    targetPosition = car.position() + car.forward() * speed * kLeadPerKmh;
    transform().Translate(-car.forward() * speed * kDriftPerKmh * Time::deltaTime, Space::Self);
    // Turned after the drift, or the aim would be off by this frame's movement.
    transform().LookAt(targetPosition);

    if (distance > maxDistance) ChangePosition();
}

void Kavo_FixedCamera::ChangePosition() {
    if (!canTrackNow) return;
    Kavo_CarController* vehicle = TrackedVehicle();
    if (!vehicle) return;
    const Transform& car = vehicle->transform();

    const float a = RandomSideAngle();
    const Vector3 d = AngleAxis(a, car.up()) * car.forward();
    RaycastHit hit;
    const bool blocked = PhysicsWorld::Of(scene()).Raycast(
        car.position(), d, hit, maxDistance, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore,
        vehicle->GetComponent<RigidBody>());
    const Transform* hitTransform = blocked ? hit.transform() : nullptr;
    // A trigger or a part of the car itself does not count as an obstacle; the spot is then chosen
    // as on a clear line.
    if (blocked && hit.collider && !hit.collider->isTrigger &&
        !(hitTransform && hitTransform->IsChildOf(car))) {
        transform().SetPosition(hit.point);
        // The angle doubles as a height in metres: −8 gives 0.5, 12 gives 5. Looking at the car
        // first makes the step along the view's own z lead toward it.
        transform().LookAt(car.position() + Vector3(0.0f, Clamp(a, 0.5f, 5.0f), 0.0f));
        transform().Translate(Vector3(0.0f, 0.0f, kStepIn), Space::Self);
        return;
    }
    // 0.9 × 50 = 45 m stays inside maxDistance, so a jump does not set off the next one.
    transform().SetPosition(car.position() + Vector3(0.0f, Clamp(a, 0.0f, 5.0f), 0.0f) +
                            d * (maxDistance * 0.9f));
}

KAVO_REGISTER_COMPONENT(Kavo_FixedCamera) {
    KAVO_FIELD_RANGE(maxDistance, 0, platform::kNoLimit);
    KAVO_FIELD_WITHIN(minimumFOV, 0, 180);
    KAVO_FIELD_WITHIN(maximumFOV, 0, 180);
}
