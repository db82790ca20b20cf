/*
 * Plays and stops one audio source on press and release, after Awake has settled which source and
 * clip to use.
 */
#include "game/korna.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

using namespace platform;

void korna::Awake() {
    // A source wired in the scene wins over one on this object.
    if (!horn) horn = GetComponent<AudioSource>();
    if (!horn) {
        Log::Warning(gameObject().name, ": korna has no horn sound player");
        return;
    }
    // A source with its own clip also keeps its own mixer group.
    if (!horn->clip) {
        horn->clip = AudioClips::Find(kClip);
        horn->mixerGroup = MixerGroup::Effects;
        if (!horn->clip) Log::Warning(gameObject().name, ": korna found no '", kClip, "' clip");
    }
}

void korna::kornadown() {
    if (horn) horn->Play();  // from the start, also when already sounding
}

void korna::kornaup() {
    if (horn) horn->Stop();
}

KAVO_REGISTER_COMPONENT(korna) { KAVO_FIELD(horn); }
