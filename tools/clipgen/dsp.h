#pragma once
// Small signal-processing pieces for the clip generator: a seeded noise source, one-pole and
// band-pass filters, and helpers that make a buffer loop without a seam.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace clipgen {

constexpr int kRate = 44100;  // every clip's sample rate (Hz)
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

// xorshift noise in [−1, 1]; the same seed gives the same clip on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffff) / 8388607.5f - 1.0f;
    }
    float Uniform() { return 0.5f * (Next() + 1.0f); }  // [0, 1]

private:
    std::uint32_t state_;
};

// One-pole low-pass; High() gives the matching high-pass.
class OnePole {
public:
    explicit OnePole(float cutoffHz) : a_(1.0f - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    float Low(float x) { return y_ += a_ * (x - y_); }
    float High(float x) { return x - Low(x); }

private:
    float a_;
    float y_ = 0.0f;
};

// Resonant band-pass (constant peak gain), centre and Q.
class BandPass {
public:
    BandPass(float centreHz, float q) { Set(centreHz, q); }
    void Set(float centreHz, float q) {
        const float w = kTwoPi * centreHz / kRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0f * std::cos(w) / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Runs `filter` over the buffer twice and keeps the second pass, so the filter's state at
// the start is the one it had at the end: a looped clip then has no seam.
template <typename F>
void FilterLooped(Buffer& b, F&& filter) {
    for (float x : b) (void)filter(x);
    for (float& x : b) x = filter(x);
}

// Scales the buffer so its largest magnitude is `peak`.
inline void Normalise(Buffer& b, float peak) {
    float m = 0.0f;
    for (float x : b) m = std::max(m, std::fabs(x));
    if (m <= 0.0f) return;
    for (float& x : b) x *= peak / m;
}

// Short fades at both ends, for one-shot clips.
inline void FadeEnds(Buffer& b, float inSeconds, float outSeconds) {
    const int in = std::min<int>(Samples(inSeconds), static_cast<int>(b.size()));
    const int out = std::min<int>(Samples(outSeconds), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) b[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i)
        b[b.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / out;
}

}  // namespace clipgen
