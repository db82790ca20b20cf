#pragma once
// Kavo_UI_Joystick: the on-screen thumb stick. Dragging on it moves the knob within the base's
// radius; the output is the knob's offset as a fraction of that radius (length at most 1),
// back to (0, 0) when the finger lifts. Pointer down alone does not move it.
//
// The base's centre is read from its rectangle every frame and on every drag, so it follows a
// resize of the window or a turn of the phone. The canvases are drawn over the screen, so
// the rectangle's screen position needs no camera.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

class Kavo_UI_Joystick final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    platform::Ref<platform::ui::RectTransform> backgroundSprite;  ///< the base; its width sets the travel
    platform::Ref<platform::ui::RectTransform> handleSprite;      ///< the knob, a child of the base
    platform::Vector2 inputVector{0.0f, 0.0f};                    ///< output, each [−1, 1], length ≤ 1
    platform::Vector2 joystickPosition{0.0f, 0.0f};               ///< centre of the base, screen pixels

    float inputHorizontal() const { return inputVector.x; }
    float inputVertical() const { return inputVector.y; }

    void OnDrag(const platform::ui::PointerEventData& e) override;
    void OnPointerUp(const platform::ui::PointerEventData&) override { Release(); }

    void OnEnable() override { Release(); }
    void OnDisable() override { Release(); }
    void Update() override { RefreshCenter(); }

private:
    void Release();
    void RefreshCenter();
};
