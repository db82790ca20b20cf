/*
 * Advances the global Time values and a scene together, one frame per Tick. Tick clamps and scales
 * the frame's length, adds it to an accumulator and switches the clock from frame time to step
 * time and back. The scene's phases read Time, so each assignment has to stand before the phase
 * that needs it. The length comes from the caller: SimulatedFrameDelta gives a constant one,
 * RealClock a measured one.
 */
#include "platform/core/frame_loop.h"

#include <algorithm>
#include <thread>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"

namespace platform {

namespace {
// A step runs when what is left is within a microsecond of a whole step, so that float
// frame lengths such as 0.06 = 3 × 0.02 give three steps, not two and a sliver.
constexpr double kStepTolerance = 1e-6;
constexpr float kDefaultFrameRate = 60.0f;
}  // namespace

FrameLoop::FrameLoop(Scene& scene) : input(&InputSystem::Main()), scene_(scene) {}

template <typename Fn>
void FrameLoop::Timed(double& slot, Fn&& fn) {
    if (!profiling) {
        fn();
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    fn();
    slot += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
}

void FrameLoop::Tick(float unscaledDeltaTime) {
    const float raw = std::max(0.0f, unscaledDeltaTime);
    // Only game time is clamped and scaled. With a maximum of 0.1 and a time scale of 0.5, a 0.5 s
    // frame adds 0.5 to the unscaled clock but 0.05 to game time.
    const float clamped = std::min(raw, Time::maximumDeltaTime);
    const float scaled = clamped * std::max(0.0f, Time::timeScale);
    const double frameTime = Time::timeAsDouble + scaled;

    ++Time::frameCount;
    Time::unscaledDeltaTime = raw;
    Time::unscaledTimeAsDouble += raw;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);

    Timed(profile.devicesUs, [&] {
        if (input) input->Update(raw);
        scene_.RunSystemsDevicesRead();
    });
    Timed(profile.startsUs, [&] { scene_.RunPendingStarts(); });
    // The input phase sees the frame's length; the clock still reads the frame's start.
    Time::deltaTime = scaled;
    Time::inFixedTimeStep = false;
    Timed(profile.earlyUpdateUs, [&] { scene_.RunEarlyUpdate(); });

    accumulator_ += scaled;
    stepsLastFrame_ = 0;
    const double step = Time::fixedDeltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // The test for a positive step matters because subtracting zero would never end the loop.
    while (step > 0.0 && accumulator_ + kStepTolerance >= step) {
        Time::inFixedTimeStep = true;
        fixedTime_ += step;
        Time::fixedTime = static_cast<float>(fixedTime_);
        // During a step time and deltaTime hold the step's values; the frame's own are put back
        // after the loop, before Update.
        Time::time = Time::fixedTime;
        Time::deltaTime = Time::fixedDeltaTime;
        Timed(profile.startsUs, [&] { scene_.RunPendingStarts(); });
        Timed(profile.fixedUpdateUs, [&] { scene_.RunFixedUpdate(); });
        Timed(profile.physicsRoutinesUs, [&] { scene_.RunPhysicsRoutines(); });
        Timed(profile.physicsSystemsUs, [&] { scene_.RunSystemsPhysicsStep(Time::fixedDeltaTime); });
        // The tolerance can admit a step slightly longer than what is left, so the remainder is
        // held at zero.
        accumulator_ = std::max(0.0, accumulator_ - step);
        ++stepsLastFrame_;
        ++Time::fixedStepCount;
        ++profile.physicsSteps;
    }
    Time::inFixedTimeStep = false;

    Time::timeAsDouble = frameTime;
    Time::time = static_cast<float>(frameTime);
    Time::deltaTime = scaled;

    Timed(profile.startsUs, [&] { scene_.RunPendingStarts(); });
    Timed(profile.updateUs, [&] { scene_.RunUpdate(); });
    Timed(profile.frameRoutinesUs, [&] { scene_.RunFrameRoutines(); });
    Timed(profile.lateUpdateUs, [&] { scene_.RunLateUpdate(); });
    Timed(profile.frameEndUs, [&] { scene_.RunSystemsFrameEnd(); });
    Timed(profile.destroyUs, [&] { scene_.FlushDestroyed(); });
    ++profile.frames;
}

float SimulatedFrameDelta() {
    const float rate =
        Time::targetFrameRate > 0 ? static_cast<float>(Time::targetFrameRate) : kDefaultFrameRate;
    return 1.0f / rate;
}

RealClock::RealClock() : last_(std::chrono::steady_clock::now()) {}

float RealClock::NextFrameDelta() {
    using namespace std::chrono;
    // In a browser the page paces the frames; sleeping there would only stall the page.
#ifndef __EMSCRIPTEN__
    if (Time::targetFrameRate > 0) {
        const auto frame = duration<double>(1.0 / Time::targetFrameRate);
        const auto due = last_ + duration_cast<steady_clock::duration>(frame);
        if (steady_clock::now() < due) std::this_thread::sleep_until(due);
    }
#endif
    // Read after the sleep, so the wait counts as part of the frame. The next due time runs from
    // this moment, so waking at 21 ms for a 20 ms frame is not made up later.
    const auto now = steady_clock::now();
    const float dt = duration<float>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace platform
