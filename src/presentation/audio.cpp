/*
 * Plays a car's sounds by adjusting audio sources every frame from the state of the car and its
 * engine. Awake may fill the sound records from the shared settings; after that Update runs the
 * steps, which do nothing without a car controller. The steps get their lasting sources through
 * Need, which creates each on first use and keeps it in its record. OneShot makes a new source on
 * each call instead.
 */
#include "presentation/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "presentation/audio_source_factory.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/settings.h"

using platform::AudioSource;

namespace {
// The engine's own sounds go to the engine group, whatever group the settings give the rest.
constexpr platform::MixerGroup kEngine = platform::MixerGroup::Engine;
// Also turns NaN and infinity into 0, so callers may divide by a limit that is zero.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// No clips are named here; ApplyDefaultConfiguration copies them from the settings.
Kavo_Audio::Kavo_Audio()
    : engineSounds(3),
      engineStart(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 1.5f}, 10.0f, 100.0f, 1.0f)),
      gearboxSound(MakeSound<Kavo_ManyClipSound>({0.0f, 0.0f, 0.0f}, 1.0f, 10.0f, 1.0f)),
      crashSound(MakeSound<Kavo_ManyClipSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 1.0f)),
      reverseSound(MakeSound<ReverseSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 1.0f)),
      windSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 0.1f)),
      brakeSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 0.1f)),
      nosSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 1.0f)),
      turboSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 1.5f}, 10.0f, 100.0f, 1.0f)),
      blowSound(MakeSound<Kavo_ManyClipSound>({0.0f, 0.0f, -1.5f}, 1.0f, 20.0f, 0.2f)),
      wheelDeflateSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 1.0f}, 10.0f, 20.0f, 1.0f)),
      wheelInflateSound(MakeSound<InflateSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 1.0f)),
      wheelFlatSound(MakeSound<Kavo_OneClipSound>({0.0f, 0.0f, 0.0f}, 10.0f, 100.0f, 1.0f)) {}

void Kavo_Audio::ApplyDefaultConfiguration() {
    const Kavo_Settings* s = Kavo_Settings::Instance();
    struct Band {
        float minRPM, maxRPM, maxVolume;
    };
    // The ranges overlap or meet so that one layer takes over from the next: LayerVolume fades the
    // first out between 3000 and 6000 rpm, while the second rises from 2000 to 6000.
    const Band bands[3] = {{0.0f, 3000.0f, 0.75f}, {2000.0f, 6000.0f, 0.85f}, {6000.0f, 8000.0f, 0.9f}};
    // Replaces whatever layers were set up before, along with the sources they held.
    engineSounds.assign(3, EngineSound{});
    for (int i = 0; i < 3; ++i) {
        EngineSound& e = engineSounds[static_cast<std::size_t>(i)];
        e.minDistance = 10.0f;
        e.maxDistance = 200.0f;
        e.minPitch = 0.85f;
        e.maxPitch = 1.65f;
        e.minRPM = bands[i].minRPM;
        e.maxRPM = bands[i].maxRPM;
        e.maxVolume = bands[i].maxVolume;
    }
    // Without settings the layers keep their ranges but get no clips.
    if (!s) return;
    engineSounds[0].audioClipOn = s->engineLowClipOn;
    engineSounds[0].audioClipOff = s->engineLowClipOff;
    engineSounds[1].audioClipOn = s->engineMedClipOn;
    engineSounds[1].audioClipOff = s->engineMedClipOff;
    engineSounds[2].audioClipOn = s->engineHighClipOn;
    engineSounds[2].audioClipOff = s->engineHighClipOff;
    engineStart.audioClips = s->engineStartClip;
    gearboxSound.audioClips = s->gearClips;
    crashSound.audioClips = s->crashClips;
    reverseSound.audioClips = s->reversingClip;
    windSound.audioClips = s->windClip;
    brakeSound.audioClips = s->brakeClip;
    nosSound.audioClips = s->NOSClip;
    turboSound.audioClips = s->turboClip;
    blowSound.audioClips = s->blowoutClip;
    wheelDeflateSound.audioClips = s->wheelDeflateClip;
    wheelInflateSound.audioClips = s->wheelInflateClip;
    wheelFlatSound.audioClips = s->wheelFlatClip;
}

void Kavo_Audio::Awake() {
    if (useDefaultConfiguration) ApplyDefaultConfiguration();
}

void Kavo_Audio::Update() {
    if (!CarController()) return;
    EngineStep();
    GearboxStep();
    WheelsStep();
    NosStep();
    WindStep();
}

AudioSource* Kavo_Audio::Need(Kavo_SoundRecord& record, platform::Ref<AudioSource>& slot,
                              const std::string& clip, float volume, bool loop, bool play) {
    // Once the source exists, the other arguments have no effect. Callers change volume, pitch or
    // clip on the returned source, and a later change to the record's position does not move it.
    if (slot) return slot.get();
    slot = Kavo_AudioSource::NewAudioSource(
        Kavo_Settings::Instance() ? Kavo_Settings::Instance()->audioMixer : "", CarController()->gameObject(),
        clip, record.minDistance, record.maxDistance, volume, clip, loop, play, false);
    slot->transform().SetLocalPosition(record.localPosition);
    return slot.get();
}

