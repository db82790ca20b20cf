// Full lock at 80 km/h, Street preset, the driver's wheel wound to the stop through the input
// component (speed-dependent steering curve, limiter and counter-steer as for a player): the
// car understeers into a steady turn instead of swinging its yaw to and fro. Every figure is
// printed so a run can be compared with the last.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "default_car_rig.h"

namespace {

using namespace platform;
using namespace vehicle_test;

constexpr float kDeg = 57.2957795f;

// Mean of the samples from `fromSeconds` on.
float Mean(const std::vector<float>& samples, float fromSeconds) {
    const auto from = samples.begin() + std::lround(fromSeconds / kDt);
    float sum = 0.0f;
    for (auto it = from; it != samples.end(); ++it) sum += *it;
    return sum / static_cast<float>(std::max<long>(1, samples.end() - from));
}

// Peak to peak of the samples from `fromSeconds` on.
float Swing(const std::vector<float>& samples, float fromSeconds) {
    const auto [low, high] =
        std::minmax_element(samples.begin() + std::lround(fromSeconds / kDt), samples.end());
    return *high - *low;
}

// The largest sample on the side of `steady`, as a magnitude.
float Peak(const std::vector<float>& samples, float steady) {
    float peak = 0.0f;
    for (float r : samples) peak = std::max(peak, steady < 0.0f ? -r : r);
    return peak;
}

struct LockCase {
    float steer;   // the driver's wheel, -1 full left to 1 full right
    float startX;  // where on the apron's width the run starts, so the circle stays on asphalt (m)
    const char* name;
};

class FullLockDrive : public DefaultCarDrive {
protected:
    // The car at a free point of the apron, heading along +z, settled with the handbrake on.
    void SpawnAt(const Vector3& position) { SpawnOnApron(position, kQuaternionIdentity); }

    // Part throttle that holds `kmh`: a pedal eased on and off as a driver would, never a jab.
    void HoldSpeed(float kmh) {
        const float error = kmh - SpeedKmh();
        pedal_ = std::clamp(pedal_ + error * 0.004f, 0.0f, 1.0f);
        Throttle(std::clamp(pedal_ + error * 0.05f, 0.0f, 1.0f));
    }
    float pedal_ = 0.3f;

    float YawRateDegrees() const { return body_->angularVelocity().y * kDeg; }

    // Mean |slip angle| of an axle's wheels from the last step's contact (degrees).
    float SlipAngleDegrees(bool rear) {
        float sum = 0.0f;
        int n = 0;
        for (const auto& w : car_->AllWheelColliders()) {
            if ((w->PositionInVehicle().z < 0.0f) != rear || !w->isGrounded) continue;
            sum += std::abs(std::atan(w->wheelHit.sidewaysSlip)) * kDeg;
            ++n;
        }
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
};

TEST_F(FullLockDrive, FullLockAtEightySettlesIntoASteadyUndersteeringTurn) {
    const LockCase cases[] = {{-1.0f, 60.0f, "left"}, {1.0f, -60.0f, "right"}};
    for (const LockCase& c : cases) {
        SpawnAt({c.startX, 0.6f, 0.0f});
        Steer(0.0f);
        Throttle(1.0f);
        Run(30.0f, [&] { return SpeedKmh() < 80.0f; });
        Throttle(0.0f);
        pedal_ = 0.3f;
        Run(4.0f, [&] {
            HoldSpeed(80.0f);
            return true;
        });
        ASSERT_NEAR(SpeedKmh(), 80.0f, 3.0f) << c.name;

        Steer(c.steer);
        std::vector<float> yaw;
        std::string trace;
        float front = 0.0f, rear = 0.0f, sideslip = 0.0f, steerAngle = 0.0f, speed = 0.0f;
        int late = 0, espSteps = 0;
        Run(8.0f, [&] {
            HoldSpeed(80.0f);
            yaw.push_back(YawRateDegrees());
            const float t = static_cast<float>(yaw.size()) * kDt;
            if (t > 2.0f && car_->Stability()->ESPEngaged) ++espSteps;
            if (t > 6.0f) {  // the last two seconds: the steady turn
                front += SlipAngleDegrees(false);
                rear += SlipAngleDegrees(true);
                sideslip += VelocityAngleDegrees();
                steerAngle += std::abs(car_->FrontAxle()->steerAngle);
                speed += SpeedKmh();
                ++late;
            }
            if (yaw.size() % 10 == 0)
                trace += " " + std::to_string(static_cast<int>(std::lround(yaw.back())));
            return true;
        });
        const float n = static_cast<float>(std::max(late, 1));
        front /= n, rear /= n, sideslip /= n, steerAngle /= n, speed /= n;

        const float steady = Mean(yaw, 6.0f);
        const float overshoot = Peak(yaw, steady) / std::abs(steady) - 1.0f;
        const float swingAfter2 = Swing(yaw, 2.0f), swingAfter4 = Swing(yaw, 4.0f);
        std::printf(
            "[FullLock] %s lock at %.1f km/h: steady yaw %.1f deg/s, swing after 2 s %.1f, after 4 s %.1f "
            "deg/s, "
            "overshoot %.0f %%, slip angles front %.1f rear %.1f deg, sideslip %.1f deg, wheels at %.1f deg, "
            "ESP "
            "on %d steps after 2 s\n[FullLock] %s yaw every 0.2 s (deg/s):%s\n",
            c.name, speed, steady, swingAfter2, swingAfter4, 100.0f * overshoot, front, rear, sideslip,
            steerAngle, espSteps, c.name, trace.c_str());
        Report((std::string(c.name) + "SwingAfter2s").c_str(), swingAfter2);
        Report((std::string(c.name) + "Overshoot").c_str(), overshoot);

        // The whole circle on asphalt: a run that reaches the grass measures the grass.
        for (const auto& wheel : car_->AllWheelColliders()) ASSERT_EQ(wheel->groundIndex, 0) << c.name;
        EXPECT_GT(std::abs(steady), 15.0f) << c.name << ": the car turns at the limit";
        EXPECT_GT(steady * c.steer, 0.0f) << c.name << ": the car turns the way it is steered";
        EXPECT_GT(front, rear + 3.0f) << c.name << ": the car understeers";
        EXPECT_LT(sideslip, 6.0f) << c.name;
        // Braking the outer front wheel on and off as the front slip crossed the stability
        // program's threshold kept the yaw swinging by 14 deg/s; a rear tyre with more grip
        // and stiffness than the front, and a front that loses less past its peak, damp what
        // the turn-in leaves (measured 3.5 and 0.5 deg/s). The turn-in still overshoots the
        // steady yaw rate by half (measured 52 %, 72 % before): the front slides from the
        // first tenth of a second, and the body turns into its sideslip before the rear tyres
        // take their share.
        EXPECT_LT(swingAfter2, 5.0f) << c.name << ": the yaw rate settles";
        EXPECT_LT(swingAfter4, 1.0f) << c.name << ": the turn is steady";
        EXPECT_LT(overshoot, 0.6f) << c.name << ": the turn-in overshoots the steady turn";
    }
}

}  // namespace
