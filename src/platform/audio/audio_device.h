#pragma once
// AudioDevice: the one sound output of the process.
//
// Three back-ends: the system's default device (the game), a loopback renderer that mixes
// only when asked and hands the samples back (tests, writing a drive to a WAV file), and
// none (a machine without sound). With none, or when the default device cannot be opened,
// players keep their state and timing and nothing is heard; the failure is logged once.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class AudioBackend { None, Default, Loopback };

class AudioDevice {
public:
    static constexpr int kLoopbackRate = 44100;     ///< loopback mixing rate (Hz)
    static constexpr float kSpeedOfSound = 343.3f;  ///< for the Doppler shift (m/s)

    // Opens the back-end, closing any open one first. Loopback renders `channels` (1 or 2)
    // at kLoopbackRate. False (and the game runs silently) when it cannot be had.
    static bool Open(AudioBackend backend, int channels = 2);
    static void Close();

    // A device or a loopback renderer is open and mixing.
    static bool Audible();
    static bool IsLoopback();
    static int Channels();
    // The low-pass and high-pass filters of the players are applied (OpenAL's EFX extension).
    static bool HasFilters();
    // Counts the opens, so players and clips know when their device objects went stale.
    static std::uint32_t Generation();

    // Loopback only: mixes the next `frames` sample frames of the scene's players and appends
    // them (interleaved, 16-bit) to `out`. Appends silence when nothing is open.
    static void Render(int frames, std::vector<std::int16_t>& out);
};

// Collects rendered frames and writes them as a 16-bit PCM WAV file at kLoopbackRate.
class WavRecorder {
public:
    explicit WavRecorder(int channels) : channels_(channels) {}
    // Renders the loopback device for `seconds` of sound (rounded to whole frames, carrying
    // the remainder to the next call).
    void RenderFor(double seconds);
    // False, with the reason in `error`, when the file cannot be written.
    bool Write(const std::string& path, std::string& error) const;
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    int channels_;
    double owed_ = 0.0;
    std::vector<std::int16_t> samples_;
};

}  // namespace platform
