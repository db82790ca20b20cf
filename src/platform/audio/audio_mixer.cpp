/*
 * Holds one process-wide volume per mixer group and multiplies a group's by the master's to get
 * its gain. Volumes start at 1 and are limited when set, so a gain stays within [0, 1] without a
 * check on reading.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {
std::array<float, 4>& Volumes() {
    static std::array<float, 4> volumes{1.0f, 1.0f, 1.0f, 1.0f};
    return volumes;
}
// A value outside the enum falls on slot 3, the UI group.
std::size_t Index(MixerGroup group) { return std::min<std::size_t>(static_cast<std::size_t>(group), 3); }
}  // namespace

float AudioMixer::Volume(MixerGroup group) { return Volumes()[Index(group)]; }

void AudioMixer::SetVolume(MixerGroup group, float volume) {
    // NaN is tested first because clamp would let it through.
    Volumes()[Index(group)] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::Gain(MixerGroup group) {
    // Returned alone, or the master would count twice: 0.5 would give 0.25.
    if (group == MixerGroup::Master) return Volume(MixerGroup::Master);
    return Volume(group) * Volume(MixerGroup::Master);
}

bool AudioMixer::GroupByName(const std::string& name, MixerGroup& group) {
    static const std::pair<const char*, MixerGroup> names[] = {{"Master", MixerGroup::Master},
                                                               {"Engine", MixerGroup::Engine},
                                                               {"Effects", MixerGroup::Effects},
                                                               {"UI", MixerGroup::UI}};
    for (const auto& [n, g] : names) {
        if (name == n) {
            group = g;
            return true;
        }
    }
    return false;
}

void AudioMixer::Reset() { Volumes().fill(1.0f); }

}  // namespace platform
