/*
 * Turns one record of driver inputs per frame into the six values the vehicle controller receives,
 * and turns button events into actions on the engine, gearbox, stability aids and lights. Enabling
 * subscribes to the manager's events; from then on each pushed record passes through ReadInputs,
 * which removes non-finite numbers, clamps, lets ApplyAids reshape the result and hands it to the
 * controller. Button events take a separate path: their listeners act on the vehicle's parts at
 * once, and only while the vehicle may be controlled. Behaviour presets rewrite the aids' settings
 * one physics step after a change, and disabling drops the subscriptions.
 */
#include "input/vehicle_input.h"

#include <algorithm>
#include <cmath>

#include "input/input_manager.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/events.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/stability.h"
#include "vehicle/vehicle_lights.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

constexpr float kReverseBrake = 0.75f;  // brake record value that asks for reverse at a standstill
constexpr float kReverseSpeed = 1.0f;   // km/h: "at a standstill" for reverse engagement
constexpr float kLimiterSpeed = 5.0f;   // km/h: below this the limiter and the curve rest

const char* Flag(bool value) { return value ? "True" : "False"; }

// Zeroes the record's inputs that are not numbers (a robot or a script that divided by zero):
// they would pass every clamp and reach the wheels. Returns the name of the first one.
const char* ZeroNonFinite(Kavo_Inputs& r) {
    // Every field is checked even after a bad one is found; only the first name is kept, for the
    // warning. Infinity counts as bad too, so it becomes 0 rather than being clamped to full
    // input.
    const char* first = nullptr;
    auto fix = [&first](float& v, const char* name) {
        if (std::isfinite(v)) return;
        v = 0.0f;
        if (!first) first = name;
    };
    fix(r.throttleInput, "throttleInput");
    fix(r.brakeInput, "brakeInput");
    fix(r.steerInput, "steerInput");
    fix(r.handbrakeInput, "handbrakeInput");
    fix(r.clutchInput, "clutchInput");
    fix(r.nosInput, "nosInput");
    return first;
}

}  // namespace

// The pointer is shared, not the values: whatever the caller later writes into the record is
// picked up by the next ReadInputs. The flag keeps that step from replacing the pointer with the
// manager's record.
void Kavo_Input::OverrideInputs(std::shared_ptr<Kavo_Inputs> newInputs) {
    inputs = std::move(newInputs);
    overrideInternalInputs = true;
}

void Kavo_Input::ResetInputs() {
    throttleInput = steerInput = brakeInput = handbrakeInput = clutchInput = nosInput = 0.0f;
}

void Kavo_Input::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    ResetInputs();
    steerInputCounter = 0.0f;
    Subscribe();
    // The manager runs the frame step and hands over its record; make sure there is one.
    Kavo_InputManager::Instance();
    // The handles are members so that OnDisable can end the callbacks, which capture this
    // component.
    inputsRead_ = Kavo_InputManager::OnInputsRead().Subscribe(
        [this](const Kavo_InputManager& manager) { ReadInputs(manager.inputs); });
    behaviorChanged_ = Kavo_SceneManager::OnBehaviorChanged().Subscribe([this] { CheckBehavior(); });
    // The event tells only of later changes, so a preset already in force has to be fetched here.
    CheckBehavior();
}

void Kavo_Input::OnDisable() {
    subscriptions_.clear();
    inputsRead_.Unsubscribe();
    behaviorChanged_.Unsubscribe();
}

// --- behaviour preset ---------------------------------------------------------------------

// As the controller does for the rest of the vehicle: one physics step after the change (or
// after enabling), when a preset is in force for this vehicle.
void Kavo_Input::CheckBehavior() {
    Kavo_CarController* car = CarController();
    if (car && car->BehaviorInForce() && gameObject().activeInHierarchy())
        StartCoroutine(ApplyBehaviorNextStep());
}

