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

struct TelemetrySample {
    float t = 0, speed = 0, engineRPM = 0;  ///< s, km/h, RPM
    int gear = 0;                           ///< index: 0 is first
};

// A series that keeps at most `capacity` samples of an ever longer run, evenly spaced: when
// full, every other one is dropped and from then on only every second sample offered is kept
// (then every fourth …). The first sample always stays.
class ThinnedSeries {
public:
    explicit ThinnedSeries(std::size_t capacity) : capacity_(capacity < 2 ? 2 : capacity) {}
    void Add(const TelemetrySample& sample);
    const std::vector<TelemetrySample>& samples() const { return samples_; }
    std::size_t stride() const { return stride_; }  ///< samples offered per sample kept

private:
    std::size_t capacity_;
    std::size_t stride_ = 1;
    std::size_t offered_ = 0;
    std::vector<TelemetrySample> samples_;
};

// Sits on the vehicle and makes a row every physics step. Rows are not kept: once StreamTo
// has opened a file they go straight to it (to its temporary, see AtomicFile), so a run of
// any length holds the same memory. A summary (top speed and gear, row count) is kept, and
// with keepSamples a thinned-out series for a plot.
class TelemetryRecorder final : public platform::Behaviour {
public:
    using Sample = TelemetrySample;
    static constexpr std::size_t kMaxSamples = 8192;  ///< samples kept for a plot

    bool keepSamples = false;  ///< keep `series` for a plot
    ThinnedSeries series{kMaxSamples};
    std::size_t rowCount = 0;  ///< rows made so far
    float topSpeed = 0.0f;     ///< km/h, either direction
    int topGear = 0;           ///< index: 0 is first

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
};

}  // namespace app
