/*
 * Replays a time-ordered list of touches through a cursor that only moves forward, so a touch is
 * sent once at most.
 */
#include "app/scenario_touches.h"

#include "platform/input/headless_input_devices.h"

namespace app {

TouchPlayer::TouchPlayer(std::vector<ScenarioTouch> touches, int width, int height)
    : touches_(std::move(touches)), width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

void TouchPlayer::Frame(double now, platform::HeadlessInputDevices& devices) {
    // The small slack lets a touch due at this frame fire even when rounding leaves `now` a hair
    // short.
    for (; next_ < touches_.size() && touches_[next_].t <= now + 1e-9; ++next_) {
        const ScenarioTouch& touch = touches_[next_];
        if (touch.kind == ScenarioTouch::Kind::Up) {
            devices.EndTouch(touch.id);
        } else {
            devices.SetTouch(touch.id, {touch.position.x / width_, touch.position.y / height_});
        }
    }
}

}  // namespace app
