#pragma once
// Kavo_Input: a vehicle's own copy of the driver's inputs, shaped by the driving aids
// (auto-reverse, throttle cut while shifting, pedal swap in reverse, counter-steering,
// steering limiter, speed-dependent steering curve), and its reactions to the input
// manager's button events. The vehicle controller reads the six input fields every frame.

#include <memory>
#include <vector>

#include "input/inputs.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/animation_curve.h"

class Kavo_CarController;

class Kavo_Input final : public platform::Behaviour {
public:
    Kavo_CarController* CarController();

    bool overrideInternalInputs = false;  ///< follow `inputs` as given, not the manager's record
    bool overrideExternalInputs = false;  ///< skip the driving aids
    std::shared_ptr<Kavo_Inputs> inputs = std::make_shared<Kavo_Inputs>();
    float throttleInput = 0.0f, steerInput = 0.0f, brakeInput = 0.0f, handbrakeInput = 0.0f, clutchInput = 0.0f,
          nosInput = 0.0f;
    // x: |speed| (km/h), y: steering scale.
    platform::AnimationCurve steeringCurve{{0.0f, 1.0f}, {100.0f, 0.2f}, {200.0f, 0.15f}};
    bool steeringLimiter = true;
    bool counterSteering = true;
    float counterSteerFactor = 0.5f;  ///< [0, 1]
    float steerInputCounter = 0.0f;   ///< counter-steer added in the last frame, [−1, 1]
    bool autoReverse = true;
    bool inverseThrottleBrakeOnReverse = true;
    bool cutThrottleWhenShifting = true;

    // Follow this record from now on instead of the manager's.
    void OverrideInputs(std::shared_ptr<Kavo_Inputs> newInputs);
    void DisableOverrideInputs() { overrideInternalInputs = false; }
    void ResetInputs();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyAids(const Kavo_Inputs& record);
    void AutoReverse(const Kavo_Inputs& record);
    void Inform(const std::string& message) const;
    void Subscribe();

    platform::Ref<Kavo_CarController> _carController;
    bool lookedUp_ = false;
    std::vector<platform::Subscription> subscriptions_;
};
