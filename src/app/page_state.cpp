#include "app/page_state.h"

#include <string>

#include "app/game_world.h"
#include "input/mobile_inputs.h"
#include "input/ui_controller.h"
#include "input/ui_steering_wheel.h"
#include "platform/core/host_page.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace app {

using namespace platform;

namespace {

// The centre of a shown control as fractions of the screen from its top left.
void ShowControl(const std::string& name, const Behaviour* control) {
    double x = -1.0, y = -1.0;
    const auto* rect = control && control->isActiveAndEnabled()
                           ? control->gameObject().GetComponent<ui::RectTransform>()
                           : nullptr;
    if (rect && Screen::width > 0 && Screen::height > 0) {
        Vector2 sum{0.0f};
        for (const Vector2& corner : rect->ScreenCorners()) sum += corner;
        x = sum.x / 4.0 / Screen::width;
        y = 1.0 - sum.y / 4.0 / Screen::height;
    }
    ShowOnHostPage(name + "X", x);
    ShowOnHostPage(name + "Y", y);
}

}  // namespace

void ShowDrivingOnPage(const GameWorld& world) {
    if (const Kavo_Settings* settings = Kavo_Settings::Instance())
        ShowOnHostPage("touchControls", settings->mobileControllerEnabled ? 1.0 : 0.0);
    if (world.car) {
        ShowOnHostPage("speed", world.car->speed);
        ShowOnHostPage("steerAngle", world.car->steerAngle);
    }
    const auto* inputs = world.scene ? world.scene->FindObjectOfType<Kavo_MobileInputs>() : nullptr;
    ShowControl("pedal", inputs ? inputs->throttle.get() : nullptr);
    ShowControl("wheel", inputs ? inputs->steeringWheel.get() : nullptr);
}

}  // namespace app
