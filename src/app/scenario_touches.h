#pragma once
// How a scripted drive touches the screen: each of its touches goes to the virtual devices at
// the frame whose time reaches it, as a finger at a position of the window ([0, 1], origin
// top left) like a real touch screen reports it.

#include <vector>

#include "app/scenario.h"

namespace platform {
class HeadlessInputDevices;
}

namespace app {

class TouchPlayer {
public:
    // `touches` in the order they happen, in pixels of a `width` x `height` screen.
    TouchPlayer(std::vector<ScenarioTouch> touches, int width, int height);

    // Sets the devices for the frame that starts at `now` (s), before the input update: every
    // touch due by then, in order, so a finger put down and lifted within one frame still taps.
    void Frame(double now, platform::HeadlessInputDevices& devices);

private:
    std::vector<ScenarioTouch> touches_;
    float width_, height_;
    std::size_t next_ = 0;
};

}  // namespace app
