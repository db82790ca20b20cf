#include "vehicle/engine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/smooth_damp.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

// How long the starter turns the engine before it runs (s).
constexpr float kCrankingTime = 1.0f;

// The rev limiter cuts the fuel from this fraction of maxEngineRPM, so the engine hovers just
// under its maximum instead of sitting on it.
constexpr float kRevLimiterFraction = 0.995f;

// How hard engaged wheels pull the raw engine speed towards theirs (1/s): the gap closes
// by this fraction per second of full coupling.
constexpr float kWheelCouplingRate = 5.0f;

// The closed-throttle drag is gone once the fuel input reaches this much: above it the torque
// curve stands for the engine's net output, losses included, [0, 1].
constexpr float kOverrunFuel = 0.2f;

}  // namespace

// --- operations ---------------------------------------------------------------------------

void Kavo_Engine::StartEngine() {
    if (engineRunning || engineStarting) return;
    StartCoroutine(StartEngineDelayed());
}

Routine Kavo_Engine::StartEngineDelayed() {
    engineRunning = false;
    engineStarting = true;
    co_await WaitForSeconds{kCrankingTime};
    engineRunning = true;
    engineStarting = false;
}

void Kavo_Engine::StopEngine() { engineRunning = false; }

void Kavo_Engine::OverrideRPM(float targetRPM) { engineRPM = targetRPM; }

void Kavo_Engine::Multiply(float value) { multiplier = value; }

// --- life cycle ---------------------------------------------------------------------------

void Kavo_Engine::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    engineStarting = false;
    cutFuel = false;
    fuelInput = idleInput = 0.0f;
    turboChargePsi = turboChargePsi_Old = 0.0f;
    producedTorqueAsNM = 0.0f;
    // A running engine comes up at idle speed, a stopped one at rest.
    wantedEngineRPMRaw = engineRPM = engineRunning ? minEngineRPM : 0.0f;
}

// The fuel input depends on nothing but the state it reads, so working it out in the push and
// again here gives the same value; Update still takes a throttle written straight into the
// controller and the fuel cuts the physics steps set.
void Kavo_Engine::Update() {
    if (overrideEngineRPM) return;
    if (const Kavo_CarController* car = CarController()) UpdateInputs(*car);
}

void Kavo_Engine::TakePlayerInputs(const Kavo_CarController& car) {
    if (!isActiveAndEnabled() || overrideEngineRPM) return;
    UpdateInputs(car);
}

void Kavo_Engine::FixedUpdate() {
    const Kavo_CarController* car = CarController();
    if (!car) return;
    if (!overrideEngineRPM) IntegrateRPM(*car, Time::fixedDeltaTime);
    UpdateTurbo();
    FeedbackKW();
    ApplyWheelFeedback(car->tractionWheelRPM2EngineRPM);
    ApplyOverrunDrag();
    output.NM = producedTorqueAsNM;
    outputEvent.Invoke(output);
}

// --- per-frame inputs ---------------------------------------------------------------------

void Kavo_Engine::UpdateInputs(const Kavo_CarController& car) {
    // The idle throttle is full at 0 RPM and falls linearly to none at 1.2 × idle speed.
    const float idleThreshold = minEngineRPM + minEngineRPM / 5.0f;
    if (idleThreshold <= 0.0f || engineRPM > idleThreshold) {
        idleInput = 0.0f;  // no idle speed configured, or already above the idle band
    } else {
        idleInput = Clamp01(1.0f - Clamp01(engineRPM / idleThreshold));
    }

    fuelInput = Clamp01(car.throttleInput_P + idleInput);
    if (engineRPM >= maxEngineRPM) fuelInput = 0.0f;
    if (cutFuel) fuelInput = 0.0f;
    if (!engineRunning) fuelInput = idleInput = 0.0f;
}

// --- physics step -------------------------------------------------------------------------

// The raw speed gathers three effects each step:
//  - free revving: with the clutch pressed or in neutral (clutch + (1 − gear) ≥ 1) the fuel
//    revs the engine at up to maxEngineRPM per second; fully engaged in gear it adds nothing;
//  - coupling: an engaged clutch in gear pulls the raw speed towards the wheels' speed;
//  - friction: a constant loss of engineFriction × maxEngineRPM per second.
// It is clamped to [0, maxEngineRPM] before engineRPM follows it through the smoothing, so
// the wheels can never push the engine past its maximum.
void Kavo_Engine::IntegrateRPM(const Kavo_CarController& car, float dt) {
    const float clutch = car.clutchInput_V;
    const float gear = car.gearInput_V;
    const float wheelRPM = car.tractionWheelRPM2EngineRPM;

    float wanted = wantedEngineRPMRaw;
    wanted += dt * fuelInput * maxEngineRPM * Clamp01(clutch + (1.0f - gear));
    wanted += dt * (1.0f - clutch) * gear * (wheelRPM - wanted) * kWheelCouplingRate;
    wanted -= engineFriction * maxEngineRPM * dt;
    wantedEngineRPMRaw = Clamp(wanted, 0.0f, maxEngineRPM);

    engineRPM = SmoothDamp(engineRPM, wantedEngineRPMRaw, engineVelocity, engineInertia, dt);

    // Without the limiter cutFuel belongs to whoever else sets it (the speed limiter).
    if (engineRevLimiter) cutFuel = engineRPM >= maxEngineRPM * kRevLimiterFraction;
}

