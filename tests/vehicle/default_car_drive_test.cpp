// The shipped car driven on the proving ground: acceleration, top speed, braking, the gearbox
// on a handbrake pull and under braking, parking on a slope, a steady circle, loose surfaces
// and the all-wheel-drive variant. Inputs go on the controller's player fields, as a driver
// would set them.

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

// --- straight line -------------------------------------------------------------------------

TEST_F(DefaultCarDrive, AcceleratesFromRestToHundredInSevenToElevenSecondsWithoutSpinning) {
    Spawn("start");
    const float heading0 = HeadingDegrees();
    const Planar p0 = Flat();
    float peakRearSlip = 0.0f;
    float slipSum = 0.0f;
    int steps = 0;
    Throttle(1.0f);
    const float t = Run(20.0f, [&] {
        const float slip = MeanAbs(Wheels(true), &Kavo_WheelCollider::wheelSlipAmountForward);
        peakRearSlip = std::max(peakRearSlip, slip);
        slipSum += slip;
        ++steps;
        return SpeedKmh() < 100.0f;
    });
    const float meanRearSlip = slipSum / static_cast<float>(steps);
    const Planar p1 = Flat();
    std::printf(
        "[DefaultCar] 0-100 km/h %.2f s, heading change %.2f deg, lateral drift %.2f m, gear %d, "
        "rear forward slip mean %.3f peak %.3f\n",
        t, HeadingDegrees() - heading0, p1.x - p0.x, car_->currentGear, meanRearSlip, peakRearSlip);
    Report("zeroToHundredSeconds", t);
    EXPECT_GE(t, 7.0f);
    EXPECT_LE(t, 11.0f);
    EXPECT_GE(SpeedKmh(), 100.0f);
    EXPECT_GT(car_->currentGear, 0) << "the automatic gearbox never shifted";
    // Straight and stable: no yaw, no sideways wander, and traction control keeps the driven
    // wheels near the grip peak over the run (a short burst at the launch is allowed).
    EXPECT_LT(std::abs(HeadingDegrees() - heading0), 2.0f);
    EXPECT_LT(std::abs(p1.x - p0.x), 1.0f);
    EXPECT_LT(meanRearSlip, 0.3f);
}

TEST_F(DefaultCarDrive, ReachesItsMaximumSpeedInTopGear) {
    Spawn("start");
    Throttle(1.0f);
    float top = 0.0f;
    Run(70.0f, [&] {
        top = std::max(top, SpeedKmh());
        return Position().z < 1800.0f;
    });
    const float maximum = car_->maximumSpeed;
    std::printf("[DefaultCar] top speed %.1f km/h, maximumSpeed %.1f km/h (%.1f %%), gear %d, at z %.0f m\n",
                top, maximum, 100.0f * top / maximum, car_->currentGear, Position().z);
    Report("topSpeedKmh", top);
    Report("maximumSpeedKmh", maximum);
    EXPECT_GT(maximum, 150.0f);
    EXPECT_NEAR(top, maximum, 0.1f * maximum);
    EXPECT_EQ(car_->currentGear, 5);
}

TEST_F(DefaultCarDrive, StopsFromHundredInThirtyFiveToFiftyMetresWithABS) {
    Spawn("start");
    Throttle(1.0f);
    Run(20.0f, [&] { return SpeedKmh() < 103.0f; });
    Throttle(0.0f);
    Run(3.0f, [&] { return SpeedKmh() > 100.0f; });
    const float v0 = SpeedKmh();
    const Vector3 p0 = Position();
    const float heading0 = HeadingDegrees();
    bool absActed = false;
    Brake(1.0f);
    const float t = Run(10.0f, [&] {
        if (car_->Stability() && car_->Stability()->ABSEngaged) absActed = true;
        return SpeedKmh() > 0.5f;
    });
    const float distance = glm::length(Position() - p0);
    std::printf("[DefaultCar] 100-0 km/h from %.1f km/h: %.1f m in %.2f s, heading change %.2f deg, ABS %s\n",
                v0, distance, t, HeadingDegrees() - heading0, absActed ? "acted" : "idle");
    Report("hundredToZeroMetres", distance);
    EXPECT_GE(v0, 99.0f);
    EXPECT_GE(distance, 35.0f);
    EXPECT_LE(distance, 50.0f);
    EXPECT_LT(std::abs(HeadingDegrees() - heading0), 3.0f);
}

