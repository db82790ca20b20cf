#pragma once
// How the cockpit's components reach the car: the registry's active player vehicle, and the
// parts of it they read. Each lookup is null when the part is missing, so a component that
// needs it skips its work for that frame or event.

class Kavo_CarController;
class Kavo_Input;

namespace game {

// The registry's active player vehicle, or null (no registry, no scene, no vehicle).
Kavo_CarController* CockpitCar();

// The vehicle's input component (Kavo_Input, on the car's object or below it), or null.
Kavo_Input* CockpitInputs(Kavo_CarController& car);

}  // namespace game