// Takes only the position from the record; distances and volume come from the arguments. Nothing
// is stored, so several can sound at once. Returns null without a car.
AudioSource* Kavo_Audio::OneShot(const Kavo_SoundRecord& record, const std::string& clip, float minDistance,
                                 float maxDistance, float volume) {
    if (!CarController()) return nullptr;
    AudioSource* s = Kavo_AudioSource::NewAudioSource(CarController()->gameObject(), clip, minDistance,
                                                      maxDistance, volume, clip, false, true, true);
    s->transform().SetLocalPosition(record.localPosition);
    return s;
}

const std::string& Kavo_Audio::Pick(const std::vector<std::string>& clips) {
    // Both bounds are inclusive, hence the − 1. The list must not be empty, or the subtraction
    // would wrap round. The result refers into the caller's list.
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    return clips[pick(random_)];
}

// Rises across the layer's range, then fades to zero over the same width above it. With a range of
// 2000 to 6000, a minimum of 0 and a maximum of 0.85, both 4000 and 8000 rpm give 0.425, and 10000
// gives silence.
float Kavo_Audio::LayerVolume(const EngineSound& e, float rpm) {
    const float band = e.maxRPM - e.minRPM;
    // Written as a negation so that NaN is caught as well as an empty or reversed range.
    if (!(band > 0.0f)) return rpm >= e.maxRPM ? 0.0f : e.minVolume;
    float v = e.minVolume + (e.maxVolume - e.minVolume) * Clamp01((rpm - e.minRPM) / band);
    if (rpm >= e.maxRPM) v *= 1.0f - Clamp01((rpm - e.maxRPM) / band);
    return v;
}

void Kavo_Audio::EngineStep() {
    Kavo_CarController& car = *CarController();
    Kavo_Engine* engine = car.Engine();
    if (!engine) return;
    if (!engineStart.audioClips.empty()) {
        AudioSource* s = Need(engineStart, engineStart.audioSource, engineStart.audioClips,
                              engineStart.maxVolume, false, false);
        // The isPlaying check keeps the clip from restarting each frame while the engine is still
        // starting.
        if (engine->engineStarting && !s->isPlaying()) s->Play();
    }
    const float rpm = car.engineRPM, fuel = Clamp01(car.fuelInput_V);
    for (EngineSound& e : engineSounds) {
        if (e.empty()) continue;
        if (!e.audioClipOn.empty())
            Need(e, e.audioSourceOn, e.audioClipOn, 0.0f, true, false)->mixerGroup = kEngine;
        if (!e.audioClipOff.empty())
            Need(e, e.audioSourceOff, e.audioClipOff, 0.0f, true, false)->mixerGroup = kEngine;
        // The layers are created silent and stopped, and started here; both loops keep running, so
        // a change of throttle only has to shift their volumes.
        for (auto* slot : {&e.audioSourceOn, &e.audioSourceOff})
            if (*slot && !(*slot)->isPlaying()) (*slot)->Play();
        // Volumes are set only for layers with both sources; one with a single clip stays at the
        // volume 0 it was created with.
        if (!e.audioSourceOn || !e.audioSourceOff) continue;
        // The pitch follows the car's whole rpm range, not the layer's own, so all layers with the
        // same pitch limits stay in tune. Between 0.85 and 1.65, half of maxEngineRPM gives 1.25.
        const float pitch = e.minPitch + (e.maxPitch - e.minPitch) * Clamp01(rpm / car.maxEngineRPM);
        const float v = LayerVolume(e, rpm);
        e.audioSourceOn->pitch = e.audioSourceOff->pitch = pitch;
        // The two volumes add up to the layer's: at 0.8 and a quarter throttle, 0.2 goes to the on
        // clip and 0.6 to the off clip.
        e.audioSourceOn->volume = v * fuel;
        e.audioSourceOff->volume = v * (1.0f - fuel);
    }
    if (!turboSound.audioClips.empty()) {
        AudioSource* s = Need(turboSound, turboSound.audioSource, turboSound.audioClips, 0.0f, true, true);
        // The loop plays all the time and is heard only as the charge builds up.
        s->volume = turboSound.maxVolume * Clamp01(engine->turboChargePsi / engine->maxTurboChargePsi);
    }
    if (!blowSound.audioClips.empty()) {
        // The first clip only serves to create the source; a random one replaces it before each
        // play. As with the starter, a sound still playing is left to finish.
        AudioSource* s = Need(blowSound, blowSound.audioSource, blowSound.audioClips.front(),
                              blowSound.maxVolume, false, false);
        if (engine->turboBlowOut && !s->isPlaying()) {
            s->clip = platform::AudioClips::Find(Pick(blowSound.audioClips));
            s->Play();
        }
    }
}

// Removes only the layered engine loops; the starter, turbo and blow-off sounds carry on. Clearing
// the list keeps EngineStep from working on those layers again, until ApplyDefaultConfiguration
// refills it.
void Kavo_Audio::DisableEngineSounds() {
    for (EngineSound& e : engineSounds) {
        for (auto* slot : {&e.audioSourceOn, &e.audioSourceOff})
            if (*slot) scene().Destroy((*slot)->gameObject());
    }
    engineSounds.clear();
}

KAVO_REGISTER_COMPONENT(Kavo_Audio) { KAVO_FIELD(useDefaultConfiguration); }
