// --audio-out: a headless drive written as the sound a listener in the car hears.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_clip.h"
#include "run_kavodrive.h"

namespace {

namespace fs = std::filesystem;

const std::string kClips = std::string("KAVO_AUDIO_DIR=") + KAVO_GENERATED_AUDIO_DIR + " ";

fs::path Scenario() {
    const fs::path file = fs::temp_directory_path() / "kavo_drive_sound.json";
    std::ofstream(file) << R"({ "scene": "proving_ground", "spawn": "start", "seconds": 3,
                              "inputs": [ {"t": 0, "throttle": 0}, {"t": 1, "throttle": 1} ] })";
    return file;
}

TEST(DriveSound, WritesWhatTheDriverHears) {
    const fs::path wav = fs::temp_directory_path() / "kavo_drive_sound.wav";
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
