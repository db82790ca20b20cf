#pragma once
// Kavo_AeroDynamics: places the body's centre of mass, presses the car down in proportion
// to its speed, and puts a car that lies overturned at a standstill back on its wheels.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/vehicle_part.h"

class Kavo_AeroDynamics final : public Kavo_VehiclePart<Kavo_AeroDynamics> {
public:
    platform::Ref<platform::Transform> COM;  ///< marker whose position becomes the centre of mass
    float downForce = 10.0f;                 ///< N per km/h of speed
    bool autoReset = true;                   ///< put an overturned car back upright
    float autoResetTime = 3.0f;              ///< s a car must lie overturned before the reset
    float autoResetTimer = 0.0f;             ///< s overturned so far

    void Awake() override;
    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void FixedUpdate() override;
    // Authoring aid: replaces any "COM" child by a new one at (0, −0.25, 0).
    void CreateCOM();
};
