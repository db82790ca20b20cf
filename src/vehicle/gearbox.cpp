#include "vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"

using namespace platform;

namespace {

// After a shift starts the automatic waits this long before the next one (s), so that it
// does not hunt between two gears while the engine speed settles.
constexpr float kShiftHold = 0.75f;

// The hold counts as over once less than this is left (s): it is counted down by frame
// time, and this keeps a frame's rounding from delaying the next shift by a whole step.
constexpr float kShiftHoldSlack = 0.02f;

// ShiftTo's gear codes besides the forward gears.
constexpr int kReverseGear = -1;
constexpr int kNeutralGear = -2;

std::vector<float> DefaultRatios(int totalGears) {
    switch (totalGears) {
        case 1: return {1.0f};
        case 2: return {2.0f, 1.0f};
        case 3: return {2.0f, 1.5f, 1.0f};
        case 4: return {2.86f, 1.62f, 1.0f, 0.72f};
        case 5: return {4.23f, 2.52f, 1.66f, 1.22f, 1.0f};
        case 6: return {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
        case 7: return {4.5f, 2.5f, 1.66f, 1.23f, 1.0f, 0.9f, 0.8f};
        case 8: return {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f};
        default:
            // No default set: as many gears as asked for, all of ratio 0 (they transmit nothing).
            return std::vector<float>(static_cast<std::size_t>(std::max(totalGears, 0)), 0.0f);
    }
}

}  // namespace

void Kavo_Gearbox::ReceiveOutput(const Kavo_Output& received) { receivedTorqueAsNM = received.NM; }

// --- commands -----------------------------------------------------------------------------

void Kavo_Gearbox::ShiftUp() {
    reverseGearEngaged = false;
    neutralGearEngaged = false;
    if (currentGear < GearCount() - 1) StartCoroutine(ShiftTo(currentGear + 1));
}

void Kavo_Gearbox::ShiftDown() {
    reverseGearEngaged = false;
    neutralGearEngaged = false;
    if (currentGear >= 1) StartCoroutine(ShiftTo(currentGear - 1));
}

void Kavo_Gearbox::ShiftReverse() {
    reverseGearEngaged = true;
    neutralGearEngaged = false;
    currentGear = 0;
    StartCoroutine(ShiftTo(kReverseGear));
}

void Kavo_Gearbox::ShiftToGear(int gear) {
    reverseGearEngaged = false;
    neutralGearEngaged = false;
    StartCoroutine(ShiftTo(gear));
}

void Kavo_Gearbox::ShiftToN() {
    currentGear = 0;
    reverseGearEngaged = false;
    neutralGearEngaged = true;
}

void Kavo_Gearbox::OverrideGear(int targetGear, bool targetReverseGear) {
    currentGear = targetGear;
    reverseGearEngaged = targetReverseGear;
}

void Kavo_Gearbox::InitGears(int totalGears) { gearRatios = DefaultRatios(totalGears); }

const std::vector<float>& Kavo_Gearbox::GearRPMs() {
    Kavo_CarController* car = CarController();
    const Kavo_Engine* engine = car ? car->Engine() : nullptr;
    if (!engine) return gearRPMs;
    gearRPMs.resize(gearRatios.size());
    for (std::size_t i = 0; i < gearRatios.size(); ++i) {
        // A gear of ratio 0 couples nothing, so there is no engine speed to report for it.
        gearRPMs[i] = gearRatios[i] != 0.0f ? engine->maxEngineRPM / gearRatios[i] : 0.0f;
    }
    return gearRPMs;
}

Routine Kavo_Gearbox::ShiftTo(int gear) {
    // Neutral cuts the torque at once, and through the controller the automatic clutch opens.
    lastTimeShifted = kShiftHold;
    shiftingNow = true;
    neutralGearEngaged = true;

    co_await WaitForSeconds{shiftingTime};

    if (gear == kReverseGear) {
        reverseGearEngaged = true;
        neutralGearEngaged = false;
    } else {
        reverseGearEngaged = false;
        neutralGearEngaged = gear == kNeutralGear;
    }
    currentGear = std::max(0, std::min(gear, GearCount() - 1));
    shiftingNow = false;
}

// --- life cycle ---------------------------------------------------------------------------

void Kavo_Gearbox::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    shiftingNow = false;
    neutralGearEngaged = false;
    lastTimeShifted = 0.0f;
    currentGear = 0;
    gearInput = 0.0f;  // until the next frame
    producedTorqueAsNM = 0.0f;
}

void Kavo_Gearbox::Update() {
    if (lastTimeShifted > 0.0f) lastTimeShifted -= Time::deltaTime;
    lastTimeShifted = std::max(lastTimeShifted, 0.0f);
    gearInput = neutralGearEngaged ? 0.0f : 1.0f;
}

void Kavo_Gearbox::FixedUpdate() {
    const Kavo_CarController* car = CarController();
    if (!car) return;
    if (automaticTransmission) DecideShift(*car);
    SendOutput();
}

// --- automatic transmission ---------------------------------------------------------------

