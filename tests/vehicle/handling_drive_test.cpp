// The shipped car's handling measured as a vehicle-dynamics engineer would on the proving
// ground, Street preset: straight anti-lock stops at three speeds, braking in a bend, pulling
// away at part throttle, the skid pad at the limit, coasting on each surface and top speed
// on grass. Every figure is printed so a run can be compared with the last.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "default_car_rig.h"
#include "platform/math/rotation.h"
#include "vehicle/clutch.h"
#include "vehicle/gearbox.h"

namespace {

using namespace platform;
using namespace vehicle_test;

constexpr float kG = 9.81f;

class HandlingDrive : public DefaultCarDrive {
protected:
    // The car at a free position on the proving ground (the outfield has no spawn point),
    // heading along `headingDegrees` about up, settled with the handbrake on.
    void SpawnAt(const Vector3& position, float headingDegrees) {
        SpawnOnApron(position, AngleAxis(headingDegrees, kVectorUp));
    }

    // Full throttle until `kmh`, then the throttle is let go.
    void AccelerateTo(float kmh) {
        Throttle(1.0f);
        Run(60.0f, [&] { return SpeedKmh() < kmh; });
        Throttle(0.0f);
        ASSERT_GE(SpeedKmh(), kmh - 1.0f) << "the car never reached " << kmh << " km/h";
    }

    // Lateral acceleration of the body's path (m/s²): speed times yaw rate.
    float LateralAcceleration() const { return glm::length(body_->velocity()) * body_->angularVelocity().y; }

    // The rear wheels' surface speed as a share of the road speed (1 rolling, 0 locked).
    float RearWheelSpeedShare() {
        const float road = std::max(glm::length(body_->velocity()), 0.1f);
        float sum = 0.0f;
        const std::vector<Kavo_WheelCollider*> rear = Wheels(true);
        for (Kavo_WheelCollider* w : rear) {
            const auto* physics = w->WheelCollider();
            sum += physics->rpm() * 2.0f * 3.14159265f / 60.0f * physics->radius;
        }
        return sum / static_cast<float>(rear.size()) / road;
    }

