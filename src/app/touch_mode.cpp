#include "app/touch_mode.h"

#include <cstdlib>

#include "vehicle/settings.h"

namespace app {

MobileControlsForRun::MobileControlsForRun(bool show) {
    Kavo_Settings* settings = show ? Kavo_Settings::Instance() : nullptr;
    if (!settings) return;
    before_ = settings->mobileControllerEnabled;
    settings->mobileControllerEnabled = true;
    changed_ = true;
}

MobileControlsForRun::~MobileControlsForRun() {
    if (!changed_) return;
    if (Kavo_Settings* settings = Kavo_Settings::Instance()) settings->mobileControllerEnabled = before_;
}

void OnePointerPerFinger() {
    // SDL reads a hint from the environment variable of its name; set here, it holds over
    // the library's defaults (and over a variable the player set to make a finger two pointers).
    setenv("SDL_TOUCH_MOUSE_EVENTS", "0", 1);
    setenv("SDL_MOUSE_TOUCH_EVENTS", "0", 1);
}

}  // namespace app
