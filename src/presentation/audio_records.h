#pragma once
// The sound records of Kavo_Audio: for each sound, its clip (a clip name; some hold several
// to pick from at random), the player made for it on first need, where the player sits on
// the vehicle and how far it carries.

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

struct Kavo_SoundRecord {
    platform::Ref<platform::AudioSource> audioSource;
    platform::Vector3 localPosition{0.0f, 0.0f, 0.0f};  ///< player position on the vehicle (m)
    float minDistance = 10.0f;                          ///< distance of full volume (m)
    float maxDistance = 100.0f;                         ///< distance of silence (m)
    float maxVolume = 1.0f;                             ///< [0, 1]
};

struct Kavo_OneClipSound : Kavo_SoundRecord {
    std::string audioClips;  ///< clip name; empty leaves the sound out
};

struct Kavo_ManyClipSound : Kavo_SoundRecord {
    std::vector<std::string> audioClips;  ///< clip names, one picked at random; empty leaves it out
};

// One engine layer: an on-load and an off-load clip sharing pitch, faded in over its band.
struct EngineSound : Kavo_SoundRecord {
    EngineSound() {
        localPosition = {0.0f, 0.0f, 1.5f};
        maxDistance = 200.0f;
    }
    std::string audioClipOn, audioClipOff;  ///< clip names
    platform::Ref<platform::AudioSource> audioSourceOn, audioSourceOff;
    float minPitch = 0.1f;   ///< pitch at rest
    float maxPitch = 1.0f;   ///< pitch at the vehicle's maximum RPM
    float minRPM = 600.0f;   ///< RPM where the layer starts to fade in
    float maxRPM = 8000.0f;  ///< RPM of full volume; it fades out over as wide a band above
    float minVolume = 0.0f;  ///< [0, 1]
    bool empty() const { return audioClipOn.empty() && audioClipOff.empty(); }
};

struct ReverseSound : Kavo_OneClipSound {
    float minPitch = 0.8f;  ///< pitch at standstill
    float maxPitch = 1.0f;  ///< pitch from 40 km/h backwards
};

struct InflateSound : Kavo_OneClipSound {
    bool lastInflate = true;  ///< kept for compatibility; not read
};

// Record with the given defaults: position, distances, volume.
template <typename R>
R MakeSound(platform::Vector3 position, float minDistance, float maxDistance, float maxVolume) {
    R r;
    r.localPosition = position;
    r.minDistance = minDistance;
    r.maxDistance = maxDistance;
    r.maxVolume = maxVolume;
    return r;
}