// No boost below half of maxEngineRPM, rising linearly to full boost at maxEngineRPM, and
// scaled by the fuel input.
void Kavo_Engine::UpdateTurbo() {
    if (!engineRunning || !turboCharged) {
        turboChargePsi = 0.0f;
        return;
    }
    const float speedFraction = maxEngineRPM > 0.0f ? Clamp01(engineRPM / maxEngineRPM) : 0.0f;
    const float boostFraction = Clamp01(2.0f * speedFraction - 1.0f);
    turboChargePsi = maxTurboChargePsi * Clamp01(fuelInput * boostFraction);
    turboBlowOut = fuelInput == 0.0f && turboChargePsi < turboChargePsi_Old;
    turboChargePsi_Old = turboChargePsi;
}

void Kavo_Engine::FeedbackKW() {
    producedTorqueAsNM = NMCurve.Evaluate(engineRPM) * maximumTorqueAsNM * fuelInput * multiplier;
    if (turboCharged) {
        const float boost = maxTurboChargePsi > 0.0f ? Clamp01(turboChargePsi / maxTurboChargePsi) : 0.0f;
        producedTorqueAsNM *= 1.0f + (turboChargerCoEfficient - 1.0f) * boost;
    }
    multiplier = 1.0f;
}

// When the driven wheels turn the engine faster than it runs by itself, the torque fades
// out linearly, reaching zero at a difference of half the maximum speed. An engine faster
// than its wheels keeps its full torque.
void Kavo_Engine::ApplyWheelFeedback(float wheelRPM) {
    const float halfRange = maxEngineRPM * 0.5f;
    if (halfRange <= 0.0f) return;
    const float overrun = (wheelRPM - engineRPM) / halfRange;
    if (overrun >= 0.0f) producedTorqueAsNM *= 1.0f - std::min(overrun, 1.0f);
}

// A closed throttle does not leave the engine free-wheeling: its pumping and friction losses
// brake the car through an engaged clutch (engine braking). The drag grows with the engine
// speed and fades as the throttle opens; through an open clutch it reaches nothing.
void Kavo_Engine::ApplyOverrunDrag() {
    if (!(overrunTorqueAsNM > 0.0f) || !(maxEngineRPM > 0.0f)) return;  // none configured, or not a number
    const float speedFraction = Clamp01(engineRPM / maxEngineRPM);
    producedTorqueAsNM -= overrunTorqueAsNM * speedFraction * Clamp01(1.0f - fuelInput / kOverrunFuel);
}

KAVO_REGISTER_COMPONENT(Kavo_Engine) {
    KAVO_FIELD(overrideEngineRPM);
    KAVO_FIELD(engineRunning);
    KAVO_FIELD(engineStarting);
    KAVO_FIELD(engineRPM);
    KAVO_FIELD_RANGE(minEngineRPM, 0, platform::kNoLimit);
    KAVO_FIELD_ABOVE(maxEngineRPM, 0, platform::kNoLimit);
    KAVO_FIELD(wantedEngineRPMRaw);
    KAVO_FIELD(engineVelocity);
    KAVO_FIELD(NMCurve);
    KAVO_FIELD(autoCreateNMCurve);
    KAVO_FIELD_RANGE(maxTorqueAtRPM, 0, platform::kNoLimit);
    KAVO_FIELD(engineRevLimiter);
    KAVO_FIELD(cutFuel);
    KAVO_FIELD(turboCharged);
    KAVO_FIELD(turboChargePsi);
    KAVO_FIELD(turboChargePsi_Old);
    KAVO_FIELD_RANGE(maxTurboChargePsi, 0, platform::kNoLimit);
    KAVO_FIELD(turboChargerCoEfficient);
    KAVO_FIELD(turboBlowOut);
    KAVO_FIELD(multiplier);
    KAVO_FIELD_RANGE(engineFriction, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(engineInertia, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(fuelInput, 0, 1);
    KAVO_FIELD_RANGE(idleInput, 0, 1);
    KAVO_FIELD_RANGE(maximumTorqueAsNM, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(overrunTorqueAsNM, 0, platform::kNoLimit);
    KAVO_FIELD(producedTorqueAsNM);
    KAVO_FIELD(outputEvent);
    KAVO_FIELD(output);
}
