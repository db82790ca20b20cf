// Cost of the engine core's frame loop: an empty frame, and one physics step over 1,000
// behaviours that each do a little work in FixedUpdate.

#include <benchmark/benchmark.h>

#include "platform/core/behaviour.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

using namespace platform;

class Integrator : public Behaviour {
public:
    float position = 0.0f;
    float velocity = 1.0f;
    void FixedUpdate() override {
        velocity += -9.81f * Time::fixedDeltaTime;
        position += velocity * Time::fixedDeltaTime;
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Scene scene;
    FrameLoop loop(scene);
    for (auto _ : state) loop.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// One frame holding exactly one physics step (frame length = step length).
void BM_PhysicsStepBehaviours(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.CreateObject("b")->AddComponent<Integrator>();
    FrameLoop loop(scene);
    loop.Tick(0.0f);  // run the Start hooks outside the timing
    for (auto _ : state) loop.Tick(Time::fixedDeltaTime);
    state.counters["behaviours"] = count;
    state.counters["per_behaviour_ns"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepBehaviours)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
