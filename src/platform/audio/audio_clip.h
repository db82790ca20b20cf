#pragma once
// AudioClip: a mono or stereo sound held in memory, loaded from a WAV file.
//
// Clips are found by name: a recording assets/audio/<name>.wav wins over the clip the build
// generates (the folder "generated_audio" beside the assets folder, or $KAVO_AUDIO_DIR).
// A missing or unreadable file gives no clip and one logged error naming it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;             ///< Hz
    int channels = 1;                   ///< 1 or 2
    std::vector<std::int16_t> samples;  ///< interleaved

    float length() const;  ///< s
    // The device buffer holding the samples, made on first use for the open device; 0 without one.
    unsigned buffer();
    ~AudioClip();

    // Reads a WAV (any PCM or float format libsndfile reads, at most two channels). nullptr
    // with the reason in `error` when the file is missing, malformed, empty or too long.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string& error);

private:
    unsigned buffer_ = 0;
    std::uint32_t generation_ = 0;
};

class AudioClips {
public:
    // The clip of that name, loaded once and cached (a failure is remembered and logged once).
    // An empty name gives none without a message.
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    // Where a clip of that name would be read from: empty when there is no such file.
    static std::filesystem::path PathOf(const std::string& name);
    static void SetGeneratedFolder(std::filesystem::path folder);
    static void UnloadAll();
};

}  // namespace platform
