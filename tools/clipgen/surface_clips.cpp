// Tyres, horn and cabin clicks.

#include <cmath>

#include "clips.h"

namespace clipgen {

namespace {
float At(std::size_t i) { return static_cast<float>(i) / kRate; }
float FitTone(float hz, float seconds) { return std::round(hz * seconds) / seconds; }
}  // namespace

Buffer Deflate() {
    // Air escaping a tyre: a strong hiss that weakens over a second and a half.
    Buffer b(static_cast<std::size_t>(Samples(1.5f)));
    Noise noise(51);
    BandPass band(4200.0f, 0.9f);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = band.Run(noise.Next()) * std::exp(-At(i) / 0.5f);
    FadeEnds(b, 0.003f, 0.2f);
    Normalise(b, 0.8f);
    return b;
}

Buffer Inflate() {
    // A pump: three strokes of hiss, each rising.
    Buffer b(static_cast<std::size_t>(Samples(1.2f)));
    Noise noise(52);
    BandPass band(3000.0f, 1.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float stroke = std::fmod(At(i), 0.4f) / 0.4f;
        b[i] = band.Run(noise.Next()) * stroke * (1.0f - stroke) * 4.0f;
    }
    FadeEnds(b, 0.005f, 0.05f);
    Normalise(b, 0.7f);
    return b;
}

Buffer FlatTyre() {
    // A flat tyre flapping: a low thud eight times a second with rubber slap noise.
    const float seconds = 1.0f;
    Buffer b(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    Noise noise(53);
    OnePole tone(700.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float u = std::fmod(At(i), 0.125f);
        b[i] =
            std::sin(kTwoPi * 70.0f * u) * std::exp(-u / 0.03f) + 0.6f * noise.Next() * std::exp(-u / 0.012f);
    }
    FilterLooped(b, [&](float x) { return tone.Low(x); });
    Normalise(b, 0.8f);
    return b;
}

Buffer Horn() {
    // A twin-tone car horn: about 420 and 500 Hz, buzzy (odd harmonics), loopable.
    const float seconds = 1.0f, lo = FitTone(420.0f, seconds), hi = FitTone(500.0f, seconds);
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        float x = 0.0f;
        for (int k = 1; k <= 9; k += 2)
            x += (std::sin(kTwoPi * lo * k * At(i)) + std::sin(kTwoPi * hi * k * At(i))) /
                 static_cast<float>(k);
        b[i] = std::tanh(1.5f * x);
    }
    OnePole tone(3000.0f);
    FilterLooped(b, [&](float x) { return tone.Low(x); });
    Normalise(b, 0.8f);
    return b;
}

Buffer IndicatorClick() {
    Buffer b(static_cast<std::size_t>(Samples(0.05f)), 0.0f);
    Noise noise(61);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::exp(-At(i) / 0.003f) * (noise.Next() + std::sin(kTwoPi * 1800.0f * At(i)));
    FadeEnds(b, 0.0003f, 0.01f);
    Normalise(b, 0.6f);
    return b;
}

Buffer Bump() {
    // The suspension hitting a bump: a dull knock.
    Buffer b(static_cast<std::size_t>(Samples(0.3f)), 0.0f);
    Noise noise(62);
    OnePole tone(400.0f);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = tone.Low(std::sin(kTwoPi * 60.0f * At(i)) * std::exp(-At(i) / 0.06f) +
                        0.5f * noise.Next() * std::exp(-At(i) / 0.02f));
    FadeEnds(b, 0.001f, 0.05f);
    Normalise(b, 0.8f);
    return b;
}

Buffer Skid(int surface) {
    // Two-second loops. Asphalt squeals (a wavering tone near 800 Hz and its harmonics over
    // hiss); the loose surfaces rustle and crunch instead, lower and noisier the softer they are.
    const float seconds = 2.0f;
    Buffer b(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    Noise noise(70u + static_cast<std::uint32_t>(surface));
    const float band[] = {2500.0f, 1200.0f, 2000.0f, 700.0f, 350.0f};
    const int s = surface < 0 || surface > 4 ? 0 : surface;
    BandPass bp(band[s], 0.7f);
    if (s == 0) {
        // The rubber's hiss under the squeal stays below the top octaves; it is filtered as a
        // loop, so its end runs on into its start. The squeal's wavers (3 and 7.5 Hz) and its
        // 800 Hz make whole cycles in the two seconds, and its phase is kept within a turn so
        // it still does after 88200 steps of float.
        Buffer hiss(b.size());
        for (float& h : hiss) h = noise.Next();
        OnePole low(2500.0f);
        FilterLooped(hiss, [&](float x) { return low.Low(x); });
        float phase = 0.0f;
        for (std::size_t i = 0; i < b.size(); ++i) {
            const float t = At(i);
            b[i] = std::sin(phase) + 0.4f * std::sin(2.0f * phase) + 0.2f * std::sin(3.0f * phase) +
                   0.6f * hiss[i];
            phase += kTwoPi *
                     (800.0f + 25.0f * std::sin(kTwoPi * 3.0f * t) + 10.0f * std::sin(kTwoPi * 7.5f * t)) /
                     kRate;
            if (phase >= kTwoPi) phase -= kTwoPi;
        }
        Normalise(b, 0.7f);
        return b;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = At(i);
        const float n = noise.Next();
        if (s == 2) {
            b[i] = n * (noise.Uniform() > 0.97f ? 3.0f : 0.4f);  // gravel: stones clicking
        } else {
            b[i] = n * (0.7f + 0.3f * std::sin(kTwoPi * (s == 4 ? 4.0f : 11.0f) * t));
        }
    }
    FilterLooped(b, [&](float x) { return bp.Run(x); });
    Normalise(b, 0.6f);
    return b;
}

}  // namespace clipgen
