/*
 * Loads sound files into memory as 16-bit samples and gives them to the audio device on demand. A
 * lookup by name goes through the cache, then the search for a file, then the decoder, and the
 * outcome is cached whether it succeeded or not. Device buffers are made lazily and carry the
 * generation of the device they were made on, so clips outlive a closed or reopened device.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <cstdlib>
#include <map>

#include "detail/al_state.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {

namespace {

// A stereo clip at this limit takes 26,460,000 × 4 bytes, about 106 MB.
constexpr sf_count_t kMaxFrames = 44100 * 600;  // ten minutes at 44.1 kHz

struct ClipCache {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;  // a failure is held as nullptr
    std::filesystem::path generated;
};

ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

// A folder set by code wins over the environment variable, which wins over the default; an empty
// variable counts as unset.
std::filesystem::path GeneratedFolder() {
    if (!Cache().generated.empty()) return Cache().generated;
    if (const char* env = std::getenv("KAVO_AUDIO_DIR"); env && *env) return env;
    return AssetPaths::Root().parent_path() / "generated_audio";
}

}  // namespace

float AudioClip::length() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    // Samples are interleaved, so 88,200 of them in stereo at 44,100 Hz last one second.
    return static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) /
           static_cast<float>(sampleRate);
}

unsigned AudioClip::buffer() {
    if (!detail::AlReady()) return 0;
    // An id from an earlier generation belonged to a device since closed, so the samples are
    // uploaded again. OpenAL copies them, so later edits to the vector are not heard through an
    // existing buffer.
    if (buffer_ != 0 && generation_ == AudioDevice::Generation()) return buffer_;
    ALuint id = 0;
    alGetError();  // an error left by an earlier call (a player's setting) is not this one's
    alGenBuffers(1, &id);
    alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffer_ = id;
    generation_ = AudioDevice::Generation();
    return buffer_;
}

AudioClip::~AudioClip() {
    // A stale id must not be deleted: on the present device the same number may name another
    // clip's buffer.
    if (buffer_ != 0 && detail::AlReady() && generation_ == AudioDevice::Generation())
        alDeleteBuffers(1, &buffer_);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read the sound clip '" + path.string() + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        sf_close(file);
        error = "the sound clip '" + path.string() + "' " + why;
        return nullptr;
    };
    if (info.channels < 1 || info.channels > 2)
        return fail("has " + std::to_string(info.channels) + " channels (1 or 2)");
    if (info.samplerate < 8000 || info.samplerate > 192000)
        return fail("has a sample rate of " + std::to_string(info.samplerate) + " Hz (8000 to 192000)");
    if (info.frames <= 0) return fail("holds no sound");
    if (info.frames > kMaxFrames) return fail("is longer than ten minutes");
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = info.samplerate;
    clip->channels = info.channels;
    clip->samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file, clip->samples.data(), info.frames);
    if (read <= 0) return fail("could not be decoded");
    // The decoder may deliver fewer frames than the header announced; trimming keeps silence from
    // being added to the end.
    clip->samples.resize(static_cast<std::size_t>(read * info.channels));
    sf_close(file);
    return clip;
}

std::filesystem::path AudioClips::PathOf(const std::string& name) {
    // The recording is tried first. Names with a separator or two dots are not looked up among the
    // generated clips, so such a name cannot lead out of that folder.
    for (const auto& path :
         {AssetPaths::Resolve("audio", name, ".wav"),
          name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos
              ? GeneratedFolder() / (name + ".wav")
              : std::filesystem::path{}}) {
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

std::shared_ptr<AudioClip> AudioClips::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& cache = Cache().clips;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    const auto path = PathOf(name);
    if (path.empty()) {
        Log::Error("Sound clip '", name,
                   "' not found in the assets' audio folder nor among the generated clips");
    } else {
        std::string error;
        clip = AudioClip::Load(path, error);
        if (clip)
            clip->name = name;
        else
            Log::Error(error);
    }
    // A remembered failure means that a file added later is not noticed until the cache is
    // cleared.
    cache[name] = clip;
    return clip;
}

void AudioClips::SetGeneratedFolder(std::filesystem::path folder) {
    Cache().generated = std::move(folder);
    // Cached clips and failures may stem from the old folder. Clips still held elsewhere live on
    // through their shared pointers.
    Cache().clips.clear();
}

void AudioClips::UnloadAll() { Cache().clips.clear(); }

}  // namespace platform
