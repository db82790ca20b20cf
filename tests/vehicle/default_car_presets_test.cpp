// The shipped car's behaviour presets on the proving ground: the drift preset slides where the
// street one grips, and every preset keeps a straight full-throttle run on its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "default_car_rig.h"

namespace {

using namespace platform;
using namespace vehicle_test;

// --- presets -------------------------------------------------------------------------------

struct Manoeuvre {
    float rearSideSlip = 0.0f;   // mean |sideways slip| of the rear wheels while turning
    float velocityAngle = 0.0f;  // peak angle between heading and travel (degrees)
};

class DefaultCarPresets : public DefaultCarDrive {
protected:
    // 60 km/h, then full lock to the left for three seconds: with full throttle throughout,
    // or with the handbrake pulled for the first half second and full throttle after it.
    Manoeuvre Turn(int behavior, bool handbrake = false) {
        Spawn("start", "kavo_default_car", behavior);
        Manoeuvre out;
        if (HasFatalFailure()) return out;
        Throttle(1.0f);
        Run(15.0f, [&] { return SpeedKmh() < 60.0f; });
        Steer(-1.0f);
        float sum = 0.0f;
        int n = 0;
        auto measure = [&] {
            sum += MeanAbs(Wheels(true), &Kavo_WheelCollider::wheelSlipAmountSideways);
            ++n;
            out.velocityAngle = std::max(out.velocityAngle, VelocityAngleDegrees());
            return true;
        };
        if (handbrake) {
            Throttle(0.0f);
            Handbrake(1.0f);
            Run(0.5f, measure);
            Handbrake(0.0f);
            Throttle(1.0f);
        }
        Run(handbrake ? 2.5f : 3.0f, measure);
        out.rearSideSlip = sum / static_cast<float>(n);
        std::printf(
            "[DefaultCar] preset %d %s turn: mean rear sideways slip %.3f, peak velocity angle %.1f deg\n",
            behavior, handbrake ? "handbrake" : "throttle", out.rearSideSlip, out.velocityAngle);
        return out;
    }
};

TEST_F(DefaultCarPresets, DriftPresetSlidesWhereStreetGrips) {
    for (const bool handbrake : {false, true}) {
        const Manoeuvre street = Turn(0, handbrake);
        const Manoeuvre drift = Turn(1, handbrake);
        const std::string kind = handbrake ? "Handbrake" : "Throttle";
        Report(("street" + kind + "RearSideSlip").c_str(), street.rearSideSlip);
        Report(("drift" + kind + "RearSideSlip").c_str(), drift.rearSideSlip);
        EXPECT_GT(drift.rearSideSlip, 1.5f * street.rearSideSlip) << kind;
        EXPECT_GT(drift.velocityAngle, street.velocityAngle) << kind;
    }
}

// Full throttle from rest with the wheel straight: every preset keeps the car on its line.
// The drift preset's locked differential alone would not (its rule hands the whole torque to
// one wheel, the right one on a tie), so the preset pairs drift grip with the limited-slip one.
TEST_F(DefaultCarPresets, EveryPresetDrivesStraightUnderFullThrottle) {
    const char* names[] = {"Street", "Drift", "Arcade"};
    for (int behavior = 0; behavior < 3; ++behavior) {
        Spawn("start", "kavo_default_car", behavior);
        if (HasFatalFailure()) return;
        const float heading0 = HeadingDegrees();
        const Vector3 p0 = Position();
        const Vector3 forward = body_->transform().forward();
        const Vector2 line = glm::normalize(Vector2(forward.x, forward.z));
        Throttle(1.0f);
        float worstHeading = 0.0f, worstSideways = 0.0f;
        Run(12.0f, [&] {
            float d = HeadingDegrees() - heading0;
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            const Vector2 off(Position().x - p0.x, Position().z - p0.z);
            const float sideways = std::abs(off.x * line.y - off.y * line.x);
            worstHeading = std::max(worstHeading, std::abs(d));
            worstSideways = std::max(worstSideways, sideways);
            return true;
        });
        std::printf(
            "[DefaultCar] %s straight full throttle 12 s: %.1f km/h, heading off by up to %.2f deg, "
            "%.2f m off the line\n",
            names[behavior], SpeedKmh(), worstHeading, worstSideways);
        Report((std::string(names[behavior]) + "StraightHeadingDegrees").c_str(), worstHeading);
        Report((std::string(names[behavior]) + "StraightSidewaysMetres").c_str(), worstSideways);
        EXPECT_LT(worstHeading, 5.0f) << names[behavior];
        EXPECT_LT(worstSideways, 3.0f) << names[behavior];
        EXPECT_GT(SpeedKmh(), 100.0f) << names[behavior];
    }
}

}  // namespace
