#pragma once
// The screenshot mode: the game's world drawn offscreen for a number of frames and then until
// the camera has settled on its view, the last one saved as a PNG. Works under a virtual
// display or with none (EGL).

#include <iosfwd>

#include "app/command_line.h"

namespace app {

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