Routine Kavo_Input::ApplyBehaviorNextStep() {
    co_await NextPhysicsStep{};
    // The vehicle and preset are looked up again after the wait, because either may have changed
    // meanwhile; with no preset in force the settings stay as they are.
    Kavo_CarController* car = CarController();
    if (const BehaviorType* preset = car ? car->BehaviorInForce() : nullptr) ApplyBehavior(*preset);
}

void Kavo_Input::ApplyBehavior(const BehaviorType& p) {
    // The preset's curve gives a steer angle (degrees) by speed, the input's a steering
    // scale: take the preset's shape relative to its value at a standstill, so full lock
    // stays full lock at rest instead of being multiplied by forty.
    steeringCurve = p.steeringCurve;
    // A curve of 40 degrees at rest and 10 degrees at 100 km/h becomes 1 and 0.25. A value of 0 or
    // less at rest cannot serve as the divisor, and the curve is then taken over unscaled.
    const float atRest = p.steeringCurve.Evaluate(0.0f);
    if (atRest > 0.0f) {
        for (Keyframe& key : steeringCurve.keys) {
            key.value /= atRest;
            // Tangents are slopes of the value over speed, so they shrink by the same factor;
            // otherwise the curve would bulge between its keys.
            key.inTangent /= atRest;
            key.outTangent /= atRest;
        }
    }
    steeringLimiter = p.limitSteering;
    counterSteering = p.counterSteering;
    // The vehicle's own factor is kept where the preset allows it: 0.5 with a range of 0.1 to 0.3
    // becomes 0.3. The narrowed value replaces the old one, so a later, wider preset does not
    // bring 0.5 back.
    counterSteerFactor = Clamp(counterSteerFactor, p.counterSteeringMinimum, p.counterSteeringMaximum);
    ResetInputs();
}

void Kavo_Input::Inform(const std::string& message) const {
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (settings && settings->useInputDebugger) Kavo_Events::Event_OnKavoUIInformer(message);
}

