#include "platform/core/main_loop.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finish;
};

void BrowserFrame(void* arg) {
    Loop* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    const std::unique_ptr<Loop> owned(loop);
    if (owned->finish) owned->finish();
}

}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // 0 frames a second: one call per requestAnimationFrame. No simulated infinite loop, so
    // this returns normally and nothing on the stack is thrown away unfinished.
    emscripten_set_main_loop_arg(BrowserFrame, loop, 0, false);
}

void PauseInBackground() {}

bool MainLoopOutlivesCaller() { return true; }

#else

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    if (finish) finish();
}

void PauseInBackground() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

bool MainLoopOutlivesCaller() { return false; }

#endif

}  // namespace platform
