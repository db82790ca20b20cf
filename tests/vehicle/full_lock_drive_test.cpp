// Full lock at 80 km/h, Street preset, the driver's wheel wound to the stop through the input
// component (speed-dependent steering curve, limiter and counter-steer as for a player): the
// car understeers into a steady turn instead of swinging its yaw to and fro, and the stability
// program damps the turn-in. Every figure is printed so a run can be compared with the last.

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

// What one turn-in at full lock showed.
struct LockRun {
    std::vector<float> yaw;  // yaw rate every step from the turn-in (deg/s)
    float front = 0, rear = 0, sideslip = 0, steerAngle = 0, speed = 0;  // means of the last 2 s
    int espSteps = 0;                                                    // steps after 2 s with ESP engaged
    float outerBrakeEarly = 0;  // most brake on the outer front in the first 1.5 s (N·m)
    float innerBrake = 0;       // most brake on the inner front at any time (N·m)
    float frontBrakeLate = 0;   // most brake on either front wheel in the last 2 s (N·m)
    bool onAsphalt = true;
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

    // Brake torque on the physics wheel of the front axle's left or right wheel (N·m).
    float FrontBrake(bool left) {
        Kavo_WheelCollider* w =
            left ? car_->FrontAxle()->leftWheelCollider.get() : car_->FrontAxle()->rightWheelCollider.get();
        return w->WheelCollider()->brakeTorque;
    }

    // Up to 80 km/h on the apron, held there, then the wheel wound to the stop for 8 s.
    LockRun TurnIn(const LockCase& c, bool esp);
};

LockRun FullLockDrive::TurnIn(const LockCase& c, bool esp) {
    LockRun run;
    SpawnAt({c.startX, 0.6f, 0.0f});
    car_->Stability()->ESP = esp;
    Steer(0.0f);
    Throttle(1.0f);
    Run(30.0f, [&] { return SpeedKmh() < 80.0f; });
    Throttle(0.0f);
    pedal_ = 0.3f;
    Run(4.0f, [&] {
        HoldSpeed(80.0f);
        return true;
    });
    EXPECT_NEAR(SpeedKmh(), 80.0f, 3.0f) << c.name;

    Steer(c.steer);
    const bool outerIsLeft = c.steer > 0.0f;
    int late = 0;
    Run(8.0f, [&] {
        HoldSpeed(80.0f);
        run.yaw.push_back(YawRateDegrees());
        const float t = static_cast<float>(run.yaw.size()) * kDt;
        if (t > 2.0f && car_->Stability()->ESPEngaged) ++run.espSteps;
        if (t < 1.5f) run.outerBrakeEarly = std::max(run.outerBrakeEarly, FrontBrake(outerIsLeft));
        run.innerBrake = std::max(run.innerBrake, FrontBrake(!outerIsLeft));
        if (t > 6.0f) {  // the last two seconds: the steady turn
            run.front += SlipAngleDegrees(false);
            run.rear += SlipAngleDegrees(true);
            run.sideslip += VelocityAngleDegrees();
            run.steerAngle += std::abs(car_->FrontAxle()->steerAngle);
            run.speed += SpeedKmh();
            run.frontBrakeLate = std::max({run.frontBrakeLate, FrontBrake(true), FrontBrake(false)});
            ++late;
        }
        return true;
    });
    const float n = static_cast<float>(std::max(late, 1));
    run.front /= n, run.rear /= n, run.sideslip /= n, run.steerAngle /= n, run.speed /= n;
    // The whole circle on asphalt: a run that reaches the grass measures the grass.
    for (const auto& wheel : car_->AllWheelColliders())
        run.onAsphalt = run.onAsphalt && wheel->groundIndex == 0;
    return run;
}

float Overshoot(const LockRun& run) {
    const float steady = Mean(run.yaw, 6.0f);
    return Peak(run.yaw, steady) / std::abs(steady) - 1.0f;
}