void Kavo_Input::Subscribe() {
    // Old handles go first: with two sets of listeners, one press would flip a switch twice and
    // leave it unchanged.
    subscriptions_.clear();
    // The helpers below look up the vehicle and its part at each event, not at subscription, so a
    // change of canControl or of a part takes effect at the next press.
    auto controlled = [this]() -> Kavo_CarController* {
        Kavo_CarController* car = CarController();
        return car && car->canControl ? car : nullptr;
    };
    auto engineOf = [controlled]() -> Kavo_Engine* {
        Kavo_CarController* car = controlled();
        return car ? car->Engine() : nullptr;
    };
    auto gearboxOf = [controlled]() -> Kavo_Gearbox* {
        Kavo_CarController* car = controlled();
        return car ? car->Gearbox() : nullptr;
    };
    auto stabilityOf = [controlled]() -> Kavo_Stability* {
        Kavo_CarController* car = controlled();
        return car ? car->Stability() : nullptr;
    };
    // Builds the listener for one stability switch, chosen by member pointer. The inner closure
    // captures by value because the helpers are locals that are gone once Subscribe returns.
    auto toggle = [this, stabilityOf](bool Kavo_Stability::*flag, const char* text) {
        return [this, stabilityOf, flag, text] {
            if (Kavo_Stability* s = stabilityOf()) {
                s->*flag = !(s->*flag);
                Inform(std::string(text) + Flag(s->*flag));
            }
        };
    };

    subscriptions_.push_back(Kavo_InputManager::OnStartEngine().Subscribe([this, engineOf] {
        Kavo_Engine* engine = engineOf();
        if (!engine) return;
        // The start event works as a toggle: it stops a running engine, starts a resting one, and
        // does nothing during a start, so a second press cannot launch a second start routine.
        if (engine->engineRunning) {
            Inform("Killing Engine");
            engine->engineRunning = false;
        } else if (!engine->engineStarting) {
            Inform("Starting Engine");
            engine->StartCoroutine(engine->StartEngineDelayed());
        }
    }));
    subscriptions_.push_back(Kavo_InputManager::OnStopEngine().Subscribe([this, engineOf] {
        if (Kavo_Engine* engine = engineOf()) {
            Inform("Stopped Engine");
            engine->engineRunning = false;
        }
    }));
    subscriptions_.push_back(Kavo_InputManager::OnSteeringHelper().Subscribe(
        toggle(&Kavo_Stability::steeringHelper, "Switched Steering Helper To ")));
    subscriptions_.push_back(Kavo_InputManager::OnTractionHelper().Subscribe(
        toggle(&Kavo_Stability::tractionHelper, "Switched Traction Helper To ")));
    subscriptions_.push_back(Kavo_InputManager::OnAngularDragHelper().Subscribe(
        toggle(&Kavo_Stability::angularDragHelper, "Switched Angular Drag Helper To ")));
    subscriptions_.push_back(Kavo_InputManager::OnTurnHelper().Subscribe(
        toggle(&Kavo_Stability::turnHelper, "Switched Turn Helper To ")));
    subscriptions_.push_back(
        Kavo_InputManager::OnABS().Subscribe(toggle(&Kavo_Stability::ABS, "Switched ABS To ")));
    subscriptions_.push_back(
        Kavo_InputManager::OnESP().Subscribe(toggle(&Kavo_Stability::ESP, "Switched ESP To ")));
    subscriptions_.push_back(
        Kavo_InputManager::OnTCS().Subscribe(toggle(&Kavo_Stability::TCS, "Switched TCS To ")));
    subscriptions_.push_back(Kavo_InputManager::OnGearShiftedUp().Subscribe([this, gearboxOf] {
        if (Kavo_Gearbox* g = gearboxOf()) {
            Inform("Shifted Up");
            g->ShiftUp();
        }
    }));
    subscriptions_.push_back(Kavo_InputManager::OnGearShiftedDown().Subscribe([this, gearboxOf] {
        if (Kavo_Gearbox* g = gearboxOf()) {
            Inform("Shifted Down");
            g->ShiftDown();
        }
    }));
    // A light event toggles its switch; an indicator or the hazards clear the other two, so
    // the left indicator pressed while the hazards blink turns them off and itself on.
    auto lightsOf = [controlled]() -> Kavo_VehicleLights* {
        Kavo_CarController* car = controlled();
        return car ? car->Lights() : nullptr;
    };
    using Switch = bool Kavo_VehicleLights::*;
    auto lightSwitch = [this, lightsOf](Switch flag, Switch clearA, Switch clearB, const char* text) {
        return [this, lightsOf, flag, clearA, clearB, text] {
            Kavo_VehicleLights* lights = lightsOf();
            if (!lights) return;
            // The flip comes before the clearing, and the pressed switch is not among those
            // cleared. With the left indicator already on, pressing left again therefore turns all
            // three off. Null member pointers mean nothing to clear, which keeps low and high beam
            // independent of each other.
            lights->*flag = !(lights->*flag);
            if (clearA) lights->*clearA = false;
            if (clearB) lights->*clearB = false;
            Inform(std::string(text) + Flag(lights->*flag));
        };
    };
    using L = Kavo_VehicleLights;
    subscriptions_.push_back(Kavo_InputManager::OnPressedLowBeamLights().Subscribe(
        lightSwitch(&L::lowBeamHeadlights, nullptr, nullptr, "Switched Low Beam Lights To ")));
    subscriptions_.push_back(Kavo_InputManager::OnPressedHighBeamLights().Subscribe(
        lightSwitch(&L::highBeamHeadlights, nullptr, nullptr, "Switched High Beam Lights To ")));
    subscriptions_.push_back(Kavo_InputManager::OnPressedLeftIndicatorLights().Subscribe(lightSwitch(
        &L::indicatorsLeft, &L::indicatorsRight, &L::indicatorsAll, "Switched Left Indicators To ")));
    subscriptions_.push_back(Kavo_InputManager::OnPressedRightIndicatorLights().Subscribe(lightSwitch(
        &L::indicatorsRight, &L::indicatorsLeft, &L::indicatorsAll, "Switched Right Indicators To ")));
    subscriptions_.push_back(Kavo_InputManager::OnPressedIndicatorLights().Subscribe(lightSwitch(
        &L::indicatorsAll, &L::indicatorsLeft, &L::indicatorsRight, "Switched All Indicators To ")));
    // The trailer arrives with the trailer; its event finds no listener here until then.
}

