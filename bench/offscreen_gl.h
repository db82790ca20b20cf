#pragma once
// The offscreen 1280x720 picture and renderer the drawing benchmarks run on. A machine
// without a GL context skips the benchmark with the reason.

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"

namespace bench_gl {

inline std::unique_ptr<platform::GraphicsContext> MakeContext(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.offscreen = true;
    o.vsync = false;
    platform::ContextResult c = platform::GraphicsContext::Create(o);
    if (!c) state.SkipWithError(c.error.c_str());
    return std::move(c.context);
}

inline std::unique_ptr<platform::Renderer> MakeRenderer(benchmark::State& state,
                                                        platform::GraphicsContext& context) {
    platform::RendererResult r = platform::Renderer::Create(context);
    if (!r) state.SkipWithError(r.error.c_str());
    return std::move(r.renderer);
}

}  // namespace bench_gl
