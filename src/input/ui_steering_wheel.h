#pragma once
// Kavo_UI_SteeringWheelController: the on-screen steering wheel, turned by dragging a finger
// around its centre. Its picture's pointer dispatcher (EventTrigger) tells it where the finger
// is; once a frame it turns the wheel by the change in the finger's angle about the centre
// (positive clockwise, within ±steeringWheelMaximumsteerAngle), lets go back to the centre
// when released, rotates the picture and outputs the angle as a fraction of the lock, in steps
// of 0.01 (−1 full left … +1 full right).
//
// The centre is read from the picture's rectangle on every touch and every step, so it stays
// under the wheel when the window is resized or the phone turns.
//
// The frame step runs after the ordinary per-frame steps (LateUpdate), or earlier when
// Kavo_MobileInputs collects the controls at the start of the frame's input (FrameStep): a
// drag the event system delivered before the frame steers in that frame's first physics step.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

class Kavo_UI_SteeringWheelController final : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Image> steeringWheelTexture;  ///< the wheel picture; the element's own image
    float input = 0.0f;                                       ///< output, [−1, 1] in steps of 0.01
    float steeringWheelAngle = 0.0f;                          ///< degrees, positive clockwise
    float steeringWheelMaximumsteerAngle = 270.0f;            ///< lock to centre, degrees, above 0
    float steeringWheelResetPosSpeed = 20.0f;                 ///< return speed, × 100 degrees per second
    float steeringWheelCenterDeadZoneRadius = 5.0f;           ///< pixels about the centre that do not turn it
    platform::Ref<platform::ui::RectTransform> steeringWheelRect;       ///< rotated to show the angle
    platform::Ref<platform::ui::CanvasGroup> steeringWheelCanvasGroup;  ///< on the picture; needed to work
    float steeringWheelTempAngle = 0.0f;            ///< the touch's angle from straight up last step, degrees
    float steeringWheelNewAngle = 0.0f;             ///< the touch's angle from straight up now, degrees
    bool steeringWheelPressed = false;              ///< a finger holds the wheel
    platform::Vector2 steeringWheelCenter{0.0f};    ///< centre of rotation, screen pixels
    platform::Vector2 steeringWheelTouchPos{0.0f};  ///< last touch, screen pixels
    platform::Ref<platform::ui::EventTrigger> eventTrigger;  ///< the picture's pointer dispatcher

    bool IsPressed() const { return steeringWheelPressed; }

    // The frame step, at most once a frame; nothing while the component is disabled.
    void FrameStep();

    void Awake() override;
    void OnEnable() override { Release(); }
    void OnDisable() override { Release(); }
    void LateUpdate() override { FrameStep(); }

private:
    void Release() {
        steeringWheelPressed = false;
        input = 0.0f;
    }
    void PointerDown(const platform::ui::PointerEventData& e);
    // The unsigned angle at the centre between straight up and the touch, [0, 180] degrees.
    float TouchAngle() const;
    // Whether the angle was snapped to the centre, which ends the step.
    bool ReturnToCentre();
    void FollowTouch();
    void RefreshCenter();

    platform::Subscription down_, drag_, endDrag_;
    int stepFrame_ = -1;  ///< Time::frameCount of the last step, −1 before the first
};
