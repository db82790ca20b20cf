#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "detail/al_state.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace platform {

namespace {

int& Voices() {
    static int voices = 0;
    return voices;
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// EFX's low-pass is a shelf at 5 kHz; its high-frequency gain there is set to what a
// one-pole low-pass at the cutoff would give at 5 kHz.
float ShelfGain(float cutoff, bool low) {
    constexpr float kReference = 5000.0f;
    const float r = low ? cutoff / kReference : kReference / cutoff;
    return std::clamp(r / std::sqrt(1.0f + r * r), 0.0f, 1.0f);
}

}  // namespace

AudioSource::~AudioSource() { ReleaseVoice(); }

int AudioSource::VoiceCount() { return Voices(); }

float AudioSource::EffectiveGain() const {
    return std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f) * AudioMixer::Gain(mixerGroup);
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    time_ = 0.0f;
    if (voice_ != 0) alSourceStop(voice_);
    voiceClip_ = nullptr;  // restarts the voice from the top at the next sync
    SyncVoice();
}

void AudioSource::PlayOneShot() {
    loop = false;
    Play();
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.0f;
    ReleaseVoice();
}

void AudioSource::Pause() {
    playing_ = false;
    ReleaseVoice();
}

void AudioSource::DestroyObjectAfter(float seconds) { destroyIn_ = std::max(0.0f, Finite(seconds, 0.0f)); }

void AudioSource::OnEnable() {
    motion_.Reset();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    ReleaseVoice();
}

void AudioSource::OnDestroy() { ReleaseVoice(); }

void AudioSource::LateUpdate() {
    // The velocity feeds the voice's Doppler shift alone. With no device nothing is heard, and
    // finding the object's place in the world every frame (for each of a car's many sources)
    // would be work for no one: the tracking waits, at rest, until a device plays.
    if (detail::AlReady()) {
        motion_.Update(transform().position(), Time::deltaTime);
    } else {
        motion_.Reset();
    }
    Advance(Time::deltaTime);
    SyncVoice();
    if (destroyIn_ >= 0.0f) {
        destroyIn_ -= Time::deltaTime;
        if (destroyIn_ <= 0.0f) {
            destroyIn_ = -1.0f;
            scene().Destroy(gameObject());
        }
    }
}

void AudioSource::Advance(float dt) {
    if (!playing_ || !clip) return;
    const float length = clip->length();
    time_ += dt * std::clamp(Finite(pitch, 1.0f), 0.01f, 4.0f);
    if (time_ < length) return;
    if (loop && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else {
        playing_ = false;
        time_ = 0.0f;
        ReleaseVoice();
    }
}

void AudioSource::ReleaseVoice() {
    if (voice_ == 0) return;
    if (detail::AlReady() && voiceGeneration_ == AudioDevice::Generation()) {
        alSourceStop(voice_);
        alDeleteSources(1, &voice_);
        if (filter_ != 0) detail::Al().deleteFilters(1, &filter_);
    }
    voice_ = 0;
    filter_ = 0;
    voiceClip_ = nullptr;
    --Voices();
}

void AudioSource::SyncVoice() {
    if (voice_ != 0 && voiceGeneration_ != AudioDevice::Generation()) ReleaseVoice();
    const float gain = EffectiveGain();
    if (!playing_ || !clip || gain <= 0.0f || !detail::AlReady() || !isActiveAndEnabled()) {
        ReleaseVoice();
        return;
    }
    if (voice_ == 0) {
        alGetError();  // an error left by an earlier call is not this one's
        alGenSources(1, &voice_);
        if (alGetError() != AL_NO_ERROR) {
            voice_ = 0;
            return;
        }
        ++Voices();
        voiceGeneration_ = AudioDevice::Generation();
    }
    const bool positional = spatialBlend > 0.5f;
    const float minD = std::max(0.0f, Finite(minDistance, 1.0f));
    const float maxD = std::max(minD + 0.001f, Finite(maxDistance, 500.0f));
    const Vector3 p = positional ? transform().position() : Vector3{0.0f, 0.0f, 0.0f};
    const Vector3 v = positional ? motion_.velocity() : Vector3{0.0f, 0.0f, 0.0f};
    alSourcei(voice_, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    alSource3f(voice_, AL_POSITION, p.x, p.y, p.z);
    alSource3f(voice_, AL_VELOCITY, v.x, v.y, v.z);
    // OpenAL Soft scales the shift per source; a library without that refuses the call and
    // flags an error, which making a voice or a buffer clears before it tests its own.
    alSourcef(voice_, AL_DOPPLER_FACTOR, std::clamp(Finite(dopplerLevel, 1.0f), 0.0f, 5.0f));
    alSourcef(voice_, AL_REFERENCE_DISTANCE, minD);
    alSourcef(voice_, AL_MAX_DISTANCE, maxD);
    alSourcef(voice_, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
    alSourcef(voice_, AL_GAIN, gain);
    alSourcef(voice_, AL_PITCH, std::clamp(Finite(pitch, 1.0f), 0.01f, 4.0f));
    alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    auto& al = detail::Al();
    const bool wantLow = lowPassCutoff<22000.0f, wantHigh = highPassCutoff> 10.0f;
    if (al.efx && (wantLow || wantHigh || filter_ != 0)) {
        if (filter_ == 0) al.genFilters(1, &filter_);
        al.filteri(filter_, AL_FILTER_TYPE, wantLow ? AL_FILTER_LOWPASS : AL_FILTER_HIGHPASS);
        if (wantLow)
            al.filterf(filter_, AL_LOWPASS_GAINHF,
                       ShelfGain(std::max(10.0f, Finite(lowPassCutoff, 22000.0f)), true));
        else if (wantHigh)
            al.filterf(filter_, AL_HIGHPASS_GAINLF, ShelfGain(Finite(highPassCutoff, 10.0f), false));
        else
            al.filterf(filter_, AL_LOWPASS_GAINHF, 1.0f);
        alSourcei(voice_, AL_DIRECT_FILTER, static_cast<ALint>(filter_));
    }
    if (voiceClip_ != clip.get()) {
        alSourceStop(voice_);
        alSourcei(voice_, AL_BUFFER, static_cast<ALint>(clip->buffer()));
        alSourcef(voice_, AL_SEC_OFFSET, time_);
        voiceClip_ = clip.get();
        alSourcePlay(voice_);
    } else {
        ALint state = AL_STOPPED;
        alGetSourcei(voice_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            alSourcef(voice_, AL_SEC_OFFSET, time_);
            alSourcePlay(voice_);
        }
    }
}

KAVO_REGISTER_COMPONENT_NAMED(AudioSource, "AudioSource") {
    KAVO_FIELD(volume);
    KAVO_FIELD(pitch);
    KAVO_FIELD(loop);
    KAVO_FIELD(playOnAwake);
    KAVO_FIELD(minDistance);
    KAVO_FIELD(maxDistance);
    KAVO_FIELD(dopplerLevel);
    KAVO_FIELD(spatialBlend);
    KAVO_FIELD(lowPassCutoff);
    KAVO_FIELD(highPassCutoff);
}

}  // namespace platform
