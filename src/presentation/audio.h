#pragma once
// Kavo_Audio: the sounds of one vehicle, on a child object of it. Every frame it keeps its
// players in step with the vehicle's mirrored state: three engine layers whose pitch follows
// the engine speed and whose volume the fuel input shares between an on-load and an
// off-load clip, the starter, gear clicks, the reversing whine, wind, brakes, nitrous, the
// turbo's whistle and blow-off, and a flat tyre's rumble. Crashes (the first contact of each
// collision), deflating and reinflating play one-shots. Players are made the first time each
// is needed (Kavo_AudioSource) and made again when something removed them.
//
// It reads the vehicle and never changes it. It takes the controller's Audio slot when it is
// enabled; the controller hands it the first contact of each collision and the wheels'
// deflating and reinflating (Kavo_VehicleAudio).

#include <array>
#include <random>
#include <vector>

#include "presentation/audio_records.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_part.h"

class Kavo_Audio final : public Kavo_VehiclePart<Kavo_Audio, Kavo_VehicleAudio> {
public:
    Kavo_Audio();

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

    void OnCollision(const platform::Collision& collision) override;
    void DeflateWheel() override;
    void InflateWheel() override;
    void DisableEngineSounds();

    void Awake() override;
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

    std::minstd_rand random_{20250u};
};
