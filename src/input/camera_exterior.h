#pragma once
// Kavo_Exterior_Cameras: on a vehicle, the holder of its hood and wheel view anchors. It
// disables itself when no vehicle is found above it (Kavo_VehiclePart).

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/vehicle_part.h"

class Kavo_HoodCamera;
class Kavo_WheelCamera;

class Kavo_Exterior_Cameras final : public Kavo_VehiclePart<Kavo_Exterior_Cameras> {
public:
    // The anchors among the vehicle's descendants, found on first use.
    Kavo_HoodCamera* HoodCamera();
    Kavo_WheelCamera* WheelCamera();

private:
    platform::Ref<Kavo_HoodCamera> _hoodCamera;
    platform::Ref<Kavo_WheelCamera> _wheelCamera;
};
