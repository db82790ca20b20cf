#include "input/camera_exterior.h"

#include "input/camera_hood.h"
#include "input/camera_wheel.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"

using namespace platform;

Kavo_HoodCamera* Kavo_Exterior_Cameras::HoodCamera() {
    if (!_hoodCamera) {
        if (Kavo_CarController* vehicle = CarController())
            _hoodCamera = vehicle->GetComponentInChildren<Kavo_HoodCamera>(true);
    }
    return _hoodCamera.get();
}

Kavo_WheelCamera* Kavo_Exterior_Cameras::WheelCamera() {
    if (!_wheelCamera) {
        if (Kavo_CarController* vehicle = CarController())
            _wheelCamera = vehicle->GetComponentInChildren<Kavo_WheelCamera>(true);
    }
    return _wheelCamera.get();
}

// The vehicle's add-on manager, which will hold this component's slot, is not part of the
// build yet; until it is, the vehicle check of Kavo_VehiclePart is all there is to enabling.

KAVO_REGISTER_COMPONENT(Kavo_Exterior_Cameras) {}
