#pragma once
// The on-screen (mobile) controls on the desktop, and one pointer per finger.

namespace app {

// Shows the on-screen controls for as long as it lives when `show` is set (the settings'
// mobileControllerEnabled, which the settings file may also switch on), and leaves the
// settings as they were afterwards. The car then drives from those controls alone.
class MobileControlsForRun {
public:
    explicit MobileControlsForRun(bool show);
    ~MobileControlsForRun();
    MobileControlsForRun(const MobileControlsForRun&) = delete;
    MobileControlsForRun& operator=(const MobileControlsForRun&) = delete;

private:
    bool changed_ = false;
    bool before_ = false;
};

}  // namespace app
