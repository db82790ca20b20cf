// The shipped car driven over small obstacles across the road at a held speed: a 10 cm bump,
// a 3 cm strip and a 5 cm step up onto a raised road. A tyre rides over them: the body rises
// by about what the obstacle lifts the wheels, the car stays on the ground, and it keeps
// going forward.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "default_car_rig.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"

namespace {

using namespace platform;
using namespace vehicle_test;

// Where the obstacle's near face lies on the apron, ahead of the start line (m).
constexpr float kObstacleZ = 700.0f;
constexpr float kHalfWidth = 8.0f;  // m each side of the car's lane

struct Obstacle {
    const char* name;
    float height;  // m
    float length;  // m along the road; the step's raised road runs on
    bool box;      // a box collider in place of an exact mesh
    float yaw;     // degrees the obstacle's near edge is turned from square across the road
};

// An obstacle across the road at kObstacleZ: a closed prism as a static mesh, or a box.
void Build(Scene& scene, const Obstacle& o) {
    SceneObject* object = scene.CreateObject(o.name);
    object->SetActive(false);  // configure before the collider builds its shape
    object->transform().SetPositionAndRotation({0.0f, 0.0f, kObstacleZ}, AngleAxis(o.yaw, kVectorUp));
    if (o.box) {
        object->transform().SetPosition({0.0f, o.height * 0.5f, kObstacleZ + o.length * 0.5f});
        object->AddComponent<BoxCollider>()->size = {2.0f * kHalfWidth, o.height, o.length};
    } else {
        // Wide enough that a turned obstacle still spans the car's path.
        const float x0 = -5.0f * kHalfWidth, x1 = 5.0f * kHalfWidth, z1 = o.length, h = o.height;
        auto* mesh = object->AddComponent<MeshCollider>();
        mesh->vertices = {{x0, 0, 0},  {x1, 0, 0},  {x1, h, 0},  {x0, h, 0},
                          {x0, h, z1}, {x1, h, z1}, {x1, 0, z1}, {x0, 0, z1}};
        // Near face, top, far face.
        mesh->indices = {0, 2, 1, 0, 3, 2, 3, 5, 2, 3, 4, 5, 4, 6, 5, 4, 7, 6};
    }
    object->SetActive(true);
}

struct Passage {
    float speedKmh = 0.0f;       // at the obstacle
    float peakRise = 0.0f;       // centre of mass above its height before the obstacle (m)
    float airborne = 0.0f;       // longest time with all four wheels off the ground (s)
    float lowestForward = 1e9f;  // least forward speed from the obstacle on (m/s)
};

class BumpDrive : public DefaultCarDrive {
protected:
    // Holds `targetKmh` with the throttle from a running start, crosses the obstacle and
    // drives on until the car is well past it.
    Passage Cross(const Obstacle& o, float targetKmh) {
        Spawn("start");
        Build(*scene_, o);
        const float target = targetKmh / 3.6f;
        body_->SetVelocity(body_->transform().forward() * target);
        auto hold = [&] {
            const float error = targetKmh - SpeedKmh();
            Throttle(std::clamp(0.35f + 0.15f * error, 0.0f, 1.0f));
        };
        // Up to the obstacle: settle at speed, then take the rest height over the last metres.
        Run(120.0f, [&] {
            hold();
            return Position().z < kObstacleZ - 12.0f;
        });
        float restSum = 0.0f;
        int restSteps = 0;
        Run(30.0f, [&] {
            hold();
            restSum += body_->worldCenterOfMass().y;
            ++restSteps;
            return Position().z < kObstacleZ - 4.0f;
        });
        Passage p;
        p.speedKmh = SpeedKmh();
        const float rest = restSum / static_cast<float>(std::max(restSteps, 1));
        float air = 0.0f;
        Run(30.0f, [&] {
            hold();
            p.peakRise = std::max(p.peakRise, body_->worldCenterOfMass().y - rest);
            const bool anyDown =
                std::any_of(car_->AllWheelColliders().begin(), car_->AllWheelColliders().end(),
                            [](const auto& w) { return w->isGrounded; });
            air = anyDown ? 0.0f : air + kDt;
            p.airborne = std::max(p.airborne, air);
            p.lowestForward =
                std::min(p.lowestForward, glm::dot(body_->velocity(), body_->transform().forward()));
            return Position().z < kObstacleZ + o.length + 25.0f;
        });
        return p;
    }
};

// The turned step is a verge rejoined at a slant: one side's wheels climb before the other's.
constexpr std::array<Obstacle, 5> kObstacles{{
    {"bump 10 cm x 0.5 m", 0.10f, 0.5f, false, 0.0f},
    {"strip 3 cm x 0.3 m", 0.03f, 0.3f, false, 0.0f},
    {"step up 5 cm", 0.05f, 300.0f, false, 0.0f},
    {"step up 5 cm at 15 deg", 0.05f, 300.0f, false, 15.0f},
    {"box bump 10 cm x 0.5 m", 0.10f, 0.5f, true, 0.0f},
}};
constexpr std::array<float, 9> kSpeedsKmh{30, 50, 71, 81, 91, 101, 120, 150, 200};

// The body rises by no more than the obstacle plus what the springs' answer adds, the car
// stays on its wheels (a wheel may leave the ground, all four for no more than a few steps),
// and it never goes backwards.
TEST_F(BumpDrive, SmallObstaclesAtAnySpeedJoltButNeverLaunchOrReverseTheCar) {
    for (const Obstacle& o : kObstacles) {
        for (const float kmh : kSpeedsKmh) {
            SCOPED_TRACE(std::string(o.name) + " at " + std::to_string(static_cast<int>(kmh)) + " km/h");
            const Passage p = Cross(o, kmh);
            std::printf(
                "[Bumps] %-24s target %3.0f km/h: at %5.1f km/h, peak rise %.3f m, airborne %.2f s, "
                "least forward speed %5.1f km/h\n",
                o.name, kmh, p.speedKmh, p.peakRise, p.airborne, p.lowestForward * 3.6f);
            EXPECT_GT(p.speedKmh, 0.85f * std::min(kmh, 175.0f)) << "the speed was not held to the obstacle";
            EXPECT_LE(p.peakRise, o.height + 0.05f);
            EXPECT_LE(p.airborne, 0.1f);
            EXPECT_GT(p.lowestForward, 0.5f * p.speedKmh / 3.6f) << "the car lost most of its speed";
        }
    }
}

}  // namespace
