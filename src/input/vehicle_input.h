#pragma once
// Kavo_Input: a vehicle's own copy of the driver's inputs, shaped by the driving aids
// (auto-reverse, throttle cut while shifting, pedal swap in reverse, counter-steering,
// steering limiter, speed-dependent steering curve), and its reactions to the input
// manager's button events.
//
// Its frame step runs inside the input manager's, before the frame's physics steps: the
// manager hands it the record it has just filled (ReadInputs), and it hands the six shaped
// inputs to its vehicle controller, which hands them to the axles. A behaviour preset
// reaches it through the registry's OnBehaviorChanged, one physics step later, as it reaches
// the rest of the vehicle.

#include <memory>
#include <vector>

#include "input/inputs.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math/animation_curve.h"
#include "vehicle/vehicle_part.h"

struct BehaviorType;

class Kavo_Input final : public Kavo_VehiclePart<Kavo_Input> {
public:
    bool overrideInternalInputs = false;  ///< follow `inputs` as given, not the manager's record
    bool overrideExternalInputs = false;  ///< skip the driving aids
    std::shared_ptr<Kavo_Inputs> inputs = std::make_shared<Kavo_Inputs>();
    float throttleInput = 0.0f, steerInput = 0.0f, brakeInput = 0.0f, handbrakeInput = 0.0f,
          clutchInput = 0.0f, nosInput = 0.0f;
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

    // The frame step: takes the manager's record (unless overridden), clamps it, applies the
    // aids and hands the result to the vehicle controller. Run by the manager's push.
    void ReadInputs(const std::shared_ptr<Kavo_Inputs>& managerRecord);

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void OnDisable() override;

private:
    void ApplyAids(const Kavo_Inputs& record);
    void AutoReverse(const Kavo_Inputs& record);
    void Inform(const std::string& message) const;
    void Subscribe();
    void CheckBehavior();
    platform::Routine ApplyBehaviorNextStep();
    void ApplyBehavior(const BehaviorType& preset);

    std::vector<platform::Subscription> subscriptions_;
    platform::Subscription inputsRead_, behaviorChanged_;
    bool warnedNonFinite_ = false;  ///< the record held a value that is not a number
};
