#pragma once
// CockpitSteering: a steering wheel of the game's own cockpit, as the mobile inputs see it.
// The game's wheel (src/game) derives from it; Kavo_MobileInputs holds one through its
// `direksiyon` reference and adds its value to the mobile steering each frame, without
// knowing anything else about the game.

#include "platform/core/behaviour.h"

class CockpitSteering : public platform::Behaviour {
public:
    float steeringInput = 0.0f;  ///< the wheel's steering value, [−1, 1]
};
