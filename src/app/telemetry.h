#pragma once
// Telemetry of the player vehicle: one CSV row per physics step of its mirrored state.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace app {

// The columns of every telemetry file, in this order.
extern const char* const kTelemetryHeader;

// Sits on the vehicle and records a row every physics step. The numbers are kept as well as
// the text rows so a run can plot or summarise itself.
class TelemetryRecorder final : public platform::Behaviour {
public:
    struct Sample {
        float t = 0, speed = 0, engineRPM = 0;
        int gear = 0;
    };
    std::vector<std::string> rows;
    std::vector<Sample> samples;
    float topSpeed = 0.0f;  ///< km/h, either direction
    int topGear = 0;        ///< index: 0 is first

    void FixedUpdate() override;

    // Writes the header and every row; false when the file cannot be written.
    bool WriteCsv(const std::string& path) const;
};

}  // namespace app
