#include "app/touch_mode.h"

#include <SDL.h>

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
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

}  // namespace app
