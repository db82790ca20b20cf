#pragma once
// AudioMixer: the mixer groups every player sends to, each with a volume under the master.

#include <string>

namespace platform {

enum class MixerGroup { Master = 0, Engine = 1, Effects = 2, UI = 3 };

class AudioMixer {
public:
    static float Volume(MixerGroup group);
    // Clamped to [0, 1]; NaN counts as 0.
    static void SetVolume(MixerGroup group, float volume);
    // Group volume times the master volume, [0, 1].
    static float Gain(MixerGroup group);
    // "Master", "Engine", "Effects", "UI"; false for any other name.
    static bool GroupByName(const std::string& name, MixerGroup& group);
    static void Reset();  ///< every group back to 1
};

}  // namespace platform
