#pragma once
// FrameLoop: advances a scene by one rendered frame at a time.
//
// One frame: starts → zero or more physics steps (each: FixedUpdate, physics-step routines,
// the systems' physics step) → Update → time and frame routines → LateUpdate → the systems'
// frame end (render, UI) → deferred destruction.
//
// Physics steps come from a fixed-step accumulator: each frame adds its scaled length (a frame
// longer than Time::maximumDeltaTime counts as that long, so a slow frame cannot snowball
// into ever more steps) and one step of Time::fixedDeltaTime runs while a whole step is left.

#include <chrono>

namespace platform {

class Scene;

// Wall-clock cost of each phase, summed since the last Reset (microseconds).
struct FrameProfile {
    double startsUs = 0;
    double fixedUpdateUs = 0;
    double physicsRoutinesUs = 0;
    double physicsSystemsUs = 0;
    double updateUs = 0;
    double frameRoutinesUs = 0;
    double lateUpdateUs = 0;
    double frameEndUs = 0;
    double destroyUs = 0;
    long long frames = 0;
    long long physicsSteps = 0;
    void Reset() { *this = FrameProfile{}; }
};

class FrameLoop {
public:
    explicit FrameLoop(Scene& scene) : scene_(scene) {}

    // Runs one frame that lasted `unscaledDeltaTime` seconds of real or simulated time.
    void Tick(float unscaledDeltaTime);

    int stepsLastFrame() const { return stepsLastFrame_; }
    double accumulator() const { return accumulator_; }  ///< time carried to the next frame (s)
    bool profiling = false;  ///< fill `profile` (costs two clock reads per phase)
    FrameProfile profile;

private:
    template <typename Fn>
    void Timed(double& slot, Fn&& fn);

    Scene& scene_;
    double accumulator_ = 0.0;
    double fixedTime_ = 0.0;
    int stepsLastFrame_ = 0;
};

// The length of the next frame for a headless run: exactly 1 / Time::targetFrameRate (60 fps
// when no rate is set), so the same inputs give the same run.
float SimulatedFrameDelta();

// Real frame timing: measures the time since the last call and, when a target frame rate is
// set, first sleeps so that frames are no shorter than 1 / rate.
class RealClock {
public:
    RealClock();
    float NextFrameDelta();

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace platform
