/*
 * Forwards one-line calls to the scene registry, the settings or a vehicle and keeps no state of
 * its own. Calls that concern the player's vehicle, the camera or a transport go through the
 * registry's Instance(), which creates the registry if there is none yet. Calls on a given vehicle
 * write to it directly and ignore a null one. Spawning combines both: it sets up the new vehicle
 * first and then registers it.
 */
#include "vehicle/kavo_api.h"

#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"

using namespace platform;

// Returns nullptr when the template cannot be instantiated or its root carries no controller. The
// engine is started or killed explicitly in both cases, so the state the template came with does
// not decide the result.
Kavo_CarController* Kavo::SpawnOrvi(const Prefab& vehicleTemplate, const Vector3& position,
                                    const Quaternion& rotation, bool registerAsPlayerVehicle,
                                    bool isControllable, bool isEngineRunning) {
    SceneObject* object = Instantiate(vehicleTemplate, position, rotation);
    if (!object) return nullptr;
    object->SetActive(true);
    auto* vehicle = object->GetComponent<Kavo_CarController>();
    if (!vehicle) {
        Log::Error("SpawnOrvi: '", vehicleTemplate.name, "' has no Kavo_CarController on its root");
        return nullptr;
    }
    vehicle->canControl = isControllable;
    // The one-argument overload leaves canControl alone, so the value set just above stands.
    if (registerAsPlayerVehicle) Kavo_SceneManager::Instance()->RegisterPlayer(vehicle);
    if (isEngineRunning) {
        vehicle->StartEngine();
    } else {
        vehicle->KillEngine();
    }
    return vehicle;
}

void Kavo::RegisterPlayerVehicle(Kavo_CarController* vehicle) {
    Kavo_SceneManager::Instance()->RegisterPlayer(vehicle);
}
void Kavo::RegisterPlayerVehicle(Kavo_CarController* vehicle, bool isControllable) {
    Kavo_SceneManager::Instance()->RegisterPlayer(vehicle, isControllable);
}
void Kavo::RegisterPlayerVehicle(Kavo_CarController* vehicle, bool isControllable, bool engineState) {
    Kavo_SceneManager::Instance()->RegisterPlayer(vehicle, isControllable, engineState);
}
void Kavo::DeRegisterPlayerVehicle() { Kavo_SceneManager::Instance()->DeRegisterPlayer(); }

void Kavo::SetControl(Kavo_CarController* vehicle, bool isControllable) {
    if (vehicle) vehicle->canControl = isControllable;
}

void Kavo::SetEngine(Kavo_CarController* vehicle, bool engineState) {
    if (vehicle) vehicle->SetEngine(engineState);
}

void Kavo::SetMobileController(MobileController mobileController) {
    // The choice is written to the shared settings object, so it applies to the whole program and
    // not to one vehicle.
    if (Kavo_Settings* settings = Kavo_Settings::Instance()) settings->mobileController = mobileController;
    Log::Info("Mobile Controller has been changed to ", MobileControllerName(mobileController));
}

void Kavo::SetAutomaticGear(Kavo_CarController* vehicle, bool state) {
    if (!vehicle) return;
    // A vehicle without a gearbox is left as it is. The gearbox reads the flag when it decides on
    // a shift, so no shift is started here.
    if (Kavo_Gearbox* gearbox = vehicle->Gearbox()) gearbox->automaticTransmission = state;
}

void Kavo::SetBehavior(int behaviorIndex) {
    // SetBehavior is static in the registry, so this call does not create one.
    Kavo_SceneManager::SetBehavior(behaviorIndex);
    Log::Info("Behavior has been changed to ", behaviorIndex);
}

void Kavo::ChangeCamera() { Kavo_SceneManager::Instance()->ChangeCamera(); }

void Kavo::Transport(const Vector3& position, const Quaternion& rotation) {
    Kavo_SceneManager::Instance()->Transport(position, rotation);
}

void Kavo::Transport(Kavo_CarController* vehicle, const Vector3& position, const Quaternion& rotation) {
    Kavo_SceneManager::Instance()->Transport(vehicle, position, rotation);
}
