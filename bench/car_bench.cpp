// Cost of one frame with one physics step for N shipped default cars driving slow circles on a
// flat height field: the whole scene tick (every vehicle component, the wheels and the world
// step), divided by the number of cars. Each car is driven through its vehicle input component,
// as the player's car is: one the prefab lacks is added, and it follows a fixed input record.
//
// Counters, microseconds per car: us_per_car for the whole frame; step_us_per_car for its
// physics step alone (every FixedUpdate, the routines waiting for the step and the physics
// systems: wheels, world step, poses, contacts), which leaves out the per-frame work (the
// visible wheels' posing, the input components) that a frame runs whether or not a step
// falls in it. Built into one program with
// wheel_bench.cpp, so one run prints the car beside the bare four-wheeled rig and Bullet's
// raycast vehicle on the same ground and step (that file provides main).

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr float kGroundSize = 512.0f;
constexpr int kGroundResolution = 257;
constexpr float kSpacing = 24.0f;  // m between cars, wider than the circles they drive
constexpr float kThrottle = 0.15f;
constexpr float kSteer = 0.5f;  // to the right

struct Fleet {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::unique_ptr<FrameLoop> loop = std::make_unique<FrameLoop>(*scene);
    std::vector<Kavo_CarController*> cars;
    std::shared_ptr<Kavo_Inputs> inputs = std::make_shared<Kavo_Inputs>();

    explicit Fleet(int count) {
        SceneObject* ground = scene->CreateObject("terrain");
        ground->transform().SetPosition({-kGroundSize / 2, 0, -kGroundSize / 2});
        auto data = TerrainData::Flat(kGroundResolution, {kGroundSize, 1.0f, kGroundSize});
        ground->AddComponent<Terrain>()->terrainData = data;
        auto* collider = ground->AddComponent<TerrainCollider>();
        collider->terrainData = data;
        collider->Rebuild();

        inputs->throttleInput = kThrottle;
        inputs->steerInput = kSteer;
        auto prefab = Prefab::Load("kavo_default_car");
        if (!prefab) return;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            const Vector3 at{static_cast<float>(i % side - side / 2) * kSpacing, 0.6f,
                             static_cast<float>(i / side - side / 2) * kSpacing};
            SceneObject* car = Instantiate(*prefab, at, kQuaternionIdentity);
            if (!car) return;
            auto* controller = car->GetComponent<Kavo_CarController>();
            if (!controller) return;
            // An input component hands itself to the controller when it is enabled.
            Kavo_Input* input = car->GetComponentInChildren<Kavo_Input>(true);
            if (!input) input = car->AddComponent<Kavo_Input>();
            input->OverrideInputs(inputs);
            cars.push_back(controller);
        }
        for (int i = 0; i < 100; ++i) loop->Tick(kStep);  // settle and get rolling
    }
    ~Fleet() {
        loop.reset();
        scene.reset();
    }
};

void BM_DefaultCarStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Kavo_Settings::Reset();
    Fleet fleet(count);
    if (static_cast<int>(fleet.cars.size()) != count) {
        state.SkipWithError("the default car prefab did not instantiate");
        return;
    }
    if (fleet.cars.front()->throttleInput_P != kThrottle) {
        state.SkipWithError("the fleet's pedals do not reach the cars' controllers");
        return;
    }
    double seconds = 0.0;
    fleet.loop->profiling = true;
    fleet.loop->profile.Reset();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        fleet.loop->Tick(kStep);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double perCar = static_cast<double>(state.iterations()) * static_cast<double>(count);
    const FrameProfile& p = fleet.loop->profile;
    state.counters["us_per_car"] = 1e6 * seconds / perCar;
    state.counters["step_us_per_car"] = (p.fixedUpdateUs + p.physicsRoutinesUs + p.physicsSystemsUs) / perCar;
}
BENCHMARK(BM_DefaultCarStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
