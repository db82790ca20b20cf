#pragma once
// Time: the clock every component reads.
//
// The frame loop writes these fields; components read them. Inside a physics step deltaTime
// reads fixedDeltaTime and time reads fixedTime, so code that runs in both clocks can use
// deltaTime alone. Headless runs advance a simulated clock, so a run is repeatable.

namespace platform {

struct Time {
    static inline float deltaTime = 0.0f;                ///< scaled length of this frame (s)
    static inline float unscaledDeltaTime = 0.0f;        ///< length of this frame ignoring timeScale (s)
    static inline float fixedDeltaTime = 0.02f;          ///< length of one physics step (s)
    static inline float time = 0.0f;                     ///< scaled time since the scene started (s)
    static inline float unscaledTime = 0.0f;             ///< unscaled time since the scene started (s)
    static inline float fixedTime = 0.0f;                ///< time of the last physics step (s)
    static inline float timeScale = 1.0f;                ///< speed of game time, [0, 100]
    static inline float maximumDeltaTime = 1.0f / 3.0f;  ///< a slower frame counts as this long (s)
    static inline int frameCount = 0;                    ///< frames started since the scene started
    static inline int fixedStepCount = 0;                ///< physics steps run since the scene started
    static inline int targetFrameRate = -1;      ///< frames per second to aim for; ≤ 0: platform default
    static inline bool inFixedTimeStep = false;  ///< true while physics steps run
    static inline double timeAsDouble = 0.0;     ///< `time` without float rounding (s)
    static inline double unscaledTimeAsDouble = 0.0;  ///< `unscaledTime` without float rounding (s)

    // Back to the state of a new scene (physics step length and target frame rate included).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = fixedTime = 0.0f;
        timeScale = 1.0f;
        maximumDeltaTime = 1.0f / 3.0f;
        frameCount = fixedStepCount = 0;
        targetFrameRate = -1;
        inFixedTimeStep = false;
        timeAsDouble = unscaledTimeAsDouble = 0.0;
    }
};

}  // namespace platform
