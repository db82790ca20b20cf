// The shipped car driven into a house-sized wall (a static box) at 15 km/h, in every
// behaviour preset: nose first at a slant, and from alongside with the wheel turned to full
// lock toward it, where the steered front tyre reaches out past the body's side. Then the
// driver keeps the throttle on against the wall and backs out at full lock. The body's
// collider meets the wall and stops the car; the wheels must not climb the wall's face, so
// the loads they see stay a kerb's worth, the body hardly rises, and the car stays level.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "default_car_rig.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"

namespace {

using namespace platform;
using namespace vehicle_test;

constexpr float kApproachKmh = 15.0f;  // km/h held up to the wall
constexpr float kWallDepth = 8.0f;     // m, the house's extent behind its face

struct Approach {
    const char* name;
    float yaw;    // degrees the wall's face is turned from square across the car's path
    float side;   // 0: the wall stands across the path ahead; ±1: along it, to the right or left
    float steer;  // the driver's wheel from the approach's end on (−1..1)
};

struct Strike {
    float staticLoad = 0.0f;  // mean wheel load on the way to the wall (N)
    float peakLoad = 0.0f;    // largest wheel load from the turn or strike on (N)
    float peakRise = 0.0f;    // centre of mass above its height on the way (m)
    float leastUp = 1.0f;     // least y of the body's up vector
    float deepest = -1e9f;    // how far the car's centre got past the wall's face (m, < 0 short of it)
};

class WallDrive : public DefaultCarDrive {
protected:
    // A house with a footing below the ground, 6 m tall; its face (the box's −z side in its
    // own frame) passes through `face`, turned `yaw` degrees about the vertical.
    Transform& BuildWall(const Vector3& face, float yaw, float width) {
        SceneObject* wall = scene_->CreateObject("Wall");
        wall->SetActive(false);  // configure before the collider builds its shape
        const Quaternion turn = AngleAxis(yaw, kVectorUp);
        wall->transform().SetPositionAndRotation(
            Vector3(face.x, 2.25f, face.z) + turn * Vector3(0.0f, 0.0f, kWallDepth * 0.5f), turn);
        wall->AddComponent<BoxCollider>()->size = {width, 7.5f, kWallDepth};
        wall->SetActive(true);
        return wall->transform();
    }

    Strike Drive(int preset, const Approach& a) {
        Strike s;
        Spawn("start", "kavo_default_car", preset);
        if (HasFatalFailure()) return s;
        // Across the path 30 m ahead, or along it from 20 m on with 0.3 m between the wall
        // and the body's side, its face toward the car.
        const float halfWidth = 0.875f;
        const Transform& wall =
            a.side == 0.0f ? BuildWall({0.0f, 0.0f, 30.0f}, a.yaw, 12.0f)
                           : BuildWall({a.side * (halfWidth + 0.3f), 0.0f, 40.0f}, a.side * 90.0f, 40.0f);
        const float turnAt = a.side == 0.0f ? 20.0f : 22.0f;  // m along the path
        body_->SetVelocity(body_->transform().forward() * (kApproachKmh / 3.6f));
        float loadSum = 0.0f, heightSum = 0.0f;
        int samples = 0;
        Run(20.0f, [&] {
            Throttle(std::clamp(0.3f + 0.15f * (kApproachKmh - SpeedKmh()), 0.0f, 1.0f));
            if (Position().z > turnAt - 8.0f) {
                for (const auto& w : car_->AllWheelColliders()) loadSum += w->wheelHit.force;
                heightSum += body_->worldCenterOfMass().y;
                ++samples;
            }
            return Position().z < turnAt;
        });
        s.staticLoad = loadSum / static_cast<float>(std::max(4 * samples, 1));
        const float rest = heightSum / static_cast<float>(std::max(samples, 1));
        auto watch = [&] {
            for (const auto& w : car_->AllWheelColliders())
                s.peakLoad = std::max(s.peakLoad, w->wheelHit.force);
            s.peakRise = std::max(s.peakRise, body_->worldCenterOfMass().y - rest);
            s.leastUp = std::min(s.leastUp, body_->transform().up().y);
            s.deepest = std::max(s.deepest, wall.InverseTransformPoint(Position()).z + kWallDepth * 0.5f);
            return true;
        };
        // On into the wall with the throttle, then stuck against it: full throttle, the wheel
        // turned one way and the other, and backing out at full lock (at rest the brake
        // selects reverse).
        Steer(a.steer);
        Run(4.0f, watch);
        Throttle(1.0f);
        for (const float lock : {1.0f, -1.0f}) {
            Steer(lock);
            Run(1.5f, watch);
        }
        Throttle(0.0f);
        Brake(1.0f);
        for (const float lock : {1.0f, -1.0f}) {
            Steer(lock);
            Run(1.5f, watch);
        }
        Brake(0.0f);
        Steer(0.0f);
        Run(2.0f, watch);
        return s;
    }
};

constexpr std::array<Approach, 4> kApproaches{{
    {"nose first, wall turned 30 deg", 30.0f, 0.0f, 0.0f},
    {"nose first, wall turned -30 deg", -30.0f, 0.0f, 0.0f},
    {"alongside on the left, full lock into it", 0.0f, -1.0f, -1.0f},
    {"alongside on the right, full lock into it", 0.0f, 1.0f, 1.0f},
}};

TEST_F(WallDrive, AWallStopsTheCarWithoutTheWheelsClimbingIt) {
    static const char* const kPresets[] = {"Street", "Drift", "Arcade"};
    for (int preset = 0; preset < 3; ++preset) {
        for (const Approach& a : kApproaches) {
            SCOPED_TRACE(std::string(kPresets[preset]) + ", " + a.name);
            const Strike s = Drive(preset, a);
            if (HasFatalFailure()) return;
            std::printf(
                "[Wall] %-6s %-42s static load %5.0f N, peak load %6.0f N (%.1fx), peak rise %.3f m, "
                "least up %.2f, deepest %.2f m\n",
                kPresets[preset], a.name, s.staticLoad, s.peakLoad, s.peakLoad / std::max(s.staticLoad, 1.0f),
                s.peakRise, s.leastUp, s.deepest);
            ASSERT_GT(s.staticLoad, 1000.0f) << "the car never stood on its wheels";
            EXPECT_LT(s.deepest, -0.7f) << "the car got into the wall";
            // A kerb's worth: the spring's answer to a few centimetres, not a wall's height.
            EXPECT_LT(s.peakLoad, 3.0f * s.staticLoad);
            EXPECT_LT(s.peakRise, 0.1f);
            EXPECT_GT(s.leastUp, 0.9f) << "the car tipped";
        }
    }
}

}  // namespace
