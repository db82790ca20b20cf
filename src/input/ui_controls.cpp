/*
 * Ramps a button's output by frame time between 0 and 1, and registers the fields of the button,
 * the wheel and the stick.
 */
#include "input/ui_controls.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"

using namespace platform;

void Kavo_UIController::Update() {
    if (!interactable) {
        // Clearing the press along with the output means a finger still resting on the button does
        // not restart the ramp.
        Release();
        return;
    }
    const float dt = Time::deltaTime;
    input += isPressing ? dt * sensitivity : -dt * gravity;
    input = std::clamp(input, 0.0f, 1.0f);
}

KAVO_REGISTER_COMPONENT(Kavo_UIController) {
    KAVO_FIELD(interactable);
    KAVO_FIELD(input);
    KAVO_FIELD_RANGE(sensitivity, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(gravity, 0, platform::kNoLimit);
    KAVO_FIELD(isPressing);
}

KAVO_REGISTER_COMPONENT(Kavo_UI_SteeringWheelController) {
    KAVO_FIELD(input);
    KAVO_FIELD(steeringWheelPressed);
}

KAVO_REGISTER_COMPONENT(Kavo_UI_Joystick) { KAVO_FIELD(inputVector); }
