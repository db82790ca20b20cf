/*
 * Builds sound players as scene objects. The holder is found or made under the given object, a new
 * object is put under it, and an AudioSource there is filled from the settings. The clip is set
 * before any start, since Play on a player without one leaves it stopped.
 */
#include "platform/audio/sound_players.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace platform {

namespace {
// Half the physical shift: a car's pitch still drops as it passes, without the swoop of a
// siren going by.
constexpr float kDopplerLevel = 0.5f;
}  // namespace

SceneObject& SoundHolder(SceneObject& go) {
    for (Transform* child : go.transform().children()) {
        if (child->gameObject().name == kSoundHolderName) return child->gameObject();
    }
    SceneObject* holder = go.scene().CreateObject(kSoundHolderName, &go.transform());
    holder->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    holder->transform().SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});
    return *holder;
}

AudioSource* NewSoundPlayer(SceneObject& go, const SoundPlayerSettings& s) {
    SceneObject& holder = SoundHolder(go);
    SceneObject* object = go.scene().CreateObject(s.name, &holder.transform());
    // Copies the object's own pose, so a holder that was moved does not shift the player.
    object->transform().SetPositionAndRotation(go.transform().position(), go.transform().rotation());
    AudioSource* source = object->AddComponent<AudioSource>();
    source->mixerGroup = s.group;
    source->minDistance = s.minDistance;
    source->maxDistance = s.maxDistance;
    source->volume = s.volume;
    source->clip = AudioClips::Find(s.clip);
    source->loop = s.loop;
    source->dopplerLevel = kDopplerLevel;
    source->spatialBlend = s.minDistance == 0.0f && s.maxDistance == 0.0f ? 0.0f : 1.0f;
    source->playOnAwake = s.playNow;
    // The flag above acts only in OnEnable, so the first start is made here.
    if (s.playNow) source->Play();
    // A 2 s clip gives a 2 s countdown from now; without a clip it is 0.
    if (s.destroyAfterFinished) source->DestroyObjectAfter(source->clip ? source->clip->length() : 0.0f);
    return source;
}

}  // namespace platform
