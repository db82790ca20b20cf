/*
 * Converts the pointer's offset from the base's centre into a vector of length at most 1 and
 * places the knob to match.
 */
#include "input/ui_joystick.h"

#include <cmath>

#include "platform/core/type_registry.h"

using namespace platform;
using namespace platform::ui;

void Kavo_UI_Joystick::RefreshCenter() {
    if (backgroundSprite) joystickPosition = backgroundSprite->ScreenPosition();
}

void Kavo_UI_Joystick::OnDrag(const PointerEventData& e) {
    if (!backgroundSprite) return;
    RefreshCenter();
    // The travel is half the base's width as it is drawn, in the same pixels as the pointer.
    const float unitsRadius = backgroundSprite->rect().width * 0.5f;
    // A base 200 units wide drawn at scale 1.5 has a radius of 100 units or 150 pixels; a pointer
    // 75 pixels to the right gives 0.5 and puts the knob at 50 units.
    const float pixelRadius = unitsRadius * backgroundSprite->ScreenScale().x;
    // Written as a negation so that NaN is turned away along with zero, which would otherwise be a
    // divisor.
    if (!(pixelRadius > 0.0f)) return;
    const Vector2 d = e.position - joystickPosition;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= pixelRadius) {
        inputVector = d / pixelRadius;
    } else {
        inputVector = length > 0.00001f ? d / length : Vector2(0.0f, 0.0f);
    }
    if (handleSprite) handleSprite->anchoredPosition = inputVector * unitsRadius;
}

void Kavo_UI_Joystick::Release() {
    inputVector = {0.0f, 0.0f};
    if (handleSprite) handleSprite->anchoredPosition = {0.0f, 0.0f};
}

KAVO_REGISTER_COMPONENT(Kavo_UI_Joystick) {
    KAVO_FIELD(backgroundSprite);
    KAVO_FIELD(handleSprite);
    KAVO_FIELD_RANGE(inputVector, -1, 1);
    KAVO_FIELD(joystickPosition);
}
