#pragma once
// Headless runs: a scene stepped on the simulated clock, no window and no sound.

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// Loads the scene the options name (the empty scene by default), runs it and prints one
// summary line to `out`. Returns the process exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
