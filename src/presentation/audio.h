#pragma once
// Kavo_Audio: the sounds of one vehicle, on a child object of it. Every frame it keeps its
// players in step with the vehicle's mirrored state: three engine layers whose pitch follows
// the engine speed and whose volume the fuel input shares between an on-load and an
// off-load clip, the starter, gear clicks, the reversing whine, wind, brakes, nitrous, the
// turbo's whistle and blow-off, and a flat tyre's rumble. Crashes (the first contact of each
// collision), deflating and reinflating play one-shots. Players are made the first time each
// is needed (Kavo_AudioSource) and made again when something removed them.
//
// It reads the vehicle and never changes it: collisions come from a relay on the vehicle's
// body object, deflation and reinflation from the wheels' state.

#include <array>
#include <random>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "presentation/audio_records.h"

class Kavo_CarController;
namespace platform {
class Collision;
}

class Kavo_Audio final : public platform::Behaviour {
public:
    Kavo_Audio();

    platform::Ref<Kavo_CarController> _carController;
    std::vector<EngineSound> engineSounds;
    Kavo_OneClipSound engineStart;
    Kavo_ManyClipSound gearboxSound;
    int lastGear = 0;  ///< gear index seen in the previous frame
    Kavo_ManyClipSound crashSound;
    ReverseSound reverseSound;
    Kavo_OneClipSound windSound, brakeSound, nosSound, turboSound;
    Kavo_ManyClipSound blowSound;
    Kavo_OneClipSound wheelDeflateSound;
    InflateSound wheelInflateSound;
    Kavo_OneClipSound wheelFlatSound;
    bool useDefaultConfiguration = false;  ///< take the settings' clips when first woken (bool)

    // The configuration a newly added component gets: three layers and the settings' clips.
    void ApplyDefaultConfiguration();

    void OnCollision(const platform::Collision& collision);
    void DeflateWheel();
    void InflateWheel();
    void DisableEngineSounds();

    Kavo_CarController* CarController();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Engine layer volume before the fuel split (exposed for tests): see EngineLayerVolume.
    static float LayerVolume(const EngineSound& layer, float rpm);

private:
    platform::AudioSource* Need(Kavo_SoundRecord& record, platform::Ref<platform::AudioSource>& slot,
                                const std::string& clip, float volume, bool loop, bool play);
    platform::AudioSource* OneShot(const Kavo_SoundRecord& record, const std::string& clip, float minDistance,
                                   float maxDistance, float volume);
    const std::string& Pick(const std::vector<std::string>& clips);
    void EngineStep();
    void GearboxStep();
    void WheelsStep();
    void NosStep();
    void WindStep();
    void WatchWheels();

    std::vector<bool> wasDeflated_;
    std::minstd_rand random_{20250u};
};

// Passes the first contact of each collision of the vehicle's body to its audio.
class Kavo_AudioCollisionRelay final : public platform::Behaviour {
public:
    platform::Ref<Kavo_Audio> audio;
    void OnCollisionEnter(const platform::Collision& collision) override;
};
