// The generated clips as a listener hears them: the clips the game loops join their end to
// their start without a click, and the horn is a car horn's two tones with their harmonics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {

using platform::AudioClip;

std::shared_ptr<AudioClip> Generated(const std::string& name) {
    std::string error;
    auto clip = AudioClip::Load(std::filesystem::path(KAVO_GENERATED_AUDIO_DIR) / (name + ".wav"), error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// |x[i+1] − 2 x[i] + x[i−1]|: a click is a bend far sharper than the sound's own.
int Bend(const std::vector<std::int16_t>& x, std::size_t before, std::size_t at, std::size_t after) {
    return std::abs(int(x[after]) - 2 * int(x[at]) + int(x[before]));
}

TEST(GeneratedClips, LoopedClipsJoinTheirEndToTheirStartWithoutAClick) {
    const char* looped[] = {
        "Engine_Low_On",   "Engine_Low_Off", "Engine_Med_On", "Engine_Med_Off", "Engine_High_On",
        "Engine_High_Off", "Skid_Asphalt",   "Skid_Grass",    "Skid_Gravel",    "Skid_Sand",
        "Skid_Mud",        "Wind",           "Brake",         "Nitrous",        "Turbo_Whistle",
        "Reverse_Whine",   "Wheel_Flat",     "Horn"};
    for (const char* name : looped) {
        auto clip = Generated(name);
        if (!clip) continue;
        const auto& x = clip->samples;
        ASSERT_GT(x.size(), 3u);
        int sharpest = 0;
        for (std::size_t i = 1; i + 1 < x.size(); ++i)
            sharpest = std::max(sharpest, Bend(x, i - 1, i, i + 1));
        const std::size_t n = x.size();
        const int seam = std::max(Bend(x, n - 2, n - 1, 0), Bend(x, n - 1, 0, 1));
        EXPECT_LE(seam, sharpest) << name << ": the loop's join bends sharper than anything within it";
    }
}

// Magnitude of the clip's spectrum at `hz` (Goertzel over the whole clip).
double Magnitude(const std::vector<std::int16_t>& x, int rate, double hz) {
    const double c = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (std::int16_t v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / static_cast<double>(x.size());
}

TEST(GeneratedClips, TheHornIsTwoTonesNearFourHundredAndFiftyHertzWithHarmonics) {
    auto horn = Generated("Horn");
    ASSERT_TRUE(horn);
    EXPECT_GE(horn->length(), 0.5f) << "long enough to loop for as long as the button is held";
    // The two strongest lines between 250 and 800 Hz, at least 40 Hz apart.
    std::vector<std::pair<double, int>> lines;
    for (int hz = 250; hz <= 800; ++hz) lines.push_back({Magnitude(horn->samples, horn->sampleRate, hz), hz});
    std::sort(lines.rbegin(), lines.rend());
    const int low = lines[0].second;
    int high = 0;
    for (const auto& [m, hz] : lines)
        if (std::abs(hz - low) >= 40) {
            high = hz;
            break;
        }
    const double lowMag = Magnitude(horn->samples, horn->sampleRate, low);
    const double highMag = Magnitude(horn->samples, horn->sampleRate, high);
    RecordProperty("tones_hz",
                   std::to_string(std::min(low, high)) + " " + std::to_string(std::max(low, high)));
    for (int tone : {low, high}) {
        EXPECT_GE(tone, 380) << tone;
        EXPECT_LE(tone, 520) << tone;
    }
    EXPECT_GT(std::min(lowMag, highMag), 0.5 * std::max(lowMag, highMag)) << "both tones are heard";
    // A horn buzzes: each tone carries harmonics well up the spectrum.
    for (int tone : {low, high}) {
        double harmonics = 0.0;
        for (int k = 2; k <= 7; ++k)
            harmonics = std::max(harmonics, Magnitude(horn->samples, horn->sampleRate, k * tone));
        EXPECT_GT(harmonics, 0.15 * Magnitude(horn->samples, horn->sampleRate, tone)) << tone;
    }
}

}  // namespace
