#pragma once
// The windowed game: a window with the map, the player's car on keyboard, gamepad or wheel,
// and the vehicle camera. When no display can be opened it says so and runs the demo drive.

#include <iosfwd>

#include "app/command_line.h"

namespace app {

int RunWindowed(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
