#pragma once
// Kavo_Exterior_Cameras: on a vehicle, the holder of its hood and wheel view anchors. It
// disables itself when no vehicle is found above it.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class Kavo_CarController;
class Kavo_HoodCamera;
class Kavo_WheelCamera;

class Kavo_Exterior_Cameras final : public platform::Behaviour {
public:
    Kavo_CarController* CarController();
    // The anchors among the vehicle's descendants, found on first use.
    Kavo_HoodCamera* HoodCamera();
    Kavo_WheelCamera* WheelCamera();

    void OnEnable() override;

private:
    platform::Ref<Kavo_CarController> _carController;
    platform::Ref<Kavo_HoodCamera> _hoodCamera;
    platform::Ref<Kavo_WheelCamera> _wheelCamera;
};
