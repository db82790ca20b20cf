#include "presentation/vehicle_addons.h"

#include "vehicle/car_controller.h"
#include "vehicle/vehicle_lights.h"

namespace presentation {

// Straight from the light manager, so the dashboard shows a switch in the frame it changes
// (the controller's mirror of it may run later in the frame).
std::optional<LightsReadout> ReadLights(Kavo_CarController& car) {
    const Kavo_VehicleLights* lights = car.Lights();
    if (!lights) return std::nullopt;
    return LightsReadout{lights->lowBeamHeadlights, lights->indicatorsLeft, lights->indicatorsRight};
}

// No boost add-on exists yet, so every vehicle reads as one without: an empty gauge.
float ReadBoostAmount(Kavo_CarController& /*car*/) { return 0.0f; }

// No recorder add-on exists yet; it will be found through the add-on manager's slot
// (OtherAddonsManager), which reads as empty until that manager lands.
std::optional<RecorderMode> ReadRecorderMode(Kavo_CarController& /*car*/) { return std::nullopt; }

// The add-on manager has no class yet: nothing to register with.
bool RegisterWithAddons(Kavo_CarController& /*car*/, Kavo_Visual_Dashboard& /*dashboard*/) { return false; }

}  // namespace presentation
