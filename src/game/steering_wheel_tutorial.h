#pragma once
// SteeringWheelTutorial: the cockpit's steering wheel, turned by dragging a finger around its
// centre. The angle of the finger from straight up is unsigned (0 to 180 degrees); its change
// is added on the right half of the wheel and taken off on the left, so clockwise finger
// motion turns the wheel clockwise all the way round. Within 20 pixels of the centre the
// wheel stays still. The steering value is the angle over the lock; Kavo_MobileInputs adds it
// to the mobile steering (its `direksiyon`), and the wheel also writes it straight into the
// active vehicle's Kavo_Input whenever it moves.
//
// On release a return routine pulls the wheel to exactly 0 at `releaseSpeed`. A new press
// does not stop it, and every release starts another, so several may pull at once.

#include "input/cockpit_steering.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

class SteeringWheelTutorial final : public CockpitSteering, public platform::ui::PointerHandler {
public:
    float maxAngle = 450.0f;      ///< lock each side of the centre, degrees, above 0
    float releaseSpeed = 350.0f;  ///< return speed of a released wheel, degrees per second, ≥ 0
    float wheelAngle = 0.0f;      ///< degrees, positive clockwise on screen, within ±maxAngle
    float wheelPrevAngle = 0.0f;  ///< the finger's angle from straight up at the last event, [0, 180] degrees
    platform::Vector2 centerPoint{0.0f};               ///< the wheel's centre on screen when pressed, pixels
    platform::Ref<platform::ui::RectTransform> wheel;  ///< the wheel picture (its own element), rotated

    // Squared distance from the centre inside which a finger does not turn the wheel, px².
    static constexpr float kDeadCircleSquared = 400.0f;

    void Start() override;

    void OnPointerDown(const platform::ui::PointerEventData& e) override;
    void OnDrag(const platform::ui::PointerEventData& e) override;
    void OnPointerUp(const platform::ui::PointerEventData& e) override;

    // The unsigned angle between straight up and `v`, [0, 180] degrees; 0 for a vector too
    // short to have a direction.
    static float UpAngle(platform::Vector2 v);

private:
    void StartCalculatingWheelRotation(platform::Vector2 pointer);
    void CalculateWheelRotation(platform::Vector2 pointer);
    void UpdateWheelImage();
    void CalculateInput();
    platform::Routine ReleaseWheel();
};
