#pragma once
// The on-screen (mobile) controls on the desktop, and one pointer per finger.

#include <optional>

#include "vehicle/settings.h"

namespace app {

struct Options;

// What a run asks of the shared settings; nothing set leaves them as they are.
struct RunSettings {
    bool showControls = false;                   ///< mobileControllerEnabled on
    std::optional<MobileController> controller;  ///< mobileController
    std::optional<bool> telemetryWindow;         ///< useTelemetry
};

// The settings the command line asks for: --touch, --controller (which shows the controls
// too) and --telemetry-window.
RunSettings RunSettingsOf(const Options& options);

// Applies a run's settings for as long as it lives and leaves the settings as they were
// afterwards. With `showControls` the on-screen controls are shown (the settings'
// mobileControllerEnabled, which the settings file may also switch on) and the car drives from
// them alone. The telemetry window opens with the scene, so this is made before the scene is.
class MobileControlsForRun {
public:
    explicit MobileControlsForRun(bool show) : MobileControlsForRun(RunSettings{show, {}, {}}) {}
    explicit MobileControlsForRun(const RunSettings& run);
    ~MobileControlsForRun();
    MobileControlsForRun(const MobileControlsForRun&) = delete;
    MobileControlsForRun& operator=(const MobileControlsForRun&) = delete;

private:
    bool changed_ = false;
    bool enabledBefore_ = false;
    MobileController controllerBefore_ = MobileController::Empty;
    bool telemetryBefore_ = false;
};

}  // namespace app
