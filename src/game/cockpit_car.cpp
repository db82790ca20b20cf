#include "game/cockpit_car.h"

#include "input/vehicle_input.h"
#include "platform/core/ref.h"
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

// Several cockpit parts ask for the same car's inputs every frame; a search of the car's parts
// each time costs more than their own work. The one found is kept while it lives and still
// sits on that car, and is searched for again otherwise.
Kavo_Input* CockpitInputs(Kavo_CarController& car) {
    static platform::Ref<Kavo_CarController> knownCar;
    static platform::Ref<Kavo_Input> knownInputs;
    if (Kavo_Input* known = knownInputs.get();
        known && knownCar.get() == &car && known->transform().IsChildOf(car.transform()))
        return known;
    Kavo_Input* found = car.GetComponentInChildren<Kavo_Input>(true);
    knownCar = &car;
    knownInputs = found;
    return found;
}

}  // namespace game