void Kavo_Input::ReadInputs(const std::shared_ptr<Kavo_Inputs>& managerRecord) {
    Kavo_CarController* car = CarController();
    if (!car) return;
    // A vehicle out of the player's control still gets a full set of values each frame: pedals
    // released, wheel straight and handbrake fully on, even when the inputs are overridden.
    if (!car->canControl) {
        throttleInput = steerInput = brakeInput = clutchInput = nosInput = 0.0f;
        handbrakeInput = 1.0f;
    } else {
        if (!overrideInternalInputs) inputs = managerRecord;
        // With a null override record the fields keep their last values, and those are handed on
        // again below.
        if (inputs) {
            // Works on a copy, since the record is shared with the manager or with whoever
            // supplied the override.
            Kavo_Inputs record = *inputs;
            // The zeroing runs every frame because it stands before the test of the flag; only the
            // message is limited to one per component.
            if (const char* bad = ZeroNonFinite(record); bad && !warnedNonFinite_) {
                Log::Warning("Kavo_Input on '", gameObject().path(), "': the record's ", bad,
                             " is not a number; such inputs are read as 0");
                warnedNonFinite_ = true;
            }
            throttleInput = Clamp01(record.throttleInput);
            brakeInput = Clamp01(record.brakeInput);
            handbrakeInput = Clamp01(record.handbrakeInput);
            clutchInput = Clamp01(record.clutchInput);
            nosInput = Clamp01(record.nosInput);
            steerInput = std::clamp(record.steerInput, -1.0f, 1.0f);
            // The aids also get the record itself, so that they can judge the driver's pedals
            // apart from the fields they are changing.
            if (!overrideExternalInputs) ApplyAids(record);
        }
    }
    car->SetPlayerInputs({.throttleInput = throttleInput,
                          .brakeInput = brakeInput,
                          .steerInput = steerInput,
                          .handbrakeInput = handbrakeInput,
                          .clutchInput = clutchInput,
                          .nosInput = nosInput});
}

// Chooses between reverse and forward from the driver's own brake pedal, not the swapped one.
// Expects a vehicle to be present, which ReadInputs has checked.
void Kavo_Input::AutoReverse(const Kavo_Inputs& record) {
    Kavo_CarController* car = CarController();
    Kavo_Gearbox* gearbox = car->Gearbox();
    if (!gearbox || !autoReverse) return;
    const float speed = car->speed;
    if (speed <= kReverseSpeed && record.brakeInput >= kReverseBrake) {
        // Holding the pedal while already reversing lands here and does nothing, so the shift is
        // not started anew. Speed is signed, so any backward speed also meets the condition above.
        if (!car->reversingNow) {
            gearbox->reverseGearEngaged = true;
            gearbox->neutralGearEngaged = false;
            gearbox->currentGear = 0;
            gearbox->StartCoroutine(gearbox->ShiftTo(-1));
        }
    } else if (speed >= -kReverseSpeed && car->reversingNow) {
        // At −0.5 km/h with the brake eased to 0.3, reverse is left; with 0.8 the branch above
        // would hold it. At −20 km/h with the pedal released neither branch applies, and the car
        // rolls on in reverse.
        gearbox->reverseGearEngaged = false;
        gearbox->neutralGearEngaged = false;
        gearbox->StartCoroutine(gearbox->ShiftTo(0));
    }
}

