#pragma once
// Telemetry of the player vehicle: one CSV row per physics step of its mirrored state.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/behaviour.h"

namespace app {

// The columns of every telemetry file, in this order.
extern const char* const kTelemetryHeader;

// Sits on the vehicle and makes a row every physics step. Rows are not kept: once StreamTo
// has opened a file they go straight to it (to its temporary, see AtomicFile), so a run of
// any length holds the same memory. A summary (top speed and gear, row count) is kept, and
// with keepSamples a thinned-out series for a plot.
class TelemetryRecorder final : public platform::Behaviour {
public:
    struct Sample {
        float t = 0, speed = 0, engineRPM = 0;
        int gear = 0;
    };
    // At most this many samples are held: when full, every other one is dropped and from then
    // on only every second step is kept (then every fourth …), so the series stays even.
    static constexpr std::size_t kMaxSamples = 8192;

    bool keepSamples = false;     ///< keep `samples` for a plot
    std::vector<Sample> samples;  ///< evenly thinned, at most kMaxSamples
    std::size_t rowCount = 0;     ///< rows made so far
    float topSpeed = 0.0f;        ///< km/h, either direction
    int topGear = 0;              ///< index: 0 is first

    // Opens `path` and writes the header; false with error() set.
    bool StreamTo(const std::string& path);
    // Completes the file under its name; false with error() set (the file is not left).
    bool Finish();
    // The write error that stopped the stream ("<file>: cannot be written: <reason>"), or "".
    std::string error() const;
    bool failed() const { return file_ && file_->failed(); }

    void FixedUpdate() override;

private:
    std::unique_ptr<platform::AtomicFile> file_;
    std::size_t stride_ = 1;  ///< steps between kept samples
};

}  // namespace app
