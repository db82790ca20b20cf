// kavo_clipgen OUTPUT_FOLDER: writes every sound clip of the game into the folder as a
// 44.1 kHz 16-bit mono WAV file named after the clip. The build runs it; a recording of the
// same name in the assets' audio folder is played instead of the generated clip.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "clips.h"

namespace clipgen {

namespace {

// The audio component's default engine layers share one pitch curve, 0.85 at rest to 1.65
// at the default car's 7000 RPM limit. Each layer is synthesised at the engine speed that
// the curve turns into the middle of its band: band centre / pitch at the centre.
struct Layer {
    const char* name;
    float bandLow, bandHigh;  // RPM
};
constexpr Layer kLayers[] = {
    {"Engine_Low", 0.0f, 3000.0f}, {"Engine_Med", 2000.0f, 6000.0f}, {"Engine_High", 6000.0f, 8000.0f}};
constexpr float kMinPitch = 0.85f, kMaxPitch = 1.65f, kMaxEngineRpm = 7000.0f;

float BaseRpm(const Layer& layer) {
    const float centre = 0.5f * (layer.bandLow + layer.bandHigh);
    return centre / (kMinPitch + (kMaxPitch - kMinPitch) * centre / kMaxEngineRpm);
}

bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<short> pcm(b.size());
    std::transform(b.begin(), b.end(), pcm.begin(), [](float x) {
        return static_cast<short>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    });
    const auto n = static_cast<sf_count_t>(pcm.size());
    const bool ok = sf_write_short(file, pcm.data(), n) == n;
    return sf_close(file) == 0 && ok;
}

}  // namespace

std::vector<Clip> AllClips() {
    std::vector<Clip> clips;
    std::uint32_t seed = 1;
    for (const Layer& layer : kLayers) {
        const float rpm = BaseRpm(layer);
        clips.push_back(
            {std::string(layer.name) + "_On", [rpm, seed] { return EngineLayer(rpm, true, seed); }});
        clips.push_back(
            {std::string(layer.name) + "_Off", [rpm, seed] { return EngineLayer(rpm, false, seed + 100); }});
        ++seed;
    }
    clips.push_back({"Engine_Start", EngineStart});
    for (std::uint32_t i = 1; i <= 2; ++i)
        clips.push_back({"Gear_Click_" + std::to_string(i), [i] { return GearClick(i); }});
    for (std::uint32_t i = 1; i <= 3; ++i)
        clips.push_back({"Crash_" + std::to_string(i), [i] { return Crash(200 + i); }});
    for (std::uint32_t i = 1; i <= 2; ++i)
        clips.push_back({"Turbo_Blowoff_" + std::to_string(i), [i] { return BlowOff(300 + i); }});
    const char* surfaces[] = {"Asphalt", "Grass", "Gravel", "Sand", "Mud"};
    for (int s = 0; s < 5; ++s)
        clips.push_back({std::string("Skid_") + surfaces[s], [s] { return Skid(s); }});
    clips.push_back({"Reverse_Whine", ReverseWhine});
    clips.push_back({"Wind", Wind});
    clips.push_back({"Brake", BrakeHiss});
    clips.push_back({"Nitrous", NitrousHiss});
    clips.push_back({"Turbo_Whistle", TurboWhistle});
    clips.push_back({"Wheel_Deflate", Deflate});
    clips.push_back({"Wheel_Inflate", Inflate});
    clips.push_back({"Wheel_Flat", FlatTyre});
    clips.push_back({"Horn", Horn});
    clips.push_back({"Indicator_Click", IndicatorClick});
    clips.push_back({"Bump", Bump});
    return clips;
}

}  // namespace clipgen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavo_clipgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "kavo_clipgen: cannot create '%s': %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    for (const auto& clip : clipgen::AllClips()) {
        const auto path = folder / (clip.name + ".wav");
        if (!clipgen::WriteWav(path, clip.make())) {
            std::fprintf(stderr, "kavo_clipgen: cannot write '%s'\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
