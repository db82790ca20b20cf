#pragma once
// Kavo_PlayerCamera: what the scene registry knows of the vehicle camera (src/input).
//
// The camera announces itself with OnKavoCameraSpawned and finds its own target: the
// registry's active player vehicle when it is enabled, and again on every OnVehicleChanged.
// The registry only calls it back for its own operations: releasing the player vehicle
// (RemoveTarget) and switching the view (ChangeCamera).

#include "platform/core/behaviour.h"

class Kavo_PlayerCamera : public platform::Behaviour {
public:
    // Lets go of the vehicle it follows.
    virtual void RemoveTarget() = 0;
    // Advances to the next available view.
    virtual void ChangeCamera() = 0;
};
