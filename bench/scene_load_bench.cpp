// Cost of building scene documents: many objects side by side, and one chain of objects
// each the child of the one before (as deep as a document may go).

#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/prefab.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;

// The x position equals the index, so the boxes stand in a row and no two share a place.
Json FlatScene(int count) {
    Json objects = Json::array();
    for (int i = 0; i < count; ++i) {
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"transform", {{"position", {static_cast<float>(i), 0.0f, 0.0f}}}}});
    }
    return Json{{"objects", std::move(objects)}};
}

// Builds from the inside out: each pass wraps the object made so far as the single child of a new
// one. The leaf counts as the first level, so depth 3 gives Level, Level, Leaf.
Json DeepScene(int depth) {
    Json object = {{"name", "Leaf"}};
    for (int i = 1; i < depth; ++i)
        object = Json{{"name", "Level"}, {"children", Json::array({std::move(object)})}};
    return Json{{"objects", Json::array({std::move(object)})}};
}

// The caller builds the document once, outside the timing. Each iteration loads it into a fresh
// scene, whose construction and destruction fall inside the timed loop.
void Load(benchmark::State& state, const Json& document, int objects) {
    for (auto _ : state) {
        Scene scene;
        const LoadResult result = SceneLoader::LoadDocument(scene, document, "bench");
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.roots.data());
    }
    state.counters["objects"] = objects;
    // The flags turn the object count into time per object: 10000 objects loaded in 20 ms come out
    // as 2 microseconds each.
    state.counters["per_object_ns"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadFlatScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Load(state, FlatScene(count), count);
}
BENCHMARK(BM_LoadFlatScene)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_LoadDeepScene(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Load(state, DeepScene(depth), depth);
}
BENCHMARK(BM_LoadDeepScene)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
