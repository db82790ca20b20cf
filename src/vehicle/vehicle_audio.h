#pragma once
// Kavo_VehicleAudio: what the vehicle knows of its sound component (Kavo_Audio, in
// src/presentation), the way Kavo_VehicleLights stands for the lamps.
//
// The sound writes itself into the controller's Audio slot when it is enabled (the slot also
// finds it among the vehicle's children during the look-up window). The controller hands it
// the first contact of each collision, and a wheel's going flat or being pumped up again;
// everything else the sound reads from the controller's mirrored state.

#include "platform/core/behaviour.h"

namespace platform {
class Collision;
}

class Kavo_VehicleAudio : public platform::Behaviour {
public:
    // The first contact of a collision of the vehicle's body: one crash sound, louder the
    // harder the hit.
    virtual void OnCollision(const platform::Collision& collision) = 0;
    // A tyre went flat / was reinflated: one hiss each.
    virtual void DeflateWheel() = 0;
    virtual void InflateWheel() = 0;
};
