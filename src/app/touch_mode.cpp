#include "app/touch_mode.h"

#include "app/command_line.h"

namespace app {

RunSettings RunSettingsOf(const Options& options) {
    RunSettings run;
    run.showControls = options.touch || options.controller.has_value();
    run.controller = options.controller;
    if (options.telemetryWindow) run.telemetryWindow = true;
    return run;
}

MobileControlsForRun::MobileControlsForRun(const RunSettings& run) {
    const bool asks = run.showControls || run.controller || run.telemetryWindow;
    Kavo_Settings* settings = asks ? Kavo_Settings::Instance() : nullptr;
    if (!settings) return;
    enabledBefore_ = settings->mobileControllerEnabled;
    controllerBefore_ = settings->mobileController;
    telemetryBefore_ = settings->useTelemetry;
    changed_ = true;
    if (run.showControls) settings->mobileControllerEnabled = true;
    if (run.controller) settings->mobileController = *run.controller;
    if (run.telemetryWindow) settings->useTelemetry = *run.telemetryWindow;
}

MobileControlsForRun::~MobileControlsForRun() {
    if (!changed_) return;
    // The same settings object, or the one read afresh since (a test's Reset): either way the
    // values go back to those the run found.
    if (Kavo_Settings* settings = Kavo_Settings::Instance()) {
        settings->mobileControllerEnabled = enabledBefore_;
        settings->mobileController = controllerBefore_;
        settings->useTelemetry = telemetryBefore_;
    }
}

}  // namespace app
