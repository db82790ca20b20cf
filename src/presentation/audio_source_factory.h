#pragma once
// Kavo_AudioSource: makes the sound players of a vehicle. Each is a scene object of its own
// under the vehicle's "All Audio Sources" holder (made when missing), at the vehicle's pose.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_players.h"
#include "platform/core/scene_object.h"

struct Kavo_AudioSource {
    static constexpr const char* kHolderName = platform::kSoundHolderName;

    // A player of the named clip (none: a player without a clip). Both distances 0 make it
    // non-positional. With playNow it starts at once; with destroyAfterFinished its object
    // goes after the clip's length (at once without a clip).
    static platform::AudioSource* NewAudioSource(platform::SceneObject& go, const std::string& audioName,
                                                 float minDistance, float maxDistance, float volume,
                                                 const std::string& audioClip, bool loop, bool playNow,
                                                 bool destroyAfterFinished);
    // The same, sending to the mixer group of that name ("Engine", "Effects", "UI", "Master");
    // an empty or unknown name keeps the default group.
    static platform::AudioSource* NewAudioSource(const std::string& audioMixer, platform::SceneObject& go,
                                                 const std::string& audioName, float minDistance,
                                                 float maxDistance, float volume,
                                                 const std::string& audioClip, bool loop, bool playNow,
                                                 bool destroyAfterFinished);
    // Filters on an existing player; nothing without one. The resonance level is not modelled.
    static void NewHighPassFilter(platform::AudioSource* source, float freq, int level);
    static void NewLowPassFilter(platform::AudioSource* source, float freq);
    // The holder under the vehicle object, made when missing.
    static platform::SceneObject& Holder(platform::SceneObject& go);
};
