// Cost of one frame with one physics step for N shipped default cars driving steady circles at
// 25 km/h, on flat ground and on ±5 cm waves: the whole scene tick (every vehicle component, the
// wheels and the world step), divided by the number of cars, beside Bullet's raycast vehicle
// fleet on the same ground, driven the same way, timed in the same run. Each car is driven
// through its vehicle input component, as the player's car is (one the prefab lacks is added),
// with pedals from a speed hold of its own.
//
// Counters, microseconds per car: us_per_car for the whole frame; step_us_per_car for its
// physics step alone (every FixedUpdate, the routines waiting for the step and the physics
// systems: wheels, world step, poses, contacts), which leaves out the per-frame work (the
// visible wheels' posing, the input components) that a frame runs whether or not a step falls
// in it; bullet_us_per_vehicle, and ratio (us_per_car / Bullet's). car_kmh and bullet_kmh are
// each fleet's mean speed over the timed frames. Built into one program with wheel_bench.cpp,
// which provides main, so one run prints the car beside the bare rig.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bullet_fleet.h"
#include "drive_ground.h"
#include "input/inputs.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/terrain.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;
using namespace drive_bench;
using Clock = std::chrono::steady_clock;

constexpr float kSteer = 0.3f;      // steering input, to the right: a circle inside its slot, [−1, 1]
constexpr int kSettleFrames = 400;  // frames before timing: pull away and settle at speed

struct Car {
    Kavo_CarController* controller = nullptr;
    std::shared_ptr<Kavo_Inputs> inputs = std::make_shared<Kavo_Inputs>();
    SpeedHold hold;
};

struct Fleet {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::unique_ptr<FrameLoop> loop = std::make_unique<FrameLoop>(*scene);
    std::vector<Car> cars;

    Fleet(int count, bool uneven) {
        const float size = GroundSize(count);
        const int resolution = GroundResolution(count);
        SceneObject* ground = scene->CreateObject("terrain");
        ground->transform().SetPosition({-size / 2, 0, -size / 2});
        const float range = 2.0f * kWaveAmplitude;
        auto data = TerrainData::Flat(resolution, {size, range, size});
        for (int z = 0; z < resolution; ++z) {
            for (int x = 0; x < resolution; ++x) {
                data->heights[static_cast<std::size_t>(z) * resolution + x] =
                    GroundHeight(uneven, x * kCell - size / 2, z * kCell - size / 2) / range;
            }
        }
        ground->AddComponent<Terrain>()->terrainData = data;
        auto* collider = ground->AddComponent<TerrainCollider>();
        collider->terrainData = data;
        collider->Rebuild();

        auto prefab = Prefab::Load("kavo_default_car");
        if (!prefab) return;
        for (int i = 0; i < count; ++i) {
            const Vector3 slot = Slot(i, count);
            const Vector3 at{slot.x, GroundHeight(uneven, slot.x, slot.z) + 0.6f, slot.z};
            SceneObject* object = Instantiate(*prefab, at, kQuaternionIdentity);
            if (!object) return;
            Car car;
            car.controller = object->GetComponent<Kavo_CarController>();
            if (!car.controller) return;
            // An input component hands itself to the controller when it is enabled.
            Kavo_Input* input = object->GetComponentInChildren<Kavo_Input>(true);
            if (!input) input = object->AddComponent<Kavo_Input>();
            car.inputs->steerInput = kSteer;
            input->OverrideInputs(car.inputs);
            cars.push_back(std::move(car));
        }
    }
    ~Fleet() {
        loop.reset();
        scene.reset();
    }
    // Sets each car's pedals from its speed hold, before the frame that reads them.
    void Drive() {
        for (Car& car : cars) {
            const float pedal = car.hold.Command(car.controller->speed / 3.6f, kStep);
            car.inputs->throttleInput = std::max(pedal, 0.0f);
            car.inputs->brakeInput = std::max(-pedal, 0.0f);
        }
    }
};

void BM_DefaultCarStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool uneven = state.range(1) != 0;
    Kavo_Settings::Reset();
    Fleet fleet(count, uneven);
    if (static_cast<int>(fleet.cars.size()) != count) {
        state.SkipWithError("the default car prefab did not instantiate");
        return;
    }
    BulletFleet bullet(count, uneven);
    for (int i = 0; i < kSettleFrames; ++i) {
        fleet.Drive();
        fleet.loop->Tick(kStep);
        bullet.Drive();
        bullet.Step();
    }
    double seconds = 0.0, bulletSeconds = 0.0;
    SpeedMean carSpeed, bulletSpeed;
    fleet.loop->profiling = true;
    fleet.loop->profile.Reset();
    for (auto _ : state) {
        fleet.Drive();
        bullet.Drive();
        const auto t0 = Clock::now();
        fleet.loop->Tick(kStep);
        const auto t1 = Clock::now();
        bullet.Step();
        const auto t2 = Clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        for (int i = 0; i < count; ++i) {
            carSpeed.Add(fleet.cars[static_cast<std::size_t>(i)].controller->speed / 3.6f);
            bulletSpeed.Add(bullet.Speed(i));
        }
    }
    const float edge = 0.5f * GroundSize(count) - 2.0f;
    for (const Car& car : fleet.cars) {
        const Vector3 p = car.controller->transform().position();
        if (std::fabs(p.x) > edge || std::fabs(p.z) > edge || p.y < -1.0f) {
            state.SkipWithError("a car drove off its ground");
            return;
        }
    }
    if (std::fabs(carSpeed.kmh() - 25.0) > 3.0 || std::fabs(bulletSpeed.kmh() - 25.0) > 3.0) {
        state.SkipWithError("a fleet does not hold 25 km/h");
    }
    const double perCar = static_cast<double>(state.iterations()) * static_cast<double>(count);
    const FrameProfile& p = fleet.loop->profile;
    const double usPerCar = 1e6 * seconds / perCar;
    const double bulletPerVehicle = 1e6 * bulletSeconds / perCar;
    state.counters["us_per_car"] = usPerCar;
    state.counters["step_us_per_car"] = (p.fixedUpdateUs + p.physicsRoutinesUs + p.physicsSystemsUs) / perCar;
    state.counters["bullet_us_per_vehicle"] = bulletPerVehicle;
    state.counters["ratio"] = usPerCar / bulletPerVehicle;
    state.counters["car_kmh"] = carSpeed.kmh();
    state.counters["bullet_kmh"] = bulletSpeed.kmh();
}
BENCHMARK(BM_DefaultCarStep)
    ->ArgNames({"cars", "uneven"})
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
