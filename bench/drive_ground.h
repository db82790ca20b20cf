#pragma once
// What the vehicle benchmarks share: the ground they drive on, where each vehicle starts, and
// the speed hold that keeps every vehicle, ours and Bullet's alike, rolling at one speed.
//
// Each vehicle drives a steady circle, so a fleet stays on its patch of ground however long a
// benchmark runs; the ground grows with the fleet.

#include <algorithm>
#include <cmath>

#include "platform/math/types.h"

namespace drive_bench {

inline constexpr float kStep = 0.02f;                // s, one physics step
inline constexpr float kTargetSpeed = 25.0f / 3.6f;  // m/s the speed hold aims for
inline constexpr float kSpacing = 44.0f;             // m between circle starts, wider than a circle
inline constexpr float kCell = 0.5f;                 // m between height samples
inline constexpr float kWaveAmplitude = 0.05f;       // m, the waves' peak above and below their mean
inline constexpr float kWaveBase = kWaveAmplitude;   // m, mean ground height (keeps heights ≥ 0)

// Vehicles along one side of the square a fleet of `count` fills.
inline int Side(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))); }

// Side of the square ground (m) for a fleet: its slots plus a circle's reach beyond the outer ones.
inline float GroundSize(int count) { return static_cast<float>(Side(count)) * kSpacing + 2.0f * kSpacing; }

// Height samples along a side of that ground.
inline int GroundResolution(int count) {
    return static_cast<int>(std::lround(GroundSize(count) / kCell)) + 1;
}

// Start of vehicle `i` of `count` (y left 0), centred on the origin.
inline platform::Vector3 Slot(int i, int count) {
    const int side = Side(count);
    const float middle = 0.5f * static_cast<float>(side - 1);
    return {(static_cast<float>(i % side) - middle) * kSpacing, 0.0f,
            (static_cast<float>(i / side) - middle) * kSpacing};
}

// Ground height (m) at world x, z: flat at kWaveBase, or crossed waves ±kWaveAmplitude whose
// lengths share no multiple with the grid or each other, so no patch a tyre covers is a plane.
inline float GroundHeight(bool uneven, float x, float z) {
    if (!uneven) return kWaveBase;
    const float a = std::sin(x * 1.7f + 0.3f * z), b = std::sin(z * 1.3f - 0.2f * x);
    return kWaveBase + 0.5f * kWaveAmplitude * (a + b);
}

// A PI speed hold on one pedal axis: + is throttle, − is brake, each in [0, 1].
struct SpeedHold {
    float gain = 0.6f;      // pedal per m/s of speed error, [0, ∞)
    float integral = 0.3f;  // pedal per m of accumulated error, [0, ∞)
    float sum = 0.0f;       // accumulated error (m)

    float Command(float speed, float dt) {
        const float error = kTargetSpeed - speed;
        const float raw = gain * error + integral * (sum + error * dt);
        // The sum grows only while the pedal is not already pinned the same way.
        if (std::fabs(raw) < 1.0f || raw * error < 0.0f) sum += error * dt;
        return std::clamp(gain * error + integral * sum, -1.0f, 1.0f);
    }
};

// Running mean of a vehicle fleet's speed over the timed steps.
struct SpeedMean {
    double sum = 0.0;
    long long samples = 0;
    void Add(float speed) {
        sum += speed;
        ++samples;
    }
    double kmh() const { return samples ? 3.6 * sum / static_cast<double>(samples) : 0.0; }
};

}  // namespace drive_bench
