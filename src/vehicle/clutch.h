#pragma once
// Kavo_Clutch: sits between the engine and the gearbox, on a child object of the vehicle.
//
// Each rendered frame it picks a target position `clutchInputRaw` (1 = fully disengaged,
// 0 = fully engaged), either from the player's pedal or automatically from engine speed,
// road speed and throttle, and smooths `clutchInput` towards it. A manual clutch also takes
// the pedal when the controller takes the driver's inputs before the frame's physics steps
// (TakePlayerInputs), so the torque follows the pedal from the first step; the automatic
// clutch's easing and the smoothing are per-frame and stay in Update. The vehicle controller
// mirrors the smoothed `clutchInput`, which is what couples the engine speed to the wheels;
// the torque handed on each physics step is scaled by the target `clutchInputRaw`.

#include "platform/core/ref.h"
#include "vehicle/output.h"
#include "vehicle/vehicle_part.h"

class Kavo_Clutch final : public Kavo_VehiclePart<Kavo_Clutch, Kavo_OutputReceiver> {
public:
    bool overrideClutch = false;      ///< skip the per-frame input step; clutchInput set by OverrideInput
    float clutchInput = 1.0f;         ///< smoothed position, 1 disengaged … 0 engaged, [0, 1]
    float clutchInputRaw = 1.0f;      ///< target position, scales the torque, [0, 1]
    float clutchInertia = 0.15f;      ///< smoothing time of clutchInput (s)
    bool automaticClutch = true;      ///< engage automatically instead of following the pedal (bool)
    float engageRPM = 800.0f;         ///< at or below this engine speed the automatic clutch is open (RPM)
    float receivedTorqueAsNM = 0.0f;  ///< torque last received (N·m)
    float producedTorqueAsNM = 0.0f;  ///< torque last sent (N·m)
    Kavo_Event_Output outputEvent;    ///< receivers of the torque, configured per vehicle (N·m)
    Kavo_Output output;               ///< the record sent to outputEvent (N·m)
    float velocity = 0.0f;            ///< rate state of the clutchInput smoothing (1/s)

    void ReceiveOutput(const Kavo_Output& received) override;
    // Sets the smoothed position directly; meant for use while overrideClutch is on.
    void OverrideInput(float targetInput);
    // The controller's push of the driver's inputs: a manual clutch's target follows the pedal
    // (still held open while shifting or with the handbrake pulled). Nothing for the automatic
    // clutch, while disabled or while overrideClutch is on.
    void TakePlayerInputs(const Kavo_CarController& car);

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void Update() override;
    void FixedUpdate() override;

private:
    void UpdateInput(const Kavo_CarController& car);
    void EaseAutomaticTarget(const Kavo_CarController& car);
    void HoldOpenWhenAsked(const Kavo_CarController& car);
};
