#pragma once
// Kavo: the kit's one-call public API (all static).

#include "platform/math/types.h"
#include "vehicle/settings.h"

class Kavo_CarController;
namespace platform {
class Prefab;
}

struct Kavo {
    // Creates a copy of the vehicle template at the pose, activates it, sets canControl,
    // registers it as the player's vehicle when asked and starts or kills its engine.
    static Kavo_CarController* SpawnOrvi(const platform::Prefab& vehicleTemplate,
                                         const platform::Vector3& position,
                                         const platform::Quaternion& rotation, bool registerAsPlayerVehicle,
                                         bool isControllable, bool isEngineRunning);
    static void RegisterPlayerVehicle(Kavo_CarController* vehicle);
    static void RegisterPlayerVehicle(Kavo_CarController* vehicle, bool isControllable);
    static void RegisterPlayerVehicle(Kavo_CarController* vehicle, bool isControllable, bool engineState);
    static void DeRegisterPlayerVehicle();
    static void SetControl(Kavo_CarController* vehicle, bool isControllable);
    static void SetEngine(Kavo_CarController* vehicle, bool engineState);
    static void SetMobileController(MobileController mobileController);
    static void SetAutomaticGear(Kavo_CarController* vehicle, bool state);
    static void SetBehavior(int behaviorIndex);
    static void ChangeCamera();
    static void Transport(const platform::Vector3& position, const platform::Quaternion& rotation);
    static void Transport(Kavo_CarController* vehicle, const platform::Vector3& position,
                          const platform::Quaternion& rotation);
};
