#include "presentation/audio_source_factory.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

using platform::AudioSource;
using platform::SceneObject;

SceneObject& Kavo_AudioSource::Holder(SceneObject& go) {
    for (platform::Transform* child : go.transform().children()) {
        if (child->gameObject().name == kHolderName) return child->gameObject();
    }
    SceneObject* holder = go.scene().CreateObject(kHolderName, &go.transform());
    holder->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    holder->transform().SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});
    return *holder;
}

AudioSource* Kavo_AudioSource::NewAudioSource(SceneObject& go, const std::string& audioName,
                                              float minDistance, float maxDistance, float volume,
                                              const std::string& audioClip, bool loop, bool playNow,
                                              bool destroyAfterFinished) {
    return NewAudioSource(std::string{}, go, audioName, minDistance, maxDistance, volume, audioClip, loop,
                          playNow, destroyAfterFinished);
}

AudioSource* Kavo_AudioSource::NewAudioSource(const std::string& audioMixer, SceneObject& go,
                                              const std::string& audioName, float minDistance,
                                              float maxDistance, float volume, const std::string& audioClip,
                                              bool loop, bool playNow, bool destroyAfterFinished) {
    SceneObject& holder = Holder(go);
    SceneObject* object = go.scene().CreateObject(audioName, &holder.transform());
    object->transform().SetPositionAndRotation(go.transform().position(), go.transform().rotation());
    AudioSource* source = object->AddComponent<AudioSource>();
    platform::MixerGroup group{};
    if (platform::AudioMixer::GroupByName(audioMixer, group)) source->mixerGroup = group;
    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->volume = volume;
    source->clip = platform::AudioClips::Find(audioClip);
    source->loop = loop;
    source->dopplerLevel = 0.5f;
    source->spatialBlend = minDistance == 0.0f && maxDistance == 0.0f ? 0.0f : 1.0f;
    source->playOnAwake = playNow;
    if (playNow) source->Play();
    if (destroyAfterFinished) source->DestroyObjectAfter(source->clip ? source->clip->length() : 0.0f);
    return source;
}

void Kavo_AudioSource::NewHighPassFilter(AudioSource* source, float freq, int /*level*/) {
    if (source) source->highPassCutoff = freq;
}

void Kavo_AudioSource::NewLowPassFilter(AudioSource* source, float freq) {
    if (source) source->lowPassCutoff = freq;
}
