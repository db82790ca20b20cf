// The car's other sounds. Looping clips are built from whole periods of their tones and
// filtered round the loop (FilterLooped), so they repeat without a click; one-shots fade in
// and out.

#include <cmath>

#include "clips.h"

namespace clipgen {

namespace {

// A tone of about `hz` that fits a whole number of periods into `seconds`.
float FitTone(float hz, float seconds) { return std::round(hz * seconds) / seconds; }

Buffer BandNoise(float seconds, float centre, float q, std::uint32_t seed) {
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    Noise noise(seed);
    for (float& x : b) x = noise.Next();
    BandPass band(centre, q);
    FilterLooped(b, [&](float x) { return band.Run(x); });
    return b;
}

float At(const Buffer&, std::size_t i) { return static_cast<float>(i) / kRate; }

}  // namespace

Buffer GearClick(std::uint32_t seed) {
    // Two metal-on-metal knocks 25 ms apart: a noise snap and a short ring near 2.4 kHz.
    Buffer b(static_cast<std::size_t>(Samples(0.12f)), 0.0f);
    Noise noise(seed);
    OnePole hp(900.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = At(b, i);
        for (float start : {0.0f, 0.025f}) {
            const float u = t - start;
            if (u < 0.0f) continue;
            const float level = start == 0.0f ? 1.0f : 0.6f;
            b[i] += level * std::exp(-u / 0.004f) * (0.7f * noise.Next() + std::sin(kTwoPi * 2400.0f * u));
        }
        b[i] = hp.High(b[i]);
    }
    FadeEnds(b, 0.0005f, 0.02f);
    Normalise(b, 0.8f);
    return b;
}

Buffer Crash(std::uint32_t seed) {
    // A body hit: a low thump, a broadband crunch, and metal panels ringing at inharmonic
    // partials, with a scatter of debris clicks; about a second long.
    Noise noise(seed);
    Buffer b(static_cast<std::size_t>(Samples(1.1f)), 0.0f);
    const float partials[] = {410.0f, 770.0f, 1230.0f, 1890.0f, 2650.0f, 3720.0f};
    const float shift = 0.85f + 0.3f * noise.Uniform();
    OnePole crunchTone(2500.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = At(b, i);
        float metal = 0.0f;
        for (int k = 0; k < 6; ++k)
            metal += std::sin(kTwoPi * partials[k] * shift * t + k) * std::exp(-t / (0.25f - 0.03f * k)) /
                     (1.0f + 0.3f * k);
        const float thump =
            std::sin(kTwoPi * (55.0f + 40.0f * std::exp(-t / 0.05f)) * t) * std::exp(-t / 0.09f);
        const float crunch = crunchTone.Low(noise.Next()) * std::exp(-t / 0.18f) * 2.5f;
        const float debris = noise.Uniform() > 0.9985f ? noise.Next() * std::exp(-t / 0.5f) : 0.0f;
        b[i] = 1.2f * thump + crunch + 0.35f * metal + 2.0f * debris;
    }
    for (float& x : b) x = std::tanh(1.5f * x);
    FadeEnds(b, 0.001f, 0.15f);
    Normalise(b, 0.95f);
    return b;
}

Buffer ReverseWhine() {
    // Straight-cut reverse gears: a whine at the mesh frequency with its second harmonic.
    const float seconds = 1.0f, f = FitTone(820.0f, seconds);
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    Noise noise(7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = At(b, i);
        const float wobble = 1.0f + 0.15f * std::sin(kTwoPi * 6.0f * t);
        b[i] = wobble * (std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * 2.0f * f * t)) +
               0.05f * noise.Next();
    }
    Normalise(b, 0.7f);
    return b;
}

Buffer Wind() {
    // Air rushing past the body: low roar plus a band of hiss, gusting slowly.
    const float seconds = 4.0f;
    Buffer roar = BandNoise(seconds, 350.0f, 0.5f, 11), hiss = BandNoise(seconds, 1800.0f, 0.8f, 12);
    for (std::size_t i = 0; i < roar.size(); ++i) {
        const float t = At(roar, i);
        const float gust = 0.75f + 0.15f * std::sin(kTwoPi * 0.5f * t) + 0.1f * std::sin(kTwoPi * 1.25f * t);
        roar[i] = gust * (roar[i] + 0.35f * hiss[i]);
    }
    Normalise(roar, 0.8f);
    return roar;
}

Buffer BrakeHiss() {
    // Pads on discs: a grinding hiss with a faint squeal.
    const float seconds = 2.0f, squeal = FitTone(2650.0f, seconds);
    Buffer b = BandNoise(seconds, 3200.0f, 1.2f, 21);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += 0.08f * std::sin(kTwoPi * squeal * At(b, i));
    Normalise(b, 0.7f);
    return b;
}

Buffer NitrousHiss() {
    Buffer b = BandNoise(2.0f, 5500.0f, 0.6f, 31);
    Normalise(b, 0.75f);
    return b;
}

Buffer TurboWhistle() {
    // The compressor wheel: a high whistle with a little air noise.
    const float seconds = 1.0f, f = FitTone(3900.0f, seconds);
    Buffer b = BandNoise(seconds, f, 6.0f, 41);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = 0.6f * std::sin(kTwoPi * f * At(b, i)) + 0.2f * std::sin(kTwoPi * 2.0f * f * At(b, i)) +
               4.0f * b[i];
    Normalise(b, 0.6f);
    return b;
}

Buffer BlowOff(std::uint32_t seed) {
    // The blow-off valve venting: a hiss whose band falls from 4 kHz to 900 Hz as it dies.
    Buffer b(static_cast<std::size_t>(Samples(0.6f)));
    Noise noise(seed);
    BandPass band(4000.0f, 1.5f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = At(b, i);
        band.Set(900.0f + 3100.0f * std::exp(-t / 0.15f), 1.5f);
        b[i] = band.Run(noise.Next()) * std::exp(-t / 0.18f) * std::min(1.0f, t / 0.01f);
    }
    FadeEnds(b, 0.002f, 0.1f);
    Normalise(b, 0.8f);
    return b;
}

}  // namespace clipgen
