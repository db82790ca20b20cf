#pragma once
// StateGuard: stops a run whose car has stopped being a number.
//
// Once a position, a velocity, the speed or the engine speed is infinite or not a number,
// every later step inherits it and a run would go on to report "nan" as its result. The guard
// sits on the car and looks at its state at every physics step; the runner reads `fault` after
// each frame and stops with it as its error.

#include <optional>
#include <string>

#include "platform/core/behaviour.h"

class Kavo_CarController;

namespace app {

// The first part of the car's state that is not finite, as "speed nan" or "position (1, inf,
// 0)"; nothing when all of it is.
std::optional<std::string> NonFiniteState(Kavo_CarController& car);

class StateGuard final : public platform::Behaviour {
public:
    // "at 12.34 s the car's <what> is not a finite number: <value>", once found; stays set.
    std::string fault;

    void FixedUpdate() override;
};

}  // namespace app
