#pragma once
// Kavo_Gearbox: sits between the clutch and the differentials, on a child object of the
// vehicle.
//
// Each physics step it multiplies the torque it received by the current gear ratio, negates
// it in reverse, cuts it in neutral (and so during every shift) and splits it evenly over
// its configured receivers. It shifts on command or, when automatic, by comparing the road
// speed with a target speed per gear and the engine speed with an up- and a down-shift
// threshold. Every shift runs as a routine that holds neutral for `shiftingTime`.
//
// Gears: `currentGear` 0 is first gear. Reverse is `reverseGearEngaged` with `currentGear`
// 0; neutral is `neutralGearEngaged`. ShiftTo also takes −1 (reverse) and −2 (neutral).

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "vehicle/output.h"
#include "vehicle/vehicle_part.h"

class Kavo_Gearbox final : public Kavo_VehiclePart<Kavo_Gearbox, Kavo_OutputReceiver> {
public:
    bool overrideGear = false;  ///< the automatic transmission does nothing; gear set by OverrideGear
    // Ratio per forward gear, first gear at index 0 (ratio).
    std::vector<float> gearRatios{4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
    std::vector<float> gearRPMs;        ///< filled by GearRPMs: maxEngineRPM / ratio per gear (RPM)
    int currentGear = 0;                ///< forward gear index, 0 = first (index)
    float gearInput = 0.0f;             ///< 0 in neutral, else 1, [0, 1]
    bool reverseGearEngaged = false;    ///< reverse selected (bool)
    bool neutralGearEngaged = false;    ///< neutral selected, also during every shift (bool)
    std::vector<float> targetSpeeds;    ///< up-shift road speed per gear, rebuilt by the automatic (km/h)
    float shiftingTime = 0.2f;          ///< time spent in neutral during a shift (s)
    bool shiftingNow = false;           ///< a shift is in progress (bool)
    bool dontShiftTimer = true;         ///< honour the post-shift hold lastTimeShifted (bool)
    float lastTimeShifted = 0.0f;       ///< remaining post-shift hold (s)
    bool automaticTransmission = true;  ///< shift automatically (bool)
    float shiftThreshold = 0.8f;        ///< share of top speed / gears at which a gear is left, [0, 1]
    float shiftUpRPM = 5500.0f;         ///< up-shift at or above this engine speed (RPM)
    float shiftDownRPM = 2750.0f;       ///< down-shift at or below this engine speed (RPM)
    float receivedTorqueAsNM = 0.0f;    ///< torque last received (N·m)
    float producedTorqueAsNM = 0.0f;    ///< torque last sent in total, negative in reverse (N·m)
    Kavo_Event_Output outputEvent;      ///< receivers (the differentials), configured per vehicle (N·m)
    Kavo_Output output;                 ///< the record sent, one receiver's share (N·m)

    void ReceiveOutput(const Kavo_Output& received) override;

    // Shift commands. All but ShiftToN pass through neutral for shiftingTime.
    void ShiftUp();              ///< one gear up, unless in the top gear
    void ShiftDown();            ///< one gear down, unless in first (never into reverse)
    void ShiftReverse();         ///< into reverse
    void ShiftToGear(int gear);  ///< into the given gear, clamped into the ratio table
    void ShiftToN();             ///< into neutral at once, without a shift
    // Sets the gear at once, without a shift (replay). The index must lie in the ratio table.
    void OverrideGear(int targetGear, bool targetReverseGear);
    // Replaces the ratios by the default set for that many gears (all 0 for unknown counts).
    void InitGears(int totalGears);
    // Rebuilds gearRPMs from the engine's maxEngineRPM and returns it; unchanged without an
    // engine.
    const std::vector<float>& GearRPMs();

    // The shift routine: neutral at once, then after shiftingTime the gear `gear` (−1 reverse,
    // −2 neutral). Several may run at once; the last to finish sets the gear.
    platform::Routine ShiftTo(int gear);

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void Update() override;
    void FixedUpdate() override;

private:
    int GearCount() const { return static_cast<int>(gearRatios.size()); }
    void DecideShift(const Kavo_CarController& car);
    int DownShiftGear(float speed) const;
    int GearUnderLimiter(const Kavo_CarController& car, int eligible) const;
    void SendOutput();
};
