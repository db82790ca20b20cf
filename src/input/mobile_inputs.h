#pragma once
// Kavo_MobileInputs: a component of the on-screen control canvas that combines the touch
// controls into the mobile throttle, brake, steer, handbrake and boost values, and shows only
// the steering control the selected mobile controller type uses. The input manager copies
// these values into its record on the mobile path.
//
// Every control reference may be unassigned: an unassigned control contributes nothing and
// is never shown or hidden.

#include "input/cockpit_steering.h"
#include "input/ui_controls.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

class Kavo_MobileInputs final : public platform::Behaviour {
public:
    // The component of the active scene; searched for whenever it is asked for while unset.
    static Kavo_MobileInputs* Instance();

    platform::Ref<platform::SceneObject> mobileCanvas;  ///< holds every on-screen driving control
    platform::Ref<Kavo_UIController> throttle, brake, left, right, ebrake, nos;
    platform::Ref<Kavo_UI_SteeringWheelController> steeringWheel;
    platform::Ref<Kavo_UI_Joystick> joystick;
    platform::Ref<CockpitSteering> direksiyon;  ///< the game's cockpit wheel; adds its steeringInput

    float throttleInput = 0.0f, steerInput = 0.0f, brakeInput = 0.0f, ebrakeInput = 0.0f, nosInput = 0.0f;

    // The per-frame step, at most once a frame (the steering builds on the last frame's value
    // when the steer buttons are unassigned). Nothing while the component is disabled. It
    // steps the ramp buttons and the wheel before it reads them, so what the event system
    // delivered before this frame's input counts in this frame.
    void FrameStep();

    void Update() override;

private:
    void ShowSteeringControls();
    void CombineControls();

    int stepFrame_ = -1;  ///< Time::frameCount of the last step, −1 before the first
};
