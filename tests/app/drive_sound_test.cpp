// --audio-out: a headless drive written as the sound a listener in the car hears.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "run_kavodrive.h"

namespace {

namespace fs = std::filesystem;

const std::string kClips = std::string("KAVO_AUDIO_DIR=") + KAVO_GENERATED_AUDIO_DIR + " ";

fs::path Scenario() {
    const fs::path file = ScratchFile("kavo_drive_sound.json");
    std::ofstream(file) << R"({ "scene": "proving_ground", "spawn": "start", "seconds": 3,
                              "inputs": [ {"t": 0, "throttle": 0}, {"t": 1, "throttle": 1} ] })";
    return file;
}

TEST(DriveSound, WritesWhatTheDriverHears) {
    const fs::path wav = ScratchFile("kavo_drive_sound.wav");
    fs::remove(wav);
    auto [code, output] =
        RunKavodrive("--headless --scenario " + Scenario().string() + " --audio-out " + wav.string(), kClips);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("s of sound in " + wav.string()), std::string::npos) << output;
    std::string error;
    auto sound = platform::AudioClip::Load(wav, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_NEAR(sound->length(), 3.0f, 0.05f);
    // Idling for a second, then full throttle: the engine is heard, louder on the throttle.
    auto rms = [&](float from, float to) {
        double sum = 0.0;
        const auto a = static_cast<std::size_t>(from * 44100) * 2,
                   b = static_cast<std::size_t>(to * 44100) * 2;
        for (std::size_t i = a; i < b; ++i) sum += double(sound->samples[i]) * sound->samples[i];
        return std::sqrt(sum / double(b - a));
    };
    const double idle = rms(0.3f, 0.9f), pulling = rms(2.0f, 2.9f);
    RecordProperty("rms_idle", std::to_string(idle));
    RecordProperty("rms_full_throttle", std::to_string(pulling));
    EXPECT_GT(idle, 100.0);
    EXPECT_GT(pulling, idle);
    fs::remove(wav);
}

// The strongest frequency of the left channel between `lo` and `hi` Hz (0.5 Hz steps) in a
// Hann window of `seconds` from `at`.
double DominantHz(const platform::AudioClip& sound, double at, double seconds, double lo, double hi) {
    const auto from = static_cast<std::size_t>(at * sound.sampleRate);
    const auto n = static_cast<std::size_t>(seconds * sound.sampleRate);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = sound.samples[(from + i) * 2] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)));
    double best = 0.0, bestPower = -1.0;
    for (double f = lo; f <= hi; f += 0.5) {
        const double c = 2.0 * std::cos(2.0 * M_PI * f / sound.sampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (double v : x) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// The same drive heard from the driver's seat and from the roadside camera (--camera 3): the
// car goes past the camera at about 68 km/h near 4.9 s, so from there its engine sounds
// higher while it comes and lower once it has gone by than in the seat, which rides along.
TEST(DriveSound, FromTheRoadsideCameraTheCarDropsInPitchAsItPasses) {
    const fs::path scenario = fs::path(KAVO_SCENARIOS) / "skid_pass.json";
    const fs::path seatWav = ScratchFile("kavo_pass_seat.wav");
    const fs::path cameraWav = ScratchFile("kavo_pass_camera.wav");
    const fs::path csv = ScratchFile("kavo_pass.csv");
    auto [code, output] = RunKavodrive(
        "--headless --scenario " + scenario.string() + " --audio-out " + seatWav.string(), kClips);
    ASSERT_EQ(code, 0) << output;
    auto [code2, output2] =
        RunKavodrive("--headless --scenario " + scenario.string() + " --camera 3 --audio-out " +
                         cameraWav.string() + " --telemetry " + csv.string(),
                     kClips);
    ASSERT_EQ(code2, 0) << output2;
    EXPECT_NE(output2.find("s of sound in " + cameraWav.string()), std::string::npos) << output2;
    EXPECT_NE(output2.find("rows in " + csv.string()), std::string::npos) << output2;
    std::string error;
    auto seat = platform::AudioClip::Load(seatWav, error);
    ASSERT_TRUE(seat) << error;
    auto camera = platform::AudioClip::Load(cameraWav, error);
    ASSERT_TRUE(camera) << error;
    // The engine's fundamental is near 150 Hz then (about 5500 RPM).
    const double before = DominantHz(*camera, 4.45, 0.3, 120, 220) / DominantHz(*seat, 4.45, 0.3, 120, 220);
    const double after = DominantHz(*camera, 5.05, 0.3, 120, 220) / DominantHz(*seat, 5.05, 0.3, 120, 220);
    RecordProperty("pitch_ratio_approaching", std::to_string(before));
    RecordProperty("pitch_ratio_receding", std::to_string(after));
    EXPECT_GT(before, 1.005);
    EXPECT_LT(after, 0.99);
    for (const fs::path& f : {seatWav, cameraWav, csv}) fs::remove(f);
}

TEST(DriveSound, BadPathsAndMissingScenarioAreRefused) {
    const std::string missing = (fs::temp_directory_path() / "no_such_folder_kavo" / "drive.wav").string();
    auto [code, output] =
        RunKavodrive("--headless --scenario " + Scenario().string() + " --audio-out " + missing);
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find(missing), std::string::npos) << output;
    EXPECT_EQ(output.find("scenario ran"), std::string::npos) << "the drive must not run first: " << output;

    auto [code2, output2] = RunKavodrive("--headless --audio-out x.wav");
    EXPECT_EQ(code2, 2);
    EXPECT_NE(output2.find("--audio-out"), std::string::npos) << output2;

    auto [code3, output3] = RunKavodrive("--headless --scenario " + Scenario().string() + " --audio-out ''");
    EXPECT_EQ(code3, 2);
    EXPECT_NE(output3.find("--audio-out"), std::string::npos) << output3;
}

}  // namespace
