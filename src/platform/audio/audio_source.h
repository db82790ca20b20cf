#pragma once
// AudioSource: a positional sound player on a scene object.
//
// Attenuation is linear: full volume up to `minDistance`, none from `maxDistance` on. With
// `spatialBlend` 0 the sound is heard at the listener whatever the distances. The player
// keeps its own clock, so `isPlaying` and `time` are right without a device; a device voice
// is held only while the player is playing and can be heard, so a silent one does no mixing.
// Its velocity comes from its object's motion (MotionVelocity); the mixer shifts the pitch
// by it and the listener's, scaled by `dopplerLevel`.

#include <memory>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/motion_velocity.h"
#include "platform/core/behaviour.h"

namespace platform {

class AudioClip;

class AudioSource final : public Behaviour {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    MixerGroup mixerGroup = MixerGroup::Effects;
    float volume = 1.0f;  ///< [0, 1]
    float pitch = 1.0f;   ///< playback rate, [0.01, 4]
    bool loop = false;
    bool playOnAwake = false;        ///< starts when enabled
    float minDistance = 1.0f;        ///< distance of full volume (m, ≥ 0)
    float maxDistance = 500.0f;      ///< distance of silence (m, > minDistance)
    float dopplerLevel = 1.0f;       ///< share of the physical Doppler shift, [0, 5]
    float spatialBlend = 1.0f;       ///< 0 heard at the listener, 1 positional
    float lowPassCutoff = 22000.0f;  ///< low-pass filter cutoff (Hz); ≥ 22000 is no filter
    float highPassCutoff = 0.0f;     ///< high-pass filter cutoff (Hz); ≤ 10 is no filter

    void Play();  ///< from the start
    void Stop();
    void Pause();
    void PlayOneShot();  ///< Play without looping
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  ///< position in the clip (s)
    // The object goes this many seconds from now (0: at the end of this frame).
    void DestroyObjectAfter(float seconds);
    // Holds a device voice now (tests and the benchmark count these).
    bool hasVoice() const { return voice_ != 0; }
    // The volume the listener's mix gets before distance: volume × group × master.
    float EffectiveGain() const;
    // The velocity the mixer is given, from the object's motion while a device plays, at rest
    // without one (m/s, world axes).
    Vector3 velocity() const { return motion_.velocity(); }
    static int VoiceCount();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Advance(float dt);
    void SyncVoice();
    void ReleaseVoice();

    bool playing_ = false;
    float time_ = 0.0f;
    float destroyIn_ = -1.0f;
    unsigned voice_ = 0;
    unsigned filter_ = 0;
    unsigned voiceGeneration_ = 0;
    const AudioClip* voiceClip_ = nullptr;
    MotionVelocity motion_;
};

}  // namespace platform