// The order matters: the gear choice and pedals come first, then counter-steering is added, the
// limiter bounds that sum, and the curve scales what is left.
void Kavo_Input::ApplyAids(const Kavo_Inputs& record) {
    Kavo_CarController* car = CarController();
    AutoReverse(record);
    if (cutThrottleWhenShifting && car->shiftingNow) throttleInput = 0.0f;
    if (inverseThrottleBrakeOnReverse && car->reversingNow) {
        // Both pedals come from the record, so the first assignment cannot spoil the second, and a
        // throttle cut just above does not lose the driver's braking. A brake pedal at 0.8 drives
        // the car backwards with throttle 0.8.
        throttleInput = record.brakeInput;
        brakeInput = record.throttleInput;
    }
    if (counterSteering) {
        float slip = 0.0f;
        if (Kavo_Axle* front = car->FrontAxle()) {
            const Kavo_WheelCollider* l = front->leftWheelCollider.get();
            const Kavo_WheelCollider* r = front->rightWheelCollider.get();
            // A missing wheel counts as no slip, but the sum is still halved.
            slip = ((l ? l->wheelSlipAmountSideways : 0.0f) + (r ? r->wheelSlipAmountSideways : 0.0f)) * 0.5f;
        }
        steerInputCounter = std::clamp(slip * counterSteerFactor, -1.0f, 1.0f);
        // The correction only uses the steering range still free, so the result cannot pass ±1:
        // steering 0.6 with a correction of 0.5 gives 0.6 + 0.5 × 0.4 = 0.8.
        steerInput += steerInputCounter * (1.0f - std::abs(steerInput));
    }
    const float speed = std::abs(car->speed);
    if (steeringLimiter) {
        // Returning here skips the curve as well; with the limiter switched off, the curve applies
        // at every speed.
        if (speed < kLimiterSpeed) return;
        const auto& wheels = car->AllWheelColliders();
        float s = 0.0f;
        for (const Kavo_WheelCollider* w : wheels) s += w->wheelSlipAmountSideways;
        // Here the slip is averaged over all wheels, not just the front axle. Without wheels it
        // stays 0, which gives the full range below.
        if (!wheels.empty()) s /= static_cast<float>(wheels.size());
        const float m = std::clamp(1.0f - std::abs(s), -1.0f, 1.0f);
        const float g = s >= 0.0f ? 1.0f : -1.0f;
        // A mean slip of 0.3 leaves ±0.7 of steering. From a slip of 1 on, the driver's steering
        // is replaced by the excess, in the direction of the slip's sign: 1.5 gives 0.5 and −1.5
        // gives −0.5.
        steerInput = m > 0.0f ? std::clamp(steerInput, -m, m) : -g * m;
    }
    // With the default curve, steering 0.5 at 100 km/h becomes 0.5 × 0.2 = 0.1. A curve without
    // keys leaves the steering alone.
    if (steeringCurve.length() > 0) steerInput *= steeringCurve.Evaluate(speed);
}

// The ranges match the clamps in ReadInputs. A new driving input also needs its place in
// ZeroNonFinite, ResetInputs, ReadInputs and the values passed to the controller.
KAVO_REGISTER_RECORD(Kavo_Inputs) {
    KAVO_FIELD_RANGE(throttleInput, 0, 1);
    KAVO_FIELD_RANGE(brakeInput, 0, 1);
    KAVO_FIELD_RANGE(steerInput, -1, 1);
    KAVO_FIELD_RANGE(handbrakeInput, 0, 1);
    KAVO_FIELD_RANGE(clutchInput, 0, 1);
    KAVO_FIELD_RANGE(nosInput, 0, 1);
    KAVO_FIELD(mouseInput);
}

// Only settings are listed; the shaped inputs and the counter-steer value are recomputed as the
// game runs.
KAVO_REGISTER_COMPONENT(Kavo_Input) {
    KAVO_FIELD(overrideInternalInputs);
    KAVO_FIELD(overrideExternalInputs);
    KAVO_FIELD(steeringCurve);
    KAVO_FIELD(steeringLimiter);
    KAVO_FIELD(counterSteering);
    KAVO_FIELD(counterSteerFactor);
    KAVO_FIELD(autoReverse);
    KAVO_FIELD(inverseThrottleBrakeOnReverse);
    KAVO_FIELD(cutThrottleWhenShifting);
}