TEST_F(FullLockDrive, FullLockAtEightySettlesIntoASteadyUndersteeringTurn) {
    const LockCase cases[] = {{-1.0f, 60.0f, "left"}, {1.0f, -60.0f, "right"}};
    for (const LockCase& c : cases) {
        const LockRun run = TurnIn(c, true);
        const float steady = Mean(run.yaw, 6.0f);
        const float overshoot = Overshoot(run);
        const float swingAfter2 = Swing(run.yaw, 2.0f), swingAfter4 = Swing(run.yaw, 4.0f);
        std::string trace;
        for (std::size_t i = 9; i < run.yaw.size(); i += 10)
            trace += " " + std::to_string(static_cast<int>(std::lround(run.yaw[i])));
        std::printf(
            "[FullLock] %s lock at %.1f km/h: steady yaw %.1f deg/s, swing after 2 s %.1f, after 4 s %.1f "
            "deg/s, overshoot %.0f %%, slip angles front %.1f rear %.1f deg, sideslip %.1f deg, wheels at "
            "%.1f deg, ESP on %d steps after 2 s, outer front braked up to %.0f N·m turning in\n"
            "[FullLock] %s yaw every 0.2 s (deg/s):%s\n",
            c.name, run.speed, steady, swingAfter2, swingAfter4, 100.0f * overshoot, run.front, run.rear,
            run.sideslip, run.steerAngle, run.espSteps, run.outerBrakeEarly, c.name, trace.c_str());
        Report((std::string(c.name) + "SwingAfter2s").c_str(), swingAfter2);
        Report((std::string(c.name) + "Overshoot").c_str(), overshoot);

        ASSERT_TRUE(run.onAsphalt) << c.name;
        EXPECT_GT(std::abs(steady), 15.0f) << c.name << ": the car turns at the limit";
        EXPECT_GT(steady * c.steer, 0.0f) << c.name << ": the car turns the way it is steered";
        EXPECT_GT(run.front, run.rear + 3.0f) << c.name << ": the car understeers";
        EXPECT_LT(run.sideslip, 6.0f) << c.name;
        // The turn-in overshoots because the front bites at once and the body yaws ahead of
        // its path before the rear tyres take their share. Measured 52 % when each tyre's
        // sideways force answered a smaller slip than it had (a rear tyre a quarter short of
        // its curve, the yaw lightly damped); 28 % with the tyres' full curves; 24 % with the
        // stability program braking the outer front while the body yaws ahead of its path.
        EXPECT_LT(swingAfter2, 3.0f) << c.name << ": the yaw rate settles";
        EXPECT_LT(swingAfter4, 1.0f) << c.name << ": the turn is steady";
        EXPECT_LT(overshoot, 0.3f) << c.name << ": the turn-in overshoots the steady turn";
    }
}

// The stability program takes out the turn-in's overshoot with the outer front brake, and
// lets the front roll free once the turn is steady; the inner front is never braked.
TEST_F(FullLockDrive, TheStabilityProgramDampsTheTurnInAndLeavesTheSteadyTurnAlone) {
    const LockCase cases[] = {{-1.0f, 60.0f, "left"}, {1.0f, -60.0f, "right"}};
    for (const LockCase& c : cases) {
        const LockRun with = TurnIn(c, true), without = TurnIn(c, false);
        std::printf("[FullLock] %s: overshoot with ESP %.0f %%, without %.0f %%\n", c.name,
                    100.0f * Overshoot(with), 100.0f * Overshoot(without));
        ASSERT_TRUE(with.onAsphalt && without.onAsphalt) << c.name;
        EXPECT_LT(Overshoot(with), Overshoot(without) - 0.1f) << c.name;
        EXPECT_GT(with.outerBrakeEarly, 100.0f) << c.name;
        EXPECT_EQ(with.innerBrake, 0.0f) << c.name;
        EXPECT_EQ(with.frontBrakeLate, 0.0f) << c.name;
        EXPECT_EQ(without.outerBrakeEarly, 0.0f) << c.name;
    }
}

}  // namespace
