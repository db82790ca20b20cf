/*
 * Moves a held button's output up and a released one's down in proportion to frame time, so the
 * ramp takes equally long at any frame rate.
 */
#include "input/ui_controller.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"

using namespace platform;

void Kavo_UIController::Awake() {
    if (!button) button = GetComponent<ui::Button>();
}

void Kavo_UIController::FrameStep() {
    if (!isActiveAndEnabled() || stepFrame_ == Time::frameCount) return;
    stepFrame_ = Time::frameCount;
    if (button && !button->IsInteractable()) {
        // This also forgets the press, so a button that becomes interactable again stays at 0
        // until a new pointer down.
        Release();
        return;
    }
    const float dt = Time::deltaTime;
    // At sensitivity 5 and a 0.02 s frame each step adds 0.1, so full output takes ten frames.
    input += isPressing ? dt * sensitivity : -dt * gravity;
    input = std::clamp(input, 0.0f, 1.0f);
}

KAVO_REGISTER_COMPONENT(Kavo_UIController) {
    KAVO_FIELD(button);
    KAVO_FIELD_RANGE(input, 0, 1);
    KAVO_FIELD_RANGE(sensitivity, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(gravity, 0, platform::kNoLimit);
    KAVO_FIELD(isPressing);
}
