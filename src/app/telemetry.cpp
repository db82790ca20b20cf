/*
 * Reads the car at each physics step, updates the summary, feeds the thinned series if asked, and
 * writes a CSV row while a file is open. StreamTo has to come before the steps whose rows are
 * wanted, and Finish commits the file at the end. Without StreamTo the summary still works, but
 * Finish returns false.
 */
#include "app/telemetry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

// These 20 names must match the format string and arguments in FixedUpdate in number and order.
const char* const kTelemetryHeader =
    "t,x,y,z,yaw,speed,engineRPM,currentGear,direction,shiftingNow,engineRunning,throttleInput_V,brakeInput_"
    "V,"
    "steerInput_V,handbrakeInput_V,clutchInput_V,steerAngle,wheelRPM2Speed,producedEngineTorque,clutchInput_"
    "P";

// With capacity 4, samples 0 to 3 fill the series; sample 4 thins it to 0, 2, doubles the stride
// to 2 and is stored, giving 0, 2, 4.
void ThinnedSeries::Add(const TelemetrySample& sample) {
    if (offered_++ % stride_ != 0) return;
    if (samples_.size() == capacity_) {
        // Compacts in place: the source 2i is never behind the target i, so nothing is overwritten
        // before it is read.
        for (std::size_t i = 0; 2 * i < samples_.size(); ++i) samples_[i] = samples_[2 * i];
        samples_.resize((samples_.size() + 1) / 2);
        stride_ *= 2;
        // With an odd capacity the new sample may miss the doubled stride: at capacity 3, sample 3
        // is dropped after thinning to 0, 2.
        if ((offered_ - 1) % stride_ != 0) return;
    }
    samples_.push_back(sample);
}

bool TelemetryRecorder::StreamTo(const std::string& path) {
    file_ = std::make_unique<AtomicFile>();
    return file_->Open(path) && file_->Write(std::string(kTelemetryHeader) + "\n");
}

bool TelemetryRecorder::Finish() { return file_ && file_->Commit(); }

std::string TelemetryRecorder::error() const { return file_ ? file_->error() : std::string(); }

void TelemetryRecorder::FixedUpdate() {
    Kavo_CarController* c = GetComponent<Kavo_CarController>();
    if (!c) return;
    ++rowCount;
    topSpeed = std::max(topSpeed, std::abs(c->speed));
    topGear = std::max(topGear, c->currentGear);
    if (keepSamples)
        series.Add({static_cast<float>(Time::fixedTime), c->speed, c->engineRPM, c->currentGear});
    if (!file_ || !file_->isOpen()) return;
    const Vector3 p = transform().position();
    char line[512];
    const int n = std::snprintf(
        line, sizeof line,
        "%.2f,%.4f,%.4f,%.4f,%.3f,%.4f,%.2f,%d,%d,%d,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.4f,%.3f,%.4f\n",
        Time::fixedTime, p.x, p.y, p.z, transform().eulerAngles().y, c->speed, c->engineRPM, c->currentGear,
        c->direction, c->shiftingNow ? 1 : 0, c->engineRunning ? 1 : 0, c->throttleInput_V, c->brakeInput_V,
        c->steerInput_V, c->handbrakeInput_V, c->clutchInput_V, c->steerAngle, c->wheelRPM2Speed,
        c->producedEngineTorque, c->clutchInput_P);
    // snprintf returns the length it wanted, or a negative value on error, so the count is clamped
    // to the 0 to 511 characters the buffer can hold.
    file_->Write(line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
}

KAVO_REGISTER_COMPONENT(TelemetryRecorder) {}

}  // namespace app
