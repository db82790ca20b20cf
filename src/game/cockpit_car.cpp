#include "game/cockpit_car.h"

#include "input/vehicle_input.h"
#include "platform/core/scene.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"

namespace game {

Kavo_CarController* CockpitCar() {
    // Without a scene the registry cannot exist (and asking for it would log an error).
    if (!platform::Scene::Active()) return nullptr;
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    return registry ? registry->activePlayerVehicle.get() : nullptr;
}

Kavo_Input* CockpitInputs(Kavo_CarController& car) { return car.GetComponentInChildren<Kavo_Input>(true); }

}  // namespace game
