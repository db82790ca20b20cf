#pragma once
// Kavo_UIController: a press-and-hold on-screen button (pedal, handbrake, boost, steer left or
// right) that ramps its output: up by `sensitivity` per second while a pointer is down on its
// element, back down by `gravity` per second when released, always within [0, 1]. A Button on
// the same element gives the interactable state; a button that is not interactable reads 0.
//
// The ramp steps once a frame: in Update, or earlier when Kavo_MobileInputs collects the
// controls at the start of the frame's input (FrameStep), so a press the event system
// delivered before the frame reaches the car in that frame's first physics step.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"

class Kavo_UIController final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    platform::Ref<platform::ui::Button> button;  ///< the element's button; found at creation when unset
    float input = 0.0f;                          ///< output, [0, 1]
    float sensitivity = 5.0f;                    ///< rise while pressed, per second, [0, ∞)
    float gravity = 5.0f;                        ///< fall while released, per second, [0, ∞)
    bool isPressing = false;                     ///< a pointer is down on the element

    void OnPointerDown(const platform::ui::PointerEventData&) override { isPressing = true; }
    void OnPointerUp(const platform::ui::PointerEventData&) override { isPressing = false; }
    bool HandlesDrag() const override { return false; }

    // The frame's ramp step, at most once a frame; nothing while the component is disabled.
    void FrameStep();

    void Awake() override;
    void OnEnable() override { Release(); }
    void OnDisable() override { Release(); }
    void Update() override { FrameStep(); }

private:
    void Release() {
        isPressing = false;
        input = 0.0f;
    }
    int stepFrame_ = -1;  ///< Time::frameCount of the last step, −1 before the first
};
