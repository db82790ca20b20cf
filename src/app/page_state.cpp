/*
 * Publishes the drive's state to the host page as named numbers, with flags as 1 or 0: the car's
 * motion, engine and inputs, then where the touch pedal and wheel sit on the screen.
 * ShowDrivingOnPage can be called repeatedly; each call sends current values, while the start
 * counter kept in storage moves only on the first. Without a car its values are not sent, and a
 * control that is not shown is reported at -1.
 */
#include "app/page_state.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/game_world.h"
#include "input/mobile_inputs.h"
#include "input/ui_controller.h"
#include "input/ui_steering_wheel.h"
#include "platform/core/host_page.h"
#include "platform/core/log.h"
#include "platform/core/storage.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace app {

using namespace platform;

namespace {

constexpr const char* kStartsFile = "page_starts";

// The centre of a shown control as fractions of the screen from its top left.
void ShowControl(const std::string& name, const Behaviour* control) {
    // These stay at -1 when the control is null, inactive or without a rectangle, or when the
    // screen has no size.
    double x = -1.0, y = -1.0;
    const auto* rect = control && control->isActiveAndEnabled()
                           ? control->gameObject().GetComponent<ui::RectTransform>()
                           : nullptr;
    if (rect && Screen::width > 0 && Screen::height > 0) {
        Vector2 sum{0.0f};
        for (const Vector2& corner : rect->ScreenCorners()) sum += corner;
        x = sum.x / 4.0 / Screen::width;
        // Screen y counts up from the bottom, so it is flipped: a centre at y 180 on a 720 pixel
        // screen gives 1 - 0.25 = 0.75.
        y = 1.0 - sum.y / 4.0 / Screen::height;
    }
    ShowOnHostPage(name + "X", x);
    ShowOnHostPage(name + "Y", y);
}

// Counts the game's starts in this browser in the storage folder, once a run.
void CountStart() {
    static bool counted = false;
    if (std::exchange(counted, true)) return;
    std::string error;
    // No value and an empty `error` passes quietly as a first start; with a message it is logged.
    // Both count from 0.
    const std::optional<std::string> before = ReadStorageFile(kStartsFile, error);
    long long starts = 0;
    if (before) {
        try {
            // Text without a leading number, or with one too large, throws and leaves `starts` at
            // 0; a negative number is raised to 0.
            starts = std::max(0LL, std::stoll(*before));
        } catch (const std::exception&) {
            Log::Warning("Page: ", kStartsFile, " holds no count; starting again from 0");
        }
    } else if (!error.empty()) {
        Log::Warning("Page: ", error);
    }
    if (starts < (1LL << 50)) ++starts;  // well within what the page's numbers hold exactly
    // A failed write is only logged, and the page still gets the new count.
    if (!WriteStorageFile(kStartsFile, std::to_string(starts), error)) Log::Warning("Page: ", error);
    ShowOnHostPage("starts", static_cast<double>(starts));
}

}  // namespace

void ShowDrivingOnPage(const GameWorld& world) {
    CountStart();
    if (const Kavo_Settings* settings = Kavo_Settings::Instance())
        ShowOnHostPage("touchControls", settings->mobileControllerEnabled ? 1.0 : 0.0);
    if (world.car) {
        ShowOnHostPage("speed", world.car->speed);
        ShowOnHostPage("steerAngle", world.car->steerAngle);
        ShowOnHostPage("throttle", world.car->throttleInput_V);
        ShowOnHostPage("engineRunning", world.car->engineRunning ? 1.0 : 0.0);
        // `currentGear` counts from 0 and the page's gear from 1, with the sign taken from
        // `direction`: currentGear 0 with direction -1 shows as -1.
        ShowOnHostPage("gear", world.car->direction * (world.car->currentGear + 1));
        ShowOnHostPage("engineRPM", world.car->engineRPM);
        ShowOnHostPage("clutch", world.car->clutchInput_V);
        ShowOnHostPage("brake", world.car->brakeInput_V);
        ShowOnHostPage("handbrake", world.car->handbrakeInput_V);
        ShowOnHostPage("shifting", world.car->shiftingNow ? 1.0 : 0.0);
        ShowOnHostPage("simTime", Time::time);
        ShowOnHostPage("x", world.car->transform().position().x);
        ShowOnHostPage("z", world.car->transform().position().z);
        ShowOnHostPage("fuel", world.car->fuelInput_V);
        ShowOnHostPage("throttleP", world.car->throttleInput_P);
        ShowOnHostPage("wheelRPM", world.car->tractionWheelRPM2EngineRPM);
        if (RigidBody* body = world.car->Rigid()) ShowOnHostPage("sleeping", body->IsSleeping() ? 1.0 : 0.0);
    }
    const auto* inputs = world.scene ? world.scene->FindObjectOfType<Kavo_MobileInputs>() : nullptr;
    if (inputs) ShowOnHostPage("mobileThrottle", inputs->throttleInput);
    ShowControl("pedal", inputs ? inputs->throttle.get() : nullptr);
    ShowControl("wheel", inputs ? inputs->steeringWheel.get() : nullptr);
}

}  // namespace app