// A handbrake pull at speed locks the driven rear wheels, and the engine coupled to them
// falls below shiftDownRPM. Past the last target speed (160 km/h on this car) the eligible
// gear is first, but at such a road speed first gear would spin the engine far past its
// limiter once the wheels roll again: the automatic only goes down as far as the engine can
// turn. From 165 km/h the car is under the last target by the time the engine drops; from
// 180 km/h it is not.
TEST_F(DefaultCarDrive, HandbrakePullAtSpeedKeepsAGearTheEngineCanTurn) {
    for (const float pullSpeed : {165.0f, 180.0f}) {
        Spawn("start");
        Throttle(1.0f);
        Run(60.0f, [&] { return SpeedKmh() < pullSpeed; });
        ASSERT_GE(SpeedKmh(), pullSpeed);
        const float maxRPM = car_->maxEngineRPM;
        std::vector<int> gears{car_->currentGear};
        float peakRPM = 0.0f;
        float onLimiter = 0.0f;
        auto watch = [&] {
            if (gears.back() != car_->currentGear) gears.push_back(car_->currentGear);
            peakRPM = std::max(peakRPM, car_->engineRPM);
            if (car_->engineRPM >= 0.99f * maxRPM) onLimiter += kDt;
            return true;
        };
        Throttle(0.0f);
        Handbrake(1.0f);
        Run(1.0f, watch);
        Handbrake(0.0f);
        Throttle(1.0f);
        Run(4.0f, watch);
        std::string sequence;
        for (int g : gears) sequence += std::to_string(g + 1) + " ";
        const int lowest = *std::min_element(gears.begin(), gears.end());
        std::printf(
            "[DefaultCar] handbrake pull at %.0f km/h: gears %s, peak %.0f RPM (limiter %.0f), %.2f s on "
            "the limiter\n",
            pullSpeed, sequence.c_str(), peakRPM, maxRPM, onLimiter);
        Report(("handbrakePullLowestGearFrom" + std::to_string(static_cast<int>(pullSpeed))).c_str(),
               static_cast<float>(lowest + 1));
        EXPECT_GE(lowest, 3) << "from " << pullSpeed << " km/h the gears went " << sequence;
        EXPECT_LT(onLimiter, 0.1f) << "from " << pullSpeed << " km/h";
    }
}

// Braking hard from speed still takes the gears down on the way.
TEST_F(DefaultCarDrive, BrakingFromSpeedShiftsDown) {
    Spawn("start");
    Throttle(1.0f);
    Run(40.0f, [&] { return SpeedKmh() < 120.0f; });
    const int gearBefore = car_->currentGear;
    Throttle(0.0f);
    Brake(1.0f);
    int lowest = gearBefore;
    Run(10.0f, [&] {
        lowest = std::min(lowest, car_->currentGear);
        return SpeedKmh() > 15.0f;
    });
    std::printf("[DefaultCar] braking from 120 km/h in gear %d: down to gear %d by 15 km/h\n", gearBefore + 1,
                lowest + 1);
    EXPECT_GE(gearBefore, 3);
    EXPECT_LE(lowest, 1);
}

// --- parking and cornering -----------------------------------------------------------------

TEST_F(DefaultCarDrive, HandbrakeHoldsTheCarOnTheTenDegreeRamp) {
    Spawn("ramp10");
    Handbrake(1.0f);
    Run(1.0f);
    const Vector3 p0 = Position();
    Run(10.0f);
    const float creep = glm::length(Position() - p0);
    std::printf("[DefaultCar] handbrake on 10 deg ramp: %.4f m in 10 s (height %.2f m)\n", creep, p0.y);
    Report("rampCreepMetres", creep);
    EXPECT_GT(p0.y, 1.0f) << "the spawn point is not on the slope";
    EXPECT_LT(creep, 0.05f);
    // Without the handbrake the same car rolls back down.
    Handbrake(0.0f);
    Run(3.0f);
    EXPECT_GT(glm::length(Position() - p0), 0.5f);
}

TEST_F(DefaultCarDrive, HoldsASteadyCircleOnTheSkidPad) {
    Spawn("skidpad");
    // A fixed wheel angle: the input's speed-dependent steering would tie the radius to the
    // speed, and this drive is about the chassis holding its line.
    input_->overrideExternalInputs = true;
    Steer(-0.2f);
    // The throttle holds 40 km/h, well inside the tyres' limit on this circle: a fixed pedal
    // settles wherever the tyres' cornering drag says, with road tyres past the limit.
    const float circleSpeed = 40.0f;  // km/h
    auto holdSpeed = [&] { Throttle(std::clamp(0.2f + (circleSpeed - SpeedKmh()) * 0.1f, 0.0f, 1.0f)); };
    Run(40.0f, [&] {
        holdSpeed();
        return true;
    });  // settle into the circle
    std::vector<Planar> lap;
    float turned = 0.0f;
    float last = HeadingDegrees();
    float vMin = 1e9f, vMax = 0.0f;
    float betaMin = 1e9f, betaMax = 0.0f;
    Run(60.0f, [&] {
        holdSpeed();
        betaMin = std::min(betaMin, VelocityAngleDegrees());
        betaMax = std::max(betaMax, VelocityAngleDegrees());
        lap.push_back(Flat());
        const float h = HeadingDegrees();
        float d = h - last;
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        turned += d;
        last = h;
        vMin = std::min(vMin, SpeedKmh());
        vMax = std::max(vMax, SpeedKmh());
        return std::abs(turned) < 360.0f;
    });
    ASSERT_GE(std::abs(turned), 360.0f) << "no full lap";
    Planar c;
    for (const Planar& p : lap) {
        c.x += p.x;
        c.z += p.z;
    }
    c.x /= static_cast<float>(lap.size());
    c.z /= static_cast<float>(lap.size());
    float rMin = 1e9f, rMax = 0.0f;
    for (const Planar& p : lap) {
        const float r = std::hypot(p.x - c.x, p.z - c.z);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
    }
    std::printf(
        "[DefaultCar] skid pad lap: radius %.1f..%.1f m (spread %.2f m), centre (%.1f, %.1f), "
        "speed %.1f..%.1f km/h, velocity angle %.1f..%.1f deg, turned %s\n",
        rMin, rMax, rMax - rMin, c.x, c.z, vMin, vMax, betaMin, betaMax, turned > 0 ? "right" : "left");
    Report("skidpadRadiusSpreadMetres", rMax - rMin);
    EXPECT_LT(turned, 0.0f) << "left steering turns anticlockwise";
    EXPECT_GT(rMin, 15.0f);
    EXPECT_LT(rMax, 80.0f);
    EXPECT_LT(rMax - rMin, 3.0f);
    // No snap oversteer: the body's angle to its path stays moderate and does not grow.
    EXPECT_LT(betaMax, 12.0f);
    EXPECT_LT(betaMax - betaMin, 3.0f);
    EXPECT_LT(vMax - vMin, 5.0f);
}

