#include "app/drive_sound.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/scene.h"
#include "presentation/audio.h"
#include "vehicle/car_controller.h"

namespace app {

namespace {
// Where the driver's head is in the default car, relative to the body (m).
constexpr platform::Vector3 kDriverHead{-0.35f, 0.55f, 0.1f};
}  // namespace

void GiveCarItsSound(Kavo_CarController& car) {
    if (car.GetComponentInChildren<Kavo_Audio>(true)) return;
    auto* audio = car.scene().CreateObject("Kavo_Audio", &car.transform())->AddComponent<Kavo_Audio>();
    audio->ApplyDefaultConfiguration();
}

bool DriveSound::Start(Kavo_CarController& car, platform::SceneObject* ears, const std::string& path,
                       std::string& error) {
    // An empty file first, so a path that cannot be written stops the run before the drive.
    if (!recorder_.Write(path, error)) {
        error = "--audio-out: " + error;
        return false;
    }
    if (!platform::AudioDevice::Open(platform::AudioBackend::Loopback, 2)) {
        error = "--audio-out: the sound library has no loopback renderer on this system";
        return false;
    }
    open_ = true;
    GiveCarItsSound(car);
    if (!ears) {
        ears = car.scene().CreateObject("Driver Ears", &car.transform());
        ears->transform().SetLocalPosition(kDriverHead);
    }
    ears->AddComponent<platform::AudioListener>();
    return true;
}

bool DriveSound::Finish(const std::string& path, std::string& error) {
    const bool ok = recorder_.Write(path, error);
    platform::AudioDevice::Close();
    open_ = false;
    return ok;
}

double DriveSound::seconds() const {
    return static_cast<double>(recorder_.samples().size()) / 2.0 / platform::AudioDevice::kLoopbackRate;
}

DriveSound::~DriveSound() {
    if (open_) platform::AudioDevice::Close();
}

}  // namespace app
