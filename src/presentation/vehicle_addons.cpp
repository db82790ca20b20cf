#include "presentation/vehicle_addons.h"

#include "vehicle/car_controller.h"

namespace presentation {

// The controller mirrors the light switches every frame; its lights slot says whether there
// is a lights part behind them.
std::optional<LightsReadout> ReadLights(Kavo_CarController& car) {
    if (!car.Lights()) return std::nullopt;
    return LightsReadout{car.lowBeamLights, car.indicatorsLeftLights, car.indicatorsRightLights};
}

// No boost add-on exists yet, so every vehicle reads as one without: an empty gauge.
float ReadBoostAmount(Kavo_CarController& /*car*/) { return 0.0f; }

// No recorder add-on exists yet; it will be found through the add-on manager's slot
// (OtherAddonsManager), which reads as empty until that manager lands.
std::optional<RecorderMode> ReadRecorderMode(Kavo_CarController& /*car*/) { return std::nullopt; }

// The add-on manager has no class yet: nothing to register with.
bool RegisterWithAddons(Kavo_CarController& /*car*/, Kavo_Visual_Dashboard& /*dashboard*/) { return false; }

}  // namespace presentation
