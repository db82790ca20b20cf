// Engine sounds. An inline four fires twice per crank revolution, so a layer's strongest
// line sits at the firing frequency RPM / 30 Hz with its harmonics above it; the small
// differences between the four cylinders add the half orders (RPM / 120 Hz and its
// multiples) that make it rumble instead of hum. Each firing is an exhaust pulse: a fast
// attack ringing at two pipe resonances and dying away; on load the pulses are stronger,
// longer and carry combustion noise, off load they are weak and dull.

#include <algorithm>
#include <cmath>

#include "clips.h"

namespace clipgen {

namespace {

constexpr float kCylinderLevels[4] = {1.0f, 0.82f, 0.94f, 0.76f};

struct PulseShape {
    float level;       // pulse height
    float decay;       // decay time, in firing intervals
    float noise;       // combustion-noise share
    float brightness;  // low-pass cutoff of the finished layer (Hz)
};

// Adds one exhaust pulse at sample `at`, wrapping round the end of the buffer: a fast
// attack, then the firing frequency and its harmonics dying away, a touch of the exhaust
// pipe's own resonance, and a burst of combustion noise.
void AddPulse(Buffer& b, long at, float firingHz, const PulseShape& s, Noise& noise, float jitter) {
    const long n = static_cast<long>(b.size());
    const float decay = s.decay / firingHz;
    const long length = Samples(6.0f * decay);
    for (long i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::exp(-t / decay) * std::min(1.0f, t / 0.0007f);
        const float w = kTwoPi * firingHz * t;
        const float ring = std::sin(w) + 0.45f * std::sin(2.0f * w) + 0.25f * std::sin(3.0f * w) +
                           0.12f * std::sin(4.0f * w) + 0.1f * std::sin(kTwoPi * 385.0f * t);
        const float burst = noise.Next() * std::exp(-t / (0.25f * decay));
        const long k = ((at + i) % n + n) % n;
        b[static_cast<std::size_t>(k)] += s.level * jitter * env * (ring + s.noise * burst);
    }
}

void Finish(Buffer& b, float brightness, float peak) {
    OnePole dc(35.0f), tone(brightness), tone2(brightness * 1.5f);
    FilterLooped(b, [&](float x) { return tone2.Low(tone.Low(dc.High(x))); });
    for (float& x : b) x = std::tanh(1.6f * x);
    Normalise(b, peak);
}

}  // namespace

Buffer EngineLayer(float baseRpm, bool onLoad, std::uint32_t seed) {
    // A whole number of four-stroke cycles (two revolutions each), about two seconds long,
    // so the clip loops without a seam.
    const long cycle = std::lround(kRate * 120.0 / baseRpm);
    const long cycles = std::max(1L, std::lround(2.0 * kRate / static_cast<double>(cycle)));
    Buffer b(static_cast<std::size_t>(cycle * cycles), 0.0f);
    const PulseShape shape =
        onLoad ? PulseShape{1.0f, 0.6f, 0.6f, 4200.0f} : PulseShape{0.45f, 0.3f, 0.15f, 1500.0f};
    Noise noise(seed);
    for (long c = 0; c < cycles; ++c) {
        for (int cyl = 0; cyl < 4; ++cyl) {
            const long at = c * cycle + cyl * cycle / 4;
            const float jitter = kCylinderLevels[cyl] * (0.94f + 0.12f * noise.Uniform());
            AddPulse(b, at, static_cast<float>(kRate) * 4.0f / static_cast<float>(cycle), shape, noise,
                     jitter);
        }
    }
    Finish(b, shape.brightness, onLoad ? 0.9f : 0.75f);
    return b;
}

Buffer EngineStart() {
    // Starter motor cranking for 0.9 s, then the engine catches, flares to 1600 RPM and
    // settles towards idle.
    const int n = Samples(2.2f);
    Buffer b(static_cast<std::size_t>(n), 0.0f);
    Noise noise(91);
    float starterPhase = 0.0f, crank = 0.0f;
    const PulseShape shape{0.9f, 0.6f, 0.5f, 3500.0f};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (t < 0.95f) {
            starterPhase += kTwoPi * 190.0f / kRate;
            const float chug = 0.55f + 0.45f * std::sin(kTwoPi * 9.0f * t);
            const float whirr = std::sin(starterPhase) + 0.4f * std::sin(2.0f * starterPhase);
            b[static_cast<std::size_t>(i)] += 0.25f * chug * whirr + 0.05f * noise.Next();
        }
        if (t < 0.85f || t > 2.12f) continue;  // no pulse tail wraps round
        const float rpm = t < 1.25f ? 400.0f + 1200.0f * (t - 0.85f) / 0.4f
                                    : 900.0f + 700.0f * std::exp(-(t - 1.25f) / 0.3f);
        const float before = crank;
        crank += rpm / 60.0f * 360.0f / kRate;
        if (std::floor(crank / 180.0f) != std::floor(before / 180.0f)) {
            const int cyl = static_cast<int>(std::floor(crank / 180.0f)) % 4;
            AddPulse(b, i, rpm / 30.0f, shape, noise, kCylinderLevels[cyl]);
        }
    }
    OnePole dc(35.0f), tone(3500.0f);
    for (float& x : b) x = std::tanh(1.4f * tone.Low(dc.High(x)));
    FadeEnds(b, 0.01f, 0.35f);
    Normalise(b, 0.85f);
    return b;
}

}  // namespace clipgen
