#pragma once
// Runs a scripted drive headless: the player's car is driven through the input manager by a
// virtual gamepad, as fast as the CPU allows; telemetry goes to a CSV, one row per physics
// step of the player vehicle. Its touches go to the virtual devices as fingers, with the
// on-screen controls shown. With `--screenshot` the drive's last frame is then drawn offscreen
// and saved.

#include <iosfwd>

#include "app/command_line.h"

namespace app {

int RunScenario(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
