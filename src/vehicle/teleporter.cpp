/*
 * Turns a solid collider's entry into a transport of its whole vehicle, carried out by the scene
 * manager.
 */
#include "vehicle/teleporter.h"

#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"

void Kavo_Teleporter::OnTriggerEnter(platform::Collider& other) {
    if (other.isTrigger || !spawnPoint) return;
    // The collider may sit on a child object, so the controller is sought upwards.
    auto* vehicle = other.GetComponentInParent<Kavo_CarController>();
    if (!vehicle) return;
    Kavo_SceneManager::Instance()->Transport(vehicle, spawnPoint->position(), spawnPoint->rotation());
}

KAVO_REGISTER_COMPONENT(Kavo_Teleporter) { KAVO_FIELD(spawnPoint); }
