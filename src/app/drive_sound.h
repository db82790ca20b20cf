#pragma once
// The sound of a headless drive: the loopback renderer mixes, once per frame, what a
// listener in the driver's seat (or on a camera) hears, and the run writes it to a WAV file
// at the end.

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

class Kavo_CarController;
namespace platform {
class SceneObject;
}

namespace app {

// The car's sound component with the default clips, unless the car brings its own.
void GiveCarItsSound(Kavo_CarController& car);

class DriveSound {
public:
    // Opens the stereo loopback renderer and puts a listener on `ears` (none: seats one in
    // the car); false with the reason in `error` when there is no renderer or the file
    // cannot be written.
    bool Start(Kavo_CarController& car, platform::SceneObject* ears, const std::string& path,
               std::string& error);
    void AfterFrame(float dt) { recorder_.RenderFor(dt); }
    // Writes the file and closes the renderer; false with the reason in `error`.
    bool Finish(const std::string& path, std::string& error);
    double seconds() const;
    ~DriveSound();

private:
    platform::WavRecorder recorder_{2};
    bool open_ = false;
};

}  // namespace app
