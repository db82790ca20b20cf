#pragma once
// A picture of a drive: speed and engine RPM against time, for the demo drive's report.

#include <vector>

#include "app/telemetry.h"
#include "platform/render/image.h"

namespace app {

// Speed (km/h, blue, left scale) and engine RPM (red, right scale) over the run's time, with
// a grid, scales and a legend. An empty sample list gives an empty chart with its frame.
platform::Image PlotSpeedAndRpm(const std::vector<TelemetryRecorder::Sample>& samples, int width = 1200,
                                int height = 600);

}  // namespace app