// --- surfaces ------------------------------------------------------------------------------

struct SurfaceRun {
    float speed = 0.0f;  // km/h after the run
    float slip = 0.0f;   // mean total slip of the driven wheels over the run
    std::string ground;
};

class DefaultCarSurfaces : public DefaultCarDrive {
protected:
    SurfaceRun FullThrottle(const std::string& spawnPoint) {
        Spawn(spawnPoint);
        SurfaceRun out;
        if (HasFatalFailure()) return out;
        Throttle(1.0f);
        float sum = 0.0f;
        int n = 0;
        Run(10.0f, [&] {
            sum += MeanAbs(Wheels(true), &Kavo_WheelCollider::totalSlip);
            ++n;
            return true;
        });
        out.speed = SpeedKmh();
        out.slip = sum / static_cast<float>(n);
        const Collider* ground = Wheels(true).front()->wheelHit.collider;
        out.ground = ground ? ground->gameObject().name : "none";
        std::printf("[DefaultCar] %s: %.1f km/h after 10 s, mean rear slip %.3f, ground '%s'\n",
                    spawnPoint.c_str(), out.speed, out.slip, out.ground.c_str());
        Report((spawnPoint + "SpeedKmh").c_str(), out.speed);
        Report((spawnPoint + "Slip").c_str(), out.slip);
        return out;
    }
};

TEST_F(DefaultCarSurfaces, GrassAndGravelAreSlowerAndSlipperierThanAsphalt) {
    const SurfaceRun asphalt = FullThrottle("start");
    for (const char* loose : {"grass", "gravel"}) {
        const SurfaceRun run = FullThrottle(loose);
        EXPECT_LT(run.speed, asphalt.speed - 2.0f) << loose;
        EXPECT_GT(run.slip, asphalt.slip * 1.2f) << loose;
    }
}

// --- all-wheel drive -------------------------------------------------------------------------

TEST_F(DefaultCarDrive, AllWheelDriveVariantDrivesBothAxles) {
    Spawn("start", "kavo_default_car_awd");
    std::vector<Kavo_Differential*> diffs = car_->GetComponentsInChildren<Kavo_Differential>();
    ASSERT_EQ(diffs.size(), 2u);
    ASSERT_NE(diffs[0]->connectedAxle.get(), diffs[1]->connectedAxle.get());
    Throttle(1.0f);
    std::vector<float> peak(2, 0.0f);
    const float t = Run(20.0f, [&] {
        for (std::size_t i = 0; i < 2; ++i) {
            const Kavo_Axle* axle = diffs[i]->connectedAxle.get();
            const float wheels = axle->producedMotorTorqueNM_Left + axle->producedMotorTorqueNM_Right;
            peak[i] = std::max(peak[i], std::min(diffs[i]->producedTorqueAsNM, wheels));
        }
        return SpeedKmh() < 100.0f;
    });
    std::printf("[DefaultCar] AWD: 0-100 km/h %.2f s, peak axle torque %s %.0f N*m, %s %.0f N*m\n", t,
                diffs[0]->gameObject().name.c_str(), peak[0], diffs[1]->gameObject().name.c_str(), peak[1]);
    Report("awdZeroToHundredSeconds", t);
    EXPECT_GT(peak[0], 200.0f);
    EXPECT_GT(peak[1], 200.0f);
    EXPECT_NEAR(peak[0], peak[1], 0.25f * std::max(peak[0], peak[1]));
    EXPECT_GE(SpeedKmh(), 100.0f);
}

}  // namespace
