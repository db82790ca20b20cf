#pragma once
// Kavo_VehicleLights: what the vehicle knows of its light manager (Kavo_Lights, in
// src/presentation), the way Kavo_PlayerCamera stands for the camera.
//
// The manager writes itself into the controller's Lights slot when it is enabled (the slot
// also finds it among the vehicle's children during the look-up window). The five switches
// are plain fields: the vehicle input toggles them on the light events, the game's light
// panel writes them, and the controller mirrors them once per frame. The damage reaches the
// lamps through the two operations below without knowing what a lamp is.

#include "platform/core/behaviour.h"

class Kavo_VehicleLights : public platform::Behaviour {
public:
    bool lowBeamHeadlights = false;   ///< switch: low beams (also the tail lamps)
    bool highBeamHeadlights = false;  ///< switch: high beams
    bool indicatorsLeft = false;      ///< switch: left turn indicator
    bool indicatorsRight = false;     ///< switch: right turn indicator
    bool indicatorsAll = false;       ///< switch: hazard lights (both sides)

    // A collision impulse, already scaled by the damage's light factor, for every lamp.
    virtual void OnCollision(float impulse) = 0;
    // Every lamp back to working at full strength.
    virtual void OnRepair() = 0;
};
