/*
 * Gives the wheel model inside the car its steering component, and instantiates the cockpit prefab
 * into a scene, folding a failure of either load step into one error line.
 */
#include "app/cockpit_mode.h"

#include "game/ui_car_steering_wheel.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

void TurnInCarWheel(Kavo_CarController& car) {
    Transform* rim = car.transform().Find("Look/SteeringColumn/SteeringWheel");
    // The component check lets this run twice on one car without adding a second component.
    if (rim && !rim->gameObject().GetComponent<UICarSteeringWheel>())
        rim->gameObject().AddComponent<UICarSteeringWheel>();
}

bool ShowCockpit(Scene& scene, std::string& error) {
    const std::string label =
        std::string("the cockpit screen '") + kCockpitPrefab + "' (prefabs/" + kCockpitPrefab + ".json)";
    // Must exist before the load, because its last entry may be the only reason available when no
    // prefab comes back.
    LogCapture quiet;  // the loader's own line goes into the one error line
    std::shared_ptr<const Prefab> prefab = Prefab::Load(kCockpitPrefab);
    const LoadResult made =
        prefab ? SceneLoader::Instantiate(scene, *prefab, nullptr, nullptr, nullptr) : LoadResult{};
    if (!prefab || !made.ok) {
        // The instantiation error wins, then the last captured log message, then a plain "not
        // found".
        const std::string why = !made.error.empty()        ? made.error
                                : !quiet.entries().empty() ? quiet.entries().back().message
                                                           : std::string("not found");
        error = label + " could not be made: " + why;
        return false;
    }
    return true;
}

}  // namespace app