    // The clutch held down (open) for a coast that measures the rolling and air drag alone.
    void HoldClutchOpen() {
        Kavo_Clutch* clutch = car_->Clutch();
        ASSERT_NE(clutch, nullptr);
        clutch->overrideClutch = true;
        clutch->OverrideInput(1.0f);
        clutch->clutchInputRaw = 1.0f;
    }
};

// Deceleration over a sliding window of steps, in g.
class DecelerationWindow {
public:
    explicit DecelerationWindow(int steps) : steps_(steps) {}
    // The window's mean deceleration once it is full, else a negative number.
    float Add(float speedMs) {
        speeds_.push_back(speedMs);
        if (static_cast<int>(speeds_.size()) <= steps_) return -1.0f;
        speeds_.pop_front();
        return (speeds_.front() - speeds_.back()) / (static_cast<float>(steps_ - 1) * kDt) / kG;
    }

private:
    int steps_;
    std::deque<float> speeds_;
};

// --- straight braking ----------------------------------------------------------------------

struct StopCase {
    float fromKmh;
    float minMetres, maxMetres;
};

// Full pedal with the anti-lock brakes: the stop is as short as the tyres allow at every
// speed, with no fade as the speed falls, and the rear wheels turn near the tyre's peak slip.
TEST_F(HandlingDrive, StraightAntiLockStopsDecelerateNearTheTyresPeakAtEverySpeed) {
    // Measured 39.2, 14.0 and 6.2 m, at least 0.99 g down to walking pace. The brake's
    // release by the anti-lock brakes costs no force while the tyre still slides, and a locked
    // wheel keeps its sliding grip at low speed, so the stop holds near the tyre's peak.
    const StopCase cases[] = {{100.0f, 35.0f, 40.0f}, {60.0f, 12.5f, 15.5f}, {40.0f, 5.5f, 7.0f}};
    for (const StopCase& c : cases) {
        Spawn("start");
        AccelerateTo(c.fromKmh + 3.0f);
        Run(5.0f, [&] { return SpeedKmh() > c.fromKmh; });
        const Vector3 p0 = Position();
        DecelerationWindow window(10);
        float lowest = 10.0f, lowestAt = 0.0f, shareSum = 0.0f;
        int shareSteps = 0;
        float elapsed = 0.0f;
        Brake(1.0f);
        const float t = Run(10.0f, [&] {
            elapsed += kDt;
            const float g = window.Add(glm::length(body_->velocity()));
            // The pedal's first 0.3 s build the pressure and pitch the body; the last
            // 3 km/h are the tyre's hold at rest, where the car stops within a step or two.
            if (elapsed > 0.3f && SpeedKmh() > 3.0f && g >= 0.0f && g < lowest) {
                lowest = g;
                lowestAt = SpeedKmh();
            }
            if (SpeedKmh() > 10.0f) {
                shareSum += RearWheelSpeedShare();
                ++shareSteps;
            }
            return SpeedKmh() > 0.5f;
        });
        Brake(0.0f);
        const float distance = glm::length(Position() - p0);
        const float v0 = c.fromKmh / 3.6f;
        const float mean = v0 * v0 / (2.0f * distance) / kG;
        const float share = shareSum / static_cast<float>(std::max(shareSteps, 1));
        std::printf(
            "[Handling] %.0f-0 km/h: %.1f m in %.2f s, mean %.2f g, lowest %.2f g (at %.0f km/h), rear "
            "wheels at "
            "%.0f %% of road speed\n",
            c.fromKmh, distance, t, mean, lowest, lowestAt, 100.0f * share);
        Report(("stopFrom" + std::to_string(static_cast<int>(c.fromKmh)) + "Metres").c_str(), distance);
        EXPECT_GE(distance, c.minMetres) << "from " << c.fromKmh;
        EXPECT_LE(distance, c.maxMetres) << "from " << c.fromKmh;
        EXPECT_GE(lowest, 0.9f) << "the braking fades from " << c.fromKmh;
        EXPECT_GT(share, 0.7f) << "the rear wheels run far past the tyre's peak from " << c.fromKmh;
    }
}

// A 0.46 g bend at 111 km/h, then the brake with the wheel held: light, the 0.6 pedal of the
// issue, and full. The aids keep the car on its wheels' line, the rear wheels turning.
TEST_F(HandlingDrive, BrakingInABendStaysWithinFifteenDegreesOfSideslip) {
    for (const float pedal : {0.3f, 0.6f, 1.0f}) {
        SpawnAt({-80.0f, 0.6f, 0.0f}, 0.0f);
        input_->overrideExternalInputs = true;  // the wheel angle is the driver's alone
        Steer(0.0f);
        AccelerateTo(113.0f);
        // Into the bend: the steer is wound on until the path bends at 0.46 g, and the
        // throttle holds 111 km/h.
        float steer = 0.0f;
        Run(6.0f, [&] {
            const float lateral = LateralAcceleration() / kG;
            steer = std::clamp(steer + (0.46f - lateral) * 0.01f, 0.0f, 0.3f);
            Steer(steer);
            Throttle(std::clamp(0.3f + (111.0f - SpeedKmh()) * 0.2f, 0.0f, 1.0f));
            return true;
        });
        const float bendSpeed = SpeedKmh();
        const float bendG = LateralAcceleration() / kG;
        Throttle(0.0f);
        Brake(pedal);
        float worst = 0.0f, lowestShare = 1.0f;
        Run(8.0f, [&] {
            if (SpeedKmh() > 20.0f) {
                worst = std::max(worst, VelocityAngleDegrees());
                lowestShare = std::min(lowestShare, RearWheelSpeedShare());
            }
            return SpeedKmh() > 1.0f;
        });
        Brake(0.0f);
        std::printf(
            "[Handling] %.1f pedal in a bend from %.1f km/h at %.2f g (steer %.3f): sideslip at most %.1f "
            "deg, "
            "rear wheels down to %.0f %% of road speed\n",
            pedal, bendSpeed, bendG, steer, worst, 100.0f * lowestShare);
        Report(("brakedBendSideslipDegreesAtPedal" + std::to_string(static_cast<int>(10.0f * pedal))).c_str(),
               worst);
        EXPECT_NEAR(bendSpeed, 111.0f, 3.0f) << pedal;
        EXPECT_NEAR(bendG, 0.46f, 0.05f) << pedal;
        EXPECT_LT(worst, 15.0f) << pedal << " pedal";
    }
}

// --- pulling away ----------------------------------------------------------------------------

struct PullAwayCase {
    float throttle;
    float seconds;
    float minKmh;
};

TEST_F(HandlingDrive, PartThrottlePullsAwayFromRest) {
    const PullAwayCase cases[] = {{0.3f, 8.0f, 30.0f}, {0.2f, 10.0f, 12.0f}, {0.1f, 10.0f, 3.0f}};
    for (const PullAwayCase& c : cases) {
        Spawn("start");
        Throttle(c.throttle);
        Run(c.seconds);
        const float clutch = car_->Clutch() ? car_->Clutch()->clutchInputRaw : -1.0f;
        std::printf(
            "[Handling] %.0f %% throttle from rest: %.1f km/h after %.0f s, clutch %.2f open, gear %d\n",
            100.0f * c.throttle, SpeedKmh(), c.seconds, clutch, car_->currentGear + 1);
        Report(("pullAway" + std::to_string(static_cast<int>(100.0f * c.throttle)) + "Kmh").c_str(),
               SpeedKmh());
        EXPECT_GE(SpeedKmh(), c.minKmh) << c.throttle << " throttle";
    }
}

// --- the limit on the skid pad ------------------------------------------------------------

struct PadLimit {
    float g = 0.0f;             // the most lateral acceleration held for a second
    float sideslipDegrees = 0;  // the body's angle to its path there
    float radius = 0.0f;        // m, where it was held
    float endKmh = 0.0f, seconds = 0.0f;
};

class HandlingPad : public HandlingDrive {
protected:
    // Round the 40 m pad in a preset with the speed creeping up until the tyres give.
    PadLimit Limit(int behavior);
};

PadLimit HandlingPad::Limit(int behavior) {
    PadLimit out;
    Spawn("skidpad", "kavo_default_car", behavior);
    input_->overrideExternalInputs = true;
    const SceneObject* pad = scene_->Find("Proving Ground/Skidpad");
    EXPECT_NE(pad, nullptr);
    if (!pad) return out;
    const Vector3 centre = pad->transform().position();
    const float radius = 40.0f;
    float target = 45.0f;  // km/h
    std::deque<float> lateral, slip;
    float elapsed = 0.0f;
    Run(150.0f, [&] {
        elapsed += kDt;
        const Vector3 p = Position();
        const Vector3 outward = glm::normalize(Vector3(p.x - centre.x, 0.0f, p.z - centre.z));
        const float r = std::hypot(p.x - centre.x, p.z - centre.z);
        // Path follower: steer left (anticlockwise) by the radius error and its rate.
        const float radial = glm::dot(body_->velocity(), outward);
        Steer(std::clamp(-0.16f - 0.05f * (r - radius) - 0.05f * radial, -1.0f, 1.0f));
        if (elapsed > 10.0f) target += 0.3f * kDt;  // the speed creeps up 0.3 km/h each second
        Throttle(std::clamp((target - SpeedKmh()) * 0.3f, 0.0f, 1.0f));
        lateral.push_back(std::abs(LateralAcceleration()) / kG);
        slip.push_back(VelocityAngleDegrees());
        if (lateral.size() > 50) {
            lateral.pop_front();
            slip.pop_front();
        }
        if (elapsed > 15.0f && lateral.size() == 50 && std::abs(r - radius) < 2.0f) {
            float a = 0.0f, b = 0.0f;
            for (std::size_t i = 0; i < lateral.size(); ++i) {
                a += lateral[i];
                b += slip[i];
            }
            if (a / 50.0f > out.g) {
                out.g = a / 50.0f;
                out.sideslipDegrees = b / 50.0f;
                out.radius = r;
            }
        }
        return std::abs(r - radius) < 6.0f || elapsed < 15.0f;
    });
    out.endKmh = SpeedKmh();
    out.seconds = elapsed;
    std::printf(
        "[Handling] preset %d skid pad limit: %.2f g held for 1 s at %.1f m, sideslip %.1f deg (run ended "
        "at %.0f km/h, %.0f s)\n",
        behavior, out.g, out.radius, out.sideslipDegrees, out.endKmh, out.seconds);
    return out;
}

// Round the 40 m pad with the speed creeping up until the tyres give: the most lateral
// acceleration held for a second, and the body's angle to its path there.
TEST_F(HandlingPad, SkidPadLimitHoldsNearlyOneGWithARoadTyresSideslip) {
    const PadLimit street = Limit(0);
    Report("skidpadLimitG", street.g);
    Report("skidpadLimitSideslipDegrees", street.sideslipDegrees);
    EXPECT_GE(street.g, 0.88f);
    EXPECT_GE(street.sideslipDegrees, 2.0f);
    EXPECT_LE(street.sideslipDegrees, 5.0f);
}

// The arcade preset's tyres are of the street car's family with more grip (measured 1.45 g,
// still held when the run ends, against 0.99 g). The drift car's looser rear is measured by the presets'
// turns: it cannot hold this pad's line at all.
TEST_F(HandlingPad, ArcadeGripsHarderThanStreet) {
    const PadLimit street = Limit(0), arcade = Limit(2);
    Report("arcadeSkidpadLimitG", arcade.g);
    EXPECT_GT(arcade.g, street.g + 0.2f);
    EXPECT_LE(arcade.sideslipDegrees, 5.0f);
}

// --- coasting and drag ----------------------------------------------------------------------

struct CoastCase {
    const char* name;
    const char* spawnPoint;  // where the run starts; null: `position`, heading along +z
    Vector3 position;
    bool inGear;       // false: the clutch is held open, so only the ground and the air slow the car
    float minG, maxG;  // deceleration from 60 to 55 km/h
};

class HandlingCoast : public HandlingDrive {
protected:
    void Coast(const CoastCase& c);
};

TEST_F(HandlingCoast, CoastingOnAsphaltSlowsAsTheEngineSays) {
    Coast({"asphalt in gear (engine braking)", "start", {}, true, 0.06f, 0.15f});
    Coast({"asphalt, clutch down", "start", {}, false, 0.01f, 0.04f});
}

TEST_F(HandlingCoast, CoastingOnLooseGroundSlowsAtARollingResistanceADriverKnows) {
    Coast({"grass, clutch down", nullptr, {-400.0f, 0.6f, -2000.0f}, false, 0.03f, 0.08f});
    Coast({"sand, clutch down", "sand", {}, false, 0.10f, 0.30f});
}

void HandlingCoast::Coast(const CoastCase& c) {
    {
        if (c.spawnPoint) {
            Spawn(c.spawnPoint);
        } else {
            SpawnAt(c.position, 0.0f);
        }
        AccelerateTo(63.0f);
        if (!c.inGear) HoldClutchOpen();
        float t60 = -1.0f, t55 = -1.0f, elapsed = 0.0f;
        Run(20.0f, [&] {
            elapsed += kDt;
            if (t60 < 0.0f && SpeedKmh() <= 60.0f) t60 = elapsed;
            if (t55 < 0.0f && SpeedKmh() <= 55.0f) t55 = elapsed;
            return t55 < 0.0f;
        });
        const float g = t55 > t60 && t60 >= 0.0f ? (5.0f / 3.6f) / (t55 - t60) / kG : 0.0f;
        std::printf("[Handling] coasting at 60 km/h, %s: %.3f g (gear %d)\n", c.name, g,
                    car_->currentGear + 1);
        Report((std::string("coast ") + c.name).c_str(), g);
        EXPECT_GE(g, c.minG) << c.name;
        EXPECT_LE(g, c.maxG) << c.name;
    }
}

TEST_F(HandlingDrive, TopSpeedOnGrassIsWellAboveAHundredAndTen) {
    SpawnAt({-400.0f, 0.6f, -2400.0f}, 0.0f);
    Throttle(1.0f);
    float top = 0.0f;
    Run(90.0f, [&] {
        top = std::max(top, SpeedKmh());
        return Position().z < 2300.0f;
    });
    std::printf("[Handling] top speed on grass %.1f km/h (gear %d)\n", top, car_->currentGear + 1);
    Report("grassTopSpeedKmh", top);
    EXPECT_GE(top, 140.0f);
}

}  // namespace