// Each gear i is left upwards at (i + 1) n-ths of the top speed, scaled by shiftThreshold;
// a shift also needs the engine at shiftUpRPM (up) or down at shiftDownRPM (down).
void Kavo_Gearbox::DecideShift(const Kavo_CarController& car) {
    if (overrideGear) return;
    const int gears = GearCount();
    const float engineRPM = car.engineRPM;

    targetSpeeds.resize(gearRatios.size());
    for (int i = 0; i < gears; ++i) {
        targetSpeeds[static_cast<std::size_t>(i)] =
            (car.maximumSpeed / static_cast<float>(gears)) * static_cast<float>(i + 1) * shiftThreshold;
    }

    const bool inTable = currentGear >= 0 && currentGear < gears;
    const float target = inTable ? targetSpeeds[static_cast<std::size_t>(currentGear)] : 0.0f;
    const bool upWanted = inTable && !reverseGearEngaged && engineRPM >= shiftUpRPM &&
                          car.wheelRPM2Speed >= target && car.speed >= target;

    const int downGear = GearUnderLimiter(car, DownShiftGear(car.speed));
    const bool downWanted =
        currentGear >= 1 && !reverseGearEngaged && engineRPM <= shiftDownRPM && downGear != currentGear;

    if (!dontShiftTimer) lastTimeShifted = 0.0f;
    if (shiftingNow || lastTimeShifted > kShiftHoldSlack) return;

    if (downWanted) {
        reverseGearEngaged = false;
        neutralGearEngaged = false;
        StartCoroutine(ShiftTo(downGear));
    }
    if (upWanted) {
        reverseGearEngaged = false;
        neutralGearEngaged = false;
        if (currentGear < gears - 1) StartCoroutine(ShiftTo(currentGear + 1));
    }
}

// The lowest gear whose up-shift speed the car has not reached yet; first gear when it is
// past them all.
int Kavo_Gearbox::DownShiftGear(float speed) const {
    for (std::size_t i = 0; i < targetSpeeds.size(); ++i) {
        if (speed < targetSpeeds[i]) return static_cast<int>(i);
    }
    return 0;
}

// The lowest gear from `eligible` up to the current one in which the engine would stay
// within maxEngineRPM at the present road speed; the current gear when none lower does, and
// `eligible` itself when it lies above the current gear.
//
// Past the last target speed the eligible gear is first, and a handbrake pull (the driven
// wheels locked, the engine coupled to them pulled down below shiftDownRPM) would otherwise
// drop the box from top gear to first: once the wheels roll again the engine sits on its
// limiter while the box climbs back. The engine speed a gear gives follows from the top
// speed, which the engine reaches at maxEngineRPM in the highest gear: at road speed v in
// gear i it turns maxEngineRPM × (v / maximumSpeed) × (ratio i / top ratio). The road speed
// is the larger of the body's and the driven wheels': locked wheels read 0 but soon turn at
// the body's speed again.
int Kavo_Gearbox::GearUnderLimiter(const Kavo_CarController& car, int eligible) const {
    const float topRatio = gearRatios.empty() ? 0.0f : gearRatios.back();
    if (!(car.maximumSpeed > 0.0f) || !(topRatio > 0.0f) || !(car.maxEngineRPM > 0.0f)) return eligible;
    const float roadSpeed = std::max(std::abs(car.speed), std::abs(car.wheelRPM2Speed));
    const int last = std::min(currentGear, GearCount() - 1);
    for (int gear = std::max(eligible, 0); gear < last; ++gear) {
        const float ratio = gearRatios[static_cast<std::size_t>(gear)];
        const float rpm = car.maxEngineRPM * (roadSpeed / car.maximumSpeed) * (ratio / topRatio);
        if (rpm <= car.maxEngineRPM) return gear;
    }
    return std::max(last, eligible);
}

// --- output -------------------------------------------------------------------------------

void Kavo_Gearbox::SendOutput() {
    const bool inTable = currentGear >= 0 && currentGear < GearCount();
    const float ratio = inTable ? gearRatios[static_cast<std::size_t>(currentGear)] : 0.0f;
    float torque = receivedTorqueAsNM * ratio * gearInput;
    if (reverseGearEngaged) torque = -torque;
    if (neutralGearEngaged) torque = 0.0f;
    producedTorqueAsNM = torque;

    // Every configured receiver gets an even share; with none there is nobody to send to.
    const int receivers = outputEvent.GetPersistentEventCount();
    if (receivers <= 0) return;
    output.NM = torque / static_cast<float>(receivers);
    outputEvent.Invoke(output);
}

KAVO_REGISTER_COMPONENT(Kavo_Gearbox) {
    builder.Base<Kavo_OutputReceiver>();
    KAVO_FIELD(overrideGear);
    KAVO_FIELD(gearRatios);
    KAVO_FIELD(gearRPMs);
    KAVO_FIELD_RANGE(currentGear, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(gearInput, 0, 1);
    KAVO_FIELD(reverseGearEngaged);
    KAVO_FIELD(neutralGearEngaged);
    KAVO_FIELD(targetSpeeds);
    KAVO_FIELD_RANGE(shiftingTime, 0, platform::kNoLimit);
    KAVO_FIELD(shiftingNow);
    KAVO_FIELD(dontShiftTimer);
    KAVO_FIELD(lastTimeShifted);
    KAVO_FIELD(automaticTransmission);
    KAVO_FIELD_RANGE(shiftThreshold, 0, 1);
    KAVO_FIELD_RANGE(shiftUpRPM, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(shiftDownRPM, 0, platform::kNoLimit);
    KAVO_FIELD(receivedTorqueAsNM);
    KAVO_FIELD(producedTorqueAsNM);
    KAVO_FIELD(outputEvent);
    KAVO_FIELD(output);
}
