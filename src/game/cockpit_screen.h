#pragma once
// CockpitScreen: puts the game's cockpit in place of the kit's on-screen driving controls.
// Once the scene has its mobile-input reader (Kavo_MobileInputs, which may come with the
// driving canvas after the cockpit), it hides the kit's controls for good and hands the reader
// the cockpit's own: the steering wheel as its `direksiyon`, and the throttle and brake
// pedals. The kit's steer, handbrake and boost buttons are hidden with the rest and read 0.

#include "input/mobile_inputs.h"
#include "input/ui_controller.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class SteeringWheelTutorial;

class CockpitScreen final : public platform::Behaviour {
public:
    platform::Ref<SteeringWheelTutorial> direksiyon;  ///< the cockpit's steering wheel
    platform::Ref<Kavo_UIController> gaz;             ///< the throttle pedal; null leaves the reader's
    platform::Ref<Kavo_UIController> fren;            ///< the brake pedal; null leaves the reader's

    // The reader the cockpit is wired to, once it is.
    Kavo_MobileInputs* wiredTo() const { return wired_.get(); }

    void Start() override { Wire(); }
    void Update() override { Wire(); }

private:
    void Wire();

    platform::Ref<Kavo_MobileInputs> wired_;
};
