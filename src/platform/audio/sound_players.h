#pragma once
// Making sound players on an object: each player is a scene object of its own under the
// object's sound holder (a child made when missing), placed at the object's pose, so a
// vehicle's sounds move with it and are found in one place. The vehicle's presentation
// (Kavo_AudioSource) and its wheels (the skid sound) make theirs here.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"

namespace platform {

// The name of the child every sound player of an object sits under.
inline constexpr const char* kSoundHolderName = "All Audio Sources";

// How a new player sounds and lives.
struct SoundPlayerSettings {
    std::string name;                        ///< the player object's name (text)
    std::string clip;                        ///< clip name; empty: a player without a clip (name)
    MixerGroup group = MixerGroup::Effects;  ///< the group it sends to (Master, Engine, Effects, UI)
    float minDistance = 1.0f;                ///< full volume up to here; 0 and 0: not positional (m)
    float maxDistance = 500.0f;              ///< silent from here on (m)
    float volume = 1.0f;                     ///< [0, 1]
    bool loop = false;                       ///< starts over at the clip's end (bool)
    bool playNow = false;                    ///< play on activation and start at once (bool)
    bool destroyAfterFinished = false;       ///< the object goes after the clip's length (bool)
};

// The holder under `go`, made when missing.
SceneObject& SoundHolder(SceneObject& go);

// A new player under `go`'s holder, at `go`'s position and rotation, with Doppler level 0.5.
AudioSource* NewSoundPlayer(SceneObject& go, const SoundPlayerSettings& settings);

}  // namespace platform
