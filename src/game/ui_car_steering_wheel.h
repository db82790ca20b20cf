#pragma once
// UICarSteeringWheel: turns the steering wheel model inside the car with the active vehicle's
// steering input: every frame its own local rotation is steerInput × maxAngle degrees about
// its local z axis (the column), x and y rotation 0.

#include "platform/core/behaviour.h"

class UICarSteeringWheel final : public platform::Behaviour {
public:
    float maxAngle = 270.0f;  ///< model rotation at full steering input, degrees

    void Update() override;
};
