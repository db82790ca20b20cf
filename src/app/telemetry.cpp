#include "app/telemetry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

const char* const kTelemetryHeader =
    "t,x,y,z,yaw,speed,engineRPM,currentGear,direction,shiftingNow,engineRunning,throttleInput_V,brakeInput_V,"
    "steerInput_V,handbrakeInput_V,clutchInput_V,steerAngle,wheelRPM2Speed,producedEngineTorque,clutchInput_P";

void TelemetryRecorder::FixedUpdate() {
    Kavo_CarController* c = GetComponent<Kavo_CarController>();
    if (!c) return;
    const Vector3 p = transform().position();
    char line[512];
    std::snprintf(line, sizeof line,
                  "%.2f,%.4f,%.4f,%.4f,%.3f,%.4f,%.2f,%d,%d,%d,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.4f,%.3f,%.4f",
                  Time::fixedTime, p.x, p.y, p.z, transform().eulerAngles().y, c->speed, c->engineRPM, c->currentGear,
                  c->direction, c->shiftingNow ? 1 : 0, c->engineRunning ? 1 : 0, c->throttleInput_V, c->brakeInput_V,
                  c->steerInput_V, c->handbrakeInput_V, c->clutchInput_V, c->steerAngle, c->wheelRPM2Speed,
                  c->producedEngineTorque, c->clutchInput_P);
    rows.emplace_back(line);
    samples.push_back({static_cast<float>(Time::fixedTime), c->speed, c->engineRPM, c->currentGear});
    topSpeed = std::max(topSpeed, std::abs(c->speed));
    topGear = std::max(topGear, c->currentGear);
}

bool TelemetryRecorder::WriteCsv(const std::string& path) const {
    std::ofstream csv(path, std::ios::binary);
    if (!csv) return false;
    csv << kTelemetryHeader << '\n';
    for (const std::string& row : rows) csv << row << '\n';
    return static_cast<bool>(csv.flush());
}

KAVO_REGISTER_COMPONENT(TelemetryRecorder) {}

}  // namespace app
