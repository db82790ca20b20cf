#include "vehicle/clutch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/smooth_damp.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

// Road speed from which the automatic clutch is fully engaged (km/h).
constexpr float kFullEngageSpeed = 20.0f;

// With full throttle at standstill the automatic clutch closes to this position.
constexpr float kStandstillEngage = 0.5f;

// From this much throttle on the automatic clutch closes as far as the road speed allows
// ([0, 1]). Closing it in proportion to the whole pedal travel left a part-throttle start
// slipping: at 30 % throttle the clutch stayed 85 % open, passed a twentieth of the engine's
// torque and the car made 6 km/h in 8 s.
constexpr float kLaunchThrottle = 0.25f;

// The automatic clutch moves this many step lengths' worth towards its target each frame
// (1/s): with 0.02 s steps that is 40 % of the remaining gap per frame.
constexpr float kEngageRate = 20.0f;

// A handbrake pulled at least this far opens the clutch, so wheels locked by it do not drag
// the engine speed down with them, [0, 1].
constexpr float kHandbrakeOpensClutch = 0.75f;

}  // namespace

void Kavo_Clutch::ReceiveOutput(const Kavo_Output& received) { receivedTorqueAsNM = received.NM; }

void Kavo_Clutch::OverrideInput(float targetInput) { clutchInput = targetInput; }

void Kavo_Clutch::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    clutchInput = clutchInputRaw = 1.0f;
    producedTorqueAsNM = 0.0f;
}

void Kavo_Clutch::Update() {
    if (overrideClutch) return;
    if (const Kavo_CarController* car = CarController()) UpdateInput(*car);
}

void Kavo_Clutch::TakePlayerInputs(const Kavo_CarController& car) {
    if (!isActiveAndEnabled() || overrideClutch || automaticClutch) return;
    clutchInputRaw = car.clutchInput_P;
    HoldOpenWhenAsked(car);
}

void Kavo_Clutch::UpdateInput(const Kavo_CarController& car) {
    if (!automaticClutch) {
        clutchInputRaw = car.clutchInput_P;
    } else {
        EaseAutomaticTarget(car);
    }
    HoldOpenWhenAsked(car);
    clutchInput = SmoothDamp(clutchInput, clutchInputRaw, velocity, clutchInertia, Time::deltaTime);
}

// The automatic clutch opens fully at or below engageRPM. Above it, at low road speed the
// throttle closes it: with no throttle it stays open, with full throttle it closes to half
// at standstill and fully at kFullEngageSpeed, linearly in between. The target is eased in
// rather than jumped to, so pulling away does not snatch.
void Kavo_Clutch::EaseAutomaticTarget(const Kavo_CarController& car) {
    if (car.engineRPM <= engageRPM) {
        clutchInputRaw = 1.0f;
    } else if (std::abs(car.speed) < kFullEngageSpeed) {
        const float speedFraction = std::min(std::abs(car.speed) / kFullEngageSpeed, 1.0f);
        const float throttle = Clamp01(std::abs(car.throttleInput_V * car.gearInput_V) / kLaunchThrottle);
        const float engagedAtSpeed = kStandstillEngage - kStandstillEngage * speedFraction;
        const float target = 1.0f + (engagedAtSpeed - 1.0f) * throttle;
        clutchInputRaw = Lerp(clutchInputRaw, target, Clamp01(Time::fixedDeltaTime * kEngageRate));
    } else {
        clutchInputRaw = 0.0f;
    }
}

void Kavo_Clutch::HoldOpenWhenAsked(const Kavo_CarController& car) {
    if (car.shiftingNow) clutchInputRaw = 1.0f;
    if (car.handbrakeInput_V >= kHandbrakeOpensClutch) clutchInputRaw = 1.0f;
}

// The torque follows the target position; the smoothed position only feeds the engine-speed
// coupling (through the controller's mirror).
void Kavo_Clutch::FixedUpdate() {
    producedTorqueAsNM = receivedTorqueAsNM * (1.0f - clutchInputRaw);
    output.NM = producedTorqueAsNM;
    outputEvent.Invoke(output);
}

KAVO_REGISTER_COMPONENT(Kavo_Clutch) {
    builder.Base<Kavo_OutputReceiver>();
    KAVO_FIELD(overrideClutch);
    KAVO_FIELD_RANGE(clutchInput, 0, 1);
    KAVO_FIELD_RANGE(clutchInputRaw, 0, 1);
    KAVO_FIELD_RANGE(clutchInertia, 0, platform::kNoLimit);
    KAVO_FIELD(automaticClutch);
    KAVO_FIELD_RANGE(engageRPM, 0, platform::kNoLimit);
    KAVO_FIELD(receivedTorqueAsNM);
    KAVO_FIELD(producedTorqueAsNM);
    KAVO_FIELD(outputEvent);
    KAVO_FIELD(output);
    KAVO_FIELD(velocity);
}
