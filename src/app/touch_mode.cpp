#include "app/touch_mode.h"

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

}  // namespace app
