#pragma once
// Kavo_Differential: takes the gearbox's torque, multiplies it by the final drive and shares
// it between the two wheels of its connected axle, on a child object of the vehicle.
//
// The share follows the wheels' rotation: with s the relative speed difference of the two
// wheels, the faster one gives up s of the torque to the slower one (Open), a fifth of that
// with the default 80 % limited slip (Limited), always half (FullLocked: the slower wheel
// gets everything), or nothing (Direct: always an even split). The result goes straight to
// the axle's motor torques each physics step.

#include "platform/core/ref.h"
#include "vehicle/output.h"
#include "vehicle/settings.h"
#include "vehicle/vehicle_part.h"

class Kavo_Axle;

class Kavo_Differential final : public Kavo_VehiclePart<Kavo_Differential, Kavo_OutputReceiver> {
public:
    bool overrideDifferential =
        false;  ///< ignore received torque and skip the step; outputs come from OverrideDifferential (bool)
    DifferentialType differentialType =
        DifferentialType::Limited;    ///< split rule, also set by the behaviour preset
    float limitedSlipRatio = 80.0f;   ///< locking of the Limited type (%)
    float finalDriveRatio = 3.73f;    ///< final drive (ratio)
    float receivedTorqueAsNM = 0.0f;  ///< torque last received (N·m)
    float producedTorqueAsNM = 0.0f;  ///< received × final drive (N·m)
    float leftWheelRPM = 0.0f;        ///< absolute rotation rate of the left wheel (RPM)
    float rightWheelRPM = 0.0f;       ///< absolute rotation rate of the right wheel (RPM)
    float wheelSlipRatio = 0.0f;      ///< relative speed difference of the two wheels, [0, 1]
    float leftWheelSlipRatio = 0.0f;  ///< share taken from (+) or given to (−) the left wheel, [−0.5, 0.5]
    float rightWheelSlipRatio = 0.0f;  ///< share taken from (+) or given to (−) the right wheel, [−0.5, 0.5]
    float outputLeft = 0.0f;           ///< torque sent to the left wheel (N·m)
    float outputRight = 0.0f;          ///< torque sent to the right wheel (N·m)
    platform::Ref<Kavo_Axle> connectedAxle;  ///< the axle this differential drives, configured per vehicle

    void ReceiveOutput(const Kavo_Output& output) override;
    // Sets both outputs directly (and the connected axle's motor torques); meant for use
    // while overrideDifferential is on.
    void OverrideDifferential(float targetOutputLeft, float targetOutputRight);

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void FixedUpdate() override;

private:
    void ReadWheelRates();
    void SplitShares(float difference);
};
