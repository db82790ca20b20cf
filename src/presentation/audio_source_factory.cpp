/*
 * Turns the long argument lists of the two NewAudioSource overloads into one SoundPlayerSettings
 * record and passes it to the platform, which makes the player. Both overloads end in the same
 * call, so a new setting has to be filled in at one place only. The filter functions work on a
 * player that already exists and change nothing but its cutoff.
 */
#include "presentation/audio_source_factory.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_players.h"

using platform::AudioSource;
using platform::SceneObject;

SceneObject& Kavo_AudioSource::Holder(SceneObject& go) { return platform::SoundHolder(go); }

AudioSource* Kavo_AudioSource::NewAudioSource(SceneObject& go, const std::string& audioName,
                                              float minDistance, float maxDistance, float volume,
                                              const std::string& audioClip, bool loop, bool playNow,
                                              bool destroyAfterFinished) {
    // The empty mixer name leaves the player in the default group.
    return NewAudioSource(std::string{}, go, audioName, minDistance, maxDistance, volume, audioClip, loop,
                          playNow, destroyAfterFinished);
}

AudioSource* Kavo_AudioSource::NewAudioSource(const std::string& audioMixer, SceneObject& go,
                                              const std::string& audioName, float minDistance,
                                              float maxDistance, float volume, const std::string& audioClip,
                                              bool loop, bool playNow, bool destroyAfterFinished) {
    platform::SoundPlayerSettings settings;
    settings.name = audioName;
    settings.clip = audioClip;
    // The group is written through the second argument, so an unknown name leaves the default in
    // settings.group. This has to come before NewSoundPlayer reads the settings.
    platform::AudioMixer::GroupByName(audioMixer, settings.group);
    settings.minDistance = minDistance;
    settings.maxDistance = maxDistance;
    settings.volume = volume;
    settings.loop = loop;
    settings.playNow = playNow;
    settings.destroyAfterFinished = destroyAfterFinished;
    return platform::NewSoundPlayer(go, settings);
}

void Kavo_AudioSource::NewHighPassFilter(AudioSource* source, float freq, int /*level*/) {
    if (source) source->highPassCutoff = freq;
}

void Kavo_AudioSource::NewLowPassFilter(AudioSource* source, float freq) {
    if (source) source->lowPassCutoff = freq;
}
