#include "world/world_bounds.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

bool WorldBounds::IsOutside(const Vector3& p) const {
    const Vector3 centre = transform().position();
    // Written so that NaN compares as outside.
    const bool inside =
        p.y >= floorHeight && std::abs(p.x - centre.x) <= halfSizeX && std::abs(p.z - centre.z) <= halfSizeZ;
    return !inside;
}

const WorldBounds::RecoveryPoint* WorldBounds::Nearest(const Vector3& p) const {
    const RecoveryPoint* best = nullptr;
    float bestDistance = 0.0f;
    for (const RecoveryPoint& point : recoveryPoints) {
        const float dx = point.position.x - p.x, dz = point.position.z - p.z;
        const float d = dx * dx + dz * dz;
        if (!best || d < bestDistance) {
            best = &point;
            bestDistance = d;
        }
    }
    return best;
}

void WorldBounds::FixedUpdate() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    if (!registry) return;
    // Transport does not change the registry's list, so iterating it here is safe.
    for (Kavo_CarController* vehicle : registry->allVehicles) {
        // The registry serves the active scene; a guard keeps to the vehicles of its own.
        if (!vehicle || &vehicle->gameObject().scene() != &gameObject().scene()) continue;
        RigidBody* body = vehicle->Rigid();
        const Vector3 at = body ? body->position() : vehicle->transform().position();
        if (IsOutside(at)) PutBack(*vehicle, at);
    }
}

void WorldBounds::PutBack(Kavo_CarController& vehicle, const Vector3& position) {
    // A non-finite position has no nearest point: the first one serves.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    const RecoveryPoint* point =
        finite ? Nearest(position) : (recoveryPoints.empty() ? nullptr : &recoveryPoints[0]);
    RecoveryPoint fallback;
    if (!point) {
        // Nowhere to go: the centre of the world, a little above it.
        fallback.position = transform().position() + Vector3(0.0f, 0.6f, 0.0f);
        point = &fallback;
    }
    Log::Info("WorldBounds: '", vehicle.gameObject().name, "' left the world at (", position.x, ", ",
              position.y, ", ", position.z, "); put back at (", point->position.x, ", ", point->position.z,
              ")");
    Kavo_SceneManager::Instance()->Transport(&vehicle, point->position, point->rotation);
    // At rest means the wheels too: a wheel still spinning from the fall or the drive-off
    // would launch or drag the car the moment it touched the road.
    for (const Ref<Kavo_WheelCollider>& wheel : vehicle.AllWheelColliders()) {
        if (!wheel) continue;
        if (WheelCollider* physics = wheel->WheelCollider()) physics->StopSpin();
        wheel->wheelSlipAmountForward = wheel->wheelSlipAmountSideways = wheel->totalSlip = 0.0f;
    }
    ++recoveries_;
}

KAVO_REGISTER_COMPONENT(WorldBounds) {
    KAVO_FIELD_RANGE(floorHeight, -1.0e5, 1.0e5);
    KAVO_FIELD_ABOVE(halfSizeX, 0, 1.0e6);
    KAVO_FIELD_ABOVE(halfSizeZ, 0, 1.0e6);
}
