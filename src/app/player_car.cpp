/*
 * Makes the player's car from its prefab and returns the controller on its root object, or null
 * with one error line. The in-car wheel is set up last, once the controller is known to exist.
 */
#include "app/player_car.h"

#include "app/cockpit_mode.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/scene_object.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

Kavo_CarController* SpawnPlayerCar(const Vector3& position, const Quaternion& rotation, std::string& error) {
    const std::string label =
        std::string("the player car '") + kPlayerCarPrefab + "' (prefabs/" + kPlayerCarPrefab + ".json)";
    // The loader's own error line is the one reported, so it is not also logged.
    std::shared_ptr<const Prefab> prefab;
    SceneObject* car = nullptr;
    {
        // The capture lives only as long as this block, so its last entry must be copied into the
        // error before leaving; later log lines go their usual way.
        LogCapture quiet;
        prefab = Prefab::Load(kPlayerCarPrefab);
        car = prefab ? Instantiate(*prefab, position, rotation) : nullptr;
        if (!car) {
            error = label + " could not be made" +
                    (quiet.entries().empty() ? std::string() : ": " + quiet.entries().back().message);
            return nullptr;
        }
    }
    auto* controller = car->GetComponent<Kavo_CarController>();
    if (!controller) {
        error = label + " has no Kavo_CarController on its root object";
        return nullptr;
    }
    TurnInCarWheel(*controller);
    return controller;
}

}  // namespace app
