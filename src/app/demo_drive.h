#pragma once
// The demo drive: with no window (or `--headless` and nothing else to do), a robot driver
// takes the default car around the map's highway loop for 60 simulated seconds, showing a
// live status line, then writes the telemetry CSV and a speed/RPM plot beside it.

#include <iosfwd>

#include "app/command_line.h"

namespace app {

int RunDemoDrive(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
