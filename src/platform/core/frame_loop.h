#pragma once
// FrameLoop: advances a scene by one rendered frame at a time.
//
// One frame runs these phases, always in this order:
//   1. devices      the input system reads the devices: key states, named axes, action maps;
//                   then the systems' devices pass (the UI routes its pointers)
//   2. starts       Start of every behaviour enabled since the last frame
//   3. EarlyUpdate  the sources of the frame's input push what the devices hold down its path:
//                   the input manager fills its record and hands it to every vehicle input,
//                   which shapes it and hands it to its controller, which hands it to its
//                   axles, engine and clutch. So a key that went down before this frame steers
//                   and drives in its first step.
//   4. physics      zero or more steps, each: FixedUpdate, physics-step routines, the systems'
//                   physics step (wheels, world step, contact and trigger callbacks)
//   5. Update       every behaviour's per-frame step
//   6. routines     those waiting for a time or a frame
//   7. LateUpdate   after every Update (camera placement, read-outs)
//   8. frame end    the systems' frame end (render, UI), then deferred destruction
// Within one phase the order among behaviours is not fixed and nothing may rely on it: a
// value that must cross components within a frame goes by a push (phase 3) or by a later
// phase reading what an earlier one wrote, never by the order in which they were enabled.
//
// Physics steps come from a fixed-step accumulator: each frame adds its scaled length (a frame
// longer than Time::maximumDeltaTime counts as that long, so a slow frame cannot snowball
// into ever more steps) and one step of Time::fixedDeltaTime runs while a whole step is left.

#include <chrono>

namespace platform {

class Scene;
class InputSystem;

// Wall-clock cost of each phase, summed since the last Reset (microseconds).
struct FrameProfile {
    double devicesUs = 0;
    double startsUs = 0;
    double earlyUpdateUs = 0;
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
    explicit FrameLoop(Scene& scene);

    // Runs one frame that lasted `unscaledDeltaTime` seconds of real or simulated time.
    void Tick(float unscaledDeltaTime);

    int stepsLastFrame() const { return stepsLastFrame_; }
    double accumulator() const { return accumulator_; }  ///< time carried to the next frame (s)
    bool profiling = false;                              ///< fill `profile` (costs two clock reads per phase)
    InputSystem* input;  ///< read at the start of every frame: InputSystem::Main(), or null for none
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
// set, first sleeps so that frames are no shorter than 1 / rate (not in a browser, which
// paces the frames itself).
class RealClock {
public:
    RealClock();
    float NextFrameDelta();

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace platform
