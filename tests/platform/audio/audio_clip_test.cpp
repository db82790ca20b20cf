// Reading sound clips: good files load, bad ones are named in a clear error, never a crash.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// A canonical 16-bit PCM WAV header for `frames` mono frames at `rate`, then the data.
std::string Wav(int channels, int rate, int frames, bool truncateData = false) {
    // WAV numbers are stored lowest byte first, whatever the machine's own order: 44100, or
    // 0xAC44, becomes 44 AC 00 00.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Two bytes per sample: 4410 mono frames make 8820 bytes. The RIFF size adds 36 for what
    // follows that field before the samples: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header.
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::string s = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) +
                    u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
                    u32(static_cast<std::uint32_t>(rate * channels * 2)) +
                    u16(static_cast<std::uint16_t>(channels * 2)) + u16(16) + "data" + u32(bytes);
    // Each sample is 0x1010, so the sound is not silence. A truncated file keeps the full size in
    // its header but gets no sample bytes at all.
    s += std::string(truncateData ? 0 : bytes, '\x10');
    return s;
}

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder,
        // which TearDown deletes.
        dir_ = fs::temp_directory_path() / ("kavo_clip_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written out before a test opens the returned path.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(ClipFiles, GoodFileLoads) {
    std::string error;
    auto clip = AudioClip::Load(Write("good.wav", Wav(1, 44100, 4410)), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples.size(), 4410u);
    // 4410 frames at 44100 a second last 0.1 s.
    EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
}

TEST_F(ClipFiles, BadFilesAreNamedInTheError) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text.wav", "this is not a sound", "cannot read"}, {"empty.wav", "", "cannot read"},
        {"header_only.wav", Wav(1, 44100, 0), "no sound"},  {"three.wav", Wav(3, 44100, 100), "3 channels"},
        {"slow.wav", Wav(1, 100, 100), "sample rate"},      {"cut.wav", Wav(1, 44100, 1000, true), ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::Load(Write(c.name, c.bytes), error);
        if (std::string(c.name) == "cut.wav") {
            // A file whose data stops short loads what is there or nothing, never garbage.
            if (clip)
                EXPECT_LE(clip->samples.size(), 1000u);
            else
                EXPECT_NE(error.find(c.name), std::string::npos);
            // Either outcome is allowed for the cut file, so it skips the checks below, which
            // insist on a failure.
            continue;
        }
        EXPECT_FALSE(clip) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::Load(dir_ / "missing.wav", error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

TEST_F(ClipFiles, RecordingWinsOverGeneratedAndMissingIsLoggedOnce) {
    // The generated clip has 441 frames and the recording 882, so the sample count tells which of
    // the two Find returned.
    const fs::path generated = dir_ / "generated";
    fs::create_directories(generated);
    std::ofstream(generated / "Honk.wav", std::ios::binary) << Wav(1, 44100, 441);
    AudioClips::SetGeneratedFolder(generated);
    auto honk = AudioClips::Find("Honk");
    ASSERT_TRUE(honk);
    EXPECT_EQ(honk->samples.size(), 441u);

    // A recording of the same name in the assets' audio folder is played instead.
    const fs::path oldRoot = AssetPaths::Root();
    fs::create_directories(dir_ / "assets" / "Resources");
    fs::create_directories(dir_ / "assets" / "audio");
    std::ofstream(dir_ / "assets" / "audio" / "Honk.wav", std::ios::binary) << Wav(1, 44100, 882);
    AssetPaths::SetRoot(dir_ / "assets");
    // Without this, the clip found a moment ago could be handed out again, and the new recording
    // would not be looked for.
    AudioClips::UnloadAll();
    auto recorded = AudioClips::Find("Honk");
    AssetPaths::SetRoot(oldRoot);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->samples.size(), 882u);

    LogCapture log;
    EXPECT_FALSE(AudioClips::Find("No_Such_Clip"));
    EXPECT_FALSE(AudioClips::Find("No_Such_Clip"));
    // Two lookups of the same missing name give one error. The count is taken before the name with
    // a path in it is tried.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("No_Such_Clip"));
    EXPECT_FALSE(AudioClips::Find("../outside")) << "a name cannot leave the audio folders";
    // Clears the shared folder setting before TearDown removes the folder it names.
    AudioClips::SetGeneratedFolder({});
}

}  // namespace
