#pragma once
// What the presentation reads of the vehicle's optional parts: the lights, and the parts with
// no class in the build yet (the boost (nitrous) add-on, the recorder add-on and the add-on
// manager). Each reader tests for the part first and reports it missing while it is; the
// dashboard then shows what the behaviour gives a vehicle without that part (lamps left
// alone, an empty boost gauge, no recorder badges, no add-on registration). When a part
// lands, its reader here is the one place to fill in.

#include <optional>

class Kavo_CarController;
class Kavo_Visual_Dashboard;

namespace presentation {

struct LightsReadout {
    bool lowBeamHeadlights = false;
    bool indicatorsLeft = false;
    bool indicatorsRight = false;
};

// The light switches, when the vehicle has a lights part.
std::optional<LightsReadout> ReadLights(Kavo_CarController& car);

// The boost add-on's `amount`, [0, 1]; 0 without one.
float ReadBoostAmount(Kavo_CarController& car);

enum class RecorderMode { Neutral = 0, Play = 1, Record = 2 };
// The recorder add-on's mode, when the vehicle has one (held by its add-on manager).
std::optional<RecorderMode> ReadRecorderMode(Kavo_CarController& car);

// Hands the in-car instruments to the vehicle's add-on manager; false when it has none.
bool RegisterWithAddons(Kavo_CarController& car, Kavo_Visual_Dashboard& dashboard);

}  // namespace presentation
