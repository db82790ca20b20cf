// Kavo_Audio's sounds besides the engine: gearbox and reverse, brakes, flat tyre, nitrous,
// wind, and the one-shots of crashes, deflating and reinflating.

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_types.h"
#include "platform/physics/wheel_collider.h"
#include "presentation/audio.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using platform::AudioSource;

namespace {
// Infinity gives 0 as well as NaN, which std::clamp alone would pass on into a volume or pitch.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Kavo_Audio::GearboxStep() {
    Kavo_CarController& car = *CarController();
    if (!car.Gearbox()) return;
    if (!gearboxSound.audioClips.empty() && car.currentGear != lastGear)
        OneShot(gearboxSound, Pick(gearboxSound.audioClips), gearboxSound.minDistance,
                gearboxSound.maxDistance, gearboxSound.maxVolume);
    // Stored after the comparison, and even when there are no gear clips, so the next frame
    // compares with this one.
    lastGear = car.currentGear;
    if (reverseSound.audioClips.empty()) return;
    AudioSource* s = Need(reverseSound, reverseSound.audioSource, reverseSound.audioClips,
                          reverseSound.maxVolume, true, true);
    // Only negative speed counts: -20 gives k = 0.5, so half of maxVolume and, with the default
    // pitches 0.8 and 1.0, a pitch of 0.9. Forward speed clamps to 0 and silences the loop.
    const float k = Clamp01(car.speed / -40.0f);
    s->volume = k * reverseSound.maxVolume;
    s->pitch = reverseSound.minPitch + (reverseSound.maxPitch - reverseSound.minPitch) * k;
}

void Kavo_Audio::WheelsStep() {
    Kavo_CarController& car = *CarController();
    const auto& wheels = car.AllWheelColliders();
    if (wheels.empty()) return;
    if (!brakeSound.audioClips.empty()) {
        AudioSource* s = Need(brakeSound, brakeSound.audioSource, brakeSound.audioClips, 0.0f, true, true);
        Kavo_Axle* front = car.FrontAxle();
        Kavo_WheelCollider* l = front ? front->leftWheelCollider.get() : nullptr;
        Kavo_WheelCollider* r = front ? front->rightWheelCollider.get() : nullptr;
        platform::WheelCollider* pl = l ? l->WheelCollider() : nullptr;
        platform::WheelCollider* pr = r ? r->WheelCollider() : nullptr;
        if (pl && pr && front->maxBrakeTorque > 0.0f) {
            // With a front maxBrakeTorque of 2000, a torque of 1000 on each wheel gives b = 0.5
            // and a mean of 25 rpm gives spin = 0.5, so the volume is a quarter of maxVolume.
            // Brakes held on stopped wheels are silent.
            const float b = Clamp01((pl->brakeTorque + pr->brakeTorque) / (2.0f * front->maxBrakeTorque));
            const float spin = Clamp01(((pl->rpm() + pr->rpm()) * 0.5f) / 50.0f);
            s->volume = brakeSound.maxVolume * std::max(0.0f, b * spin);
        }
    }
    if (wheelFlatSound.audioClips.empty()) return;
    const bool anyFlat =
        std::any_of(wheels.begin(), wheels.end(), [](const auto& w) { return w && w->deflated; });
    if (anyFlat) {
        // Changing a copy leaves the configured distances alone. The slot passed to Need is still
        // the one in wheelFlatSound, so the same player is found again next frame.
        Kavo_SoundRecord flat = wheelFlatSound;
        flat.minDistance = 1.0f;
        flat.maxDistance = 15.0f;
        AudioSource* s = Need(flat, wheelFlatSound.audioSource, wheelFlatSound.audioClips, 0.5f, true, false);
        s->volume =
            car.IsGrounded() ? std::min(std::fabs(car.tractionWheelRPM2EngineRPM * 0.001f), 1.0f) : 0.0f;
        // std::min returns a NaN first argument unchanged, so the result is checked here; an
        // infinite one is already capped at 1.
        if (!std::isfinite(s->volume)) s->volume = 0.0f;
        // Need was told not to start the player, so it starts here with its volume already set,
        // and again after an earlier Stop.
        if (!s->isPlaying()) s->Play();
    } else if (wheelFlatSound.audioSource && wheelFlatSound.audioSource->isPlaying()) {
        wheelFlatSound.audioSource->Stop();
    }
}

void Kavo_Audio::NosStep() {
    // The nitrous unit belongs to the add-on manager; the controller mirrors its in-use flag.
    Kavo_CarController& car = *CarController();
    if (!car.OtherAddonsManager() || nosSound.audioClips.empty()) return;
    AudioSource* s = Need(nosSound, nosSound.audioSource, nosSound.audioClips, 0.0f, true, true);
    // The loop is muted rather than stopped while nitrous is off.
    s->volume = car.nosInput_V > 0.5f ? nosSound.maxVolume : 0.0f;
}

void Kavo_Audio::WindStep() {
    if (windSound.audioClips.empty()) return;
    AudioSource* s =
        Need(windSound, windSound.audioSource, windSound.audioClips, windSound.maxVolume, true, true);
    const float carSpeed = CarController()->speed;
    // Direction does not matter to the wind: 100 and -100 both give half of maxVolume, 200 gives
    // all of it.
    const float speed = std::isfinite(carSpeed) ? std::fabs(carSpeed) : 0.0f;
    s->volume = std::min(speed / 200.0f, 1.0f) * windSound.maxVolume;
}

void Kavo_Audio::OnCollision(const platform::Collision& collision) {
    if (crashSound.audioClips.empty()) return;
    const platform::Vector3 j = collision.impulse;
    const float impulse = std::sqrt(j.x * j.x + j.y * j.y + j.z * j.z);
    // An impulse of 5000 plays at a quarter of maxVolume, 20000 or more at all of it.
    const float volume =
        std::isfinite(impulse) ? std::min(impulse / 20000.0f, 1.0f) * crashSound.maxVolume : 0.0f;
    OneShot(crashSound, Pick(crashSound.audioClips), crashSound.minDistance, crashSound.maxDistance, volume);
}

// The distances and volume are fixed here, not taken from the record; InflateWheel does the same.
void Kavo_Audio::DeflateWheel() {
    if (!wheelDeflateSound.audioClips.empty())
        OneShot(wheelDeflateSound, wheelDeflateSound.audioClips, 5.0f, 50.0f, 1.0f);
}

void Kavo_Audio::InflateWheel() {
    if (!wheelInflateSound.audioClips.empty())
        OneShot(wheelInflateSound, wheelInflateSound.audioClips, 5.0f, 50.0f, 1.0f);
}
