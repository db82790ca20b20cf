/*
 * Owns the process's single OpenAL device and context, opened either on the default output or as a
 * loopback that renders into memory. Open closes what was there, creates the device and context,
 * and only then sets the global sound model and loads the filter functions. The generation number
 * changes with each opening, which lets holders of device objects recognise stale ones. The
 * recorder draws whole frames from the loopback through Render and writes them out as a WAV file.
 */
#include "platform/audio/audio_device.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "detail/al_state.h"
#include "platform/core/log.h"

namespace platform {

namespace detail {
AlState& Al() {
    static AlState state;
    return state;
}
}  // namespace detail

namespace {

using detail::Al;

// Said once per process: a game on a machine without sound carries on silently.
void ReportSilent(const std::string& why) {
    static bool said = false;
    if (said) return;
    said = true;
    Log::Warning("No sound device (", why, "): the game runs silently");
}

bool OpenLoopback(int channels) {
    auto& al = Al();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Error("Audio: the loopback renderer is not available");
        return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    al.renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Failing here or below may leave a device open without a context; Open then calls Close,
    // which releases it.
    if (!openLoopback || !al.renderSamples) return false;
    al.device = openLoopback(nullptr);
    if (!al.device) return false;
    // The format is fixed to 16-bit samples because Render writes into a vector of that type. The
    // closing 0 ends the list.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            AudioDevice::kLoopbackRate,
                            0};
    al.context = alcCreateContext(al.device, attrs);
    al.loopback = true;
    return al.context != nullptr;
}

void LoadEfx() {
    auto& al = Al();
    al.efx = alcIsExtensionPresent(al.device, "ALC_EXT_EFX") == ALC_TRUE;
    if (!al.efx) return;
    al.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    al.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    al.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    al.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    // The filters count as available only if all four functions were found, so one test of this
    // flag covers every pointer.
    al.efx = al.genFilters && al.deleteFilters && al.filteri && al.filterf;
}

}  // namespace

bool AudioDevice::Open(AudioBackend backend, int channels) {
    Close();
    auto& al = Al();
    ++al.generation;
    al.channels = std::clamp(channels, 1, 2);
    // The channel count is set before this return, so Render still produces silence of the right
    // size without a device.
    if (backend == AudioBackend::None) return false;
    bool ok = false;
    if (backend == AudioBackend::Loopback) {
        ok = OpenLoopback(al.channels);
    } else {
        al.device = alcOpenDevice(nullptr);
        if (al.device) al.context = alcCreateContext(al.device, nullptr);
        ok = al.context != nullptr;
        if (!ok) ReportSilent("the default output could not be opened");
    }
    if (!ok) {
        Close();
        ++al.generation;
        return false;
    }
    // The calls below, including the lookup of the filter functions, act on the current context,
    // so this has to come first.
    alcMakeContextCurrent(al.context);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // The physical shift in air at 20 °C; each player scales it by its own Doppler level.
    alDopplerFactor(1.0f);
    alSpeedOfSound(kSpeedOfSound);
    LoadEfx();
    return true;
}

void AudioDevice::Close() {
    auto& al = Al();
    if (al.context) {
        // The context is released before it is destroyed, and destroyed before its device is
        // closed, as OpenAL requires.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(al.context);
    }
    if (al.device) alcCloseDevice(al.device);
    al.context = nullptr;
    al.device = nullptr;
    al.loopback = false;
    al.efx = false;
    al.renderSamples = nullptr;
}

bool AudioDevice::Audible() { return detail::AlReady(); }
bool AudioDevice::IsLoopback() { return Al().loopback && detail::AlReady(); }
int AudioDevice::Channels() { return Al().channels; }
bool AudioDevice::HasFilters() { return Al().efx; }
std::uint32_t AudioDevice::Generation() { return Al().generation; }

void AudioDevice::Render(int frames, std::vector<std::int16_t>& out) {
    if (frames <= 0) return;
    auto& al = Al();
    const std::size_t start = out.size();
    // Appends to what the caller already has: 480 stereo frames add 960 samples. They start as
    // zeros, so without a loopback device the stretch is silent but keeps its length.
    out.resize(start + static_cast<std::size_t>(frames) * static_cast<std::size_t>(al.channels), 0);
    if (IsLoopback()) al.renderSamples(al.device, out.data() + start, frames);
}

void WavRecorder::RenderFor(double seconds) {
    // Written this way round, the test also turns away a value that is not a number.
    if (!(seconds > 0.0)) return;
    owed_ += seconds * AudioDevice::kLoopbackRate;
    const double whole = std::floor(owed_);
    // The fraction of a frame is carried over, so short steps do not drift: if each step owes
    // 100.25 frames, the first three render 100 and the fourth 101.
    owed_ -= whole;
    AudioDevice::Render(static_cast<int>(whole), samples_);
}

bool WavRecorder::Write(const std::string& path, std::string& error) const {
    SF_INFO info{};
    info.samplerate = AudioDevice::kLoopbackRate;
    info.channels = channels_;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write the sound file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // Counts single samples, not frames, as sf_write_short expects.
    const auto count = static_cast<sf_count_t>(samples_.size());
    const bool written = sf_write_short(file, samples_.data(), count) == count;
    // Closing is checked too, since the last data and the header may be written only then.
    const bool closed = sf_close(file) == 0;
    if (!written || !closed) {
        error = "writing the sound file '" + path + "' failed";
        return false;
    }
    return true;
}

}  // namespace platform
