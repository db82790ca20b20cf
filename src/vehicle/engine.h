#pragma once
// Kavo_Engine: the vehicle's engine, on a child object of the vehicle.
//
// Each rendered frame it turns the player's throttle into a fuel input, topping it up with
// an automatic idle throttle near idle speed: when the controller takes the driver's inputs
// before the frame's physics steps (TakePlayerInputs), and again in its Update. Each physics
// step it integrates the engine speed, works out the turbo boost, reads the torque off its
// curve, fades the torque when the driven wheels turn faster than the engine, takes off the
// closed-throttle drag (engine braking) and hands the result to `outputEvent` (normally the
// clutch).
//
// The engine speed is not locked to the wheels: a raw target speed is integrated from
// throttle, wheel coupling and friction, and `engineRPM` follows it with critically damped
// smoothing whose smoothing time is `engineInertia`.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math/animation_curve.h"
#include "vehicle/output.h"
#include "vehicle/vehicle_part.h"

class Kavo_Engine final : public Kavo_VehiclePart<Kavo_Engine> {
public:
    bool overrideEngineRPM = false;   ///< skip inputs and speed integration; engineRPM set by OverrideRPM
    bool engineRunning = true;        ///< engine is running (bool)
    bool engineStarting = false;      ///< cranking in progress (bool)
    float engineRPM = 0.0f;           ///< current engine speed (RPM)
    float minEngineRPM = 750.0f;      ///< idle speed (RPM)
    float maxEngineRPM = 7000.0f;     ///< maximum engine speed (RPM)
    float wantedEngineRPMRaw = 0.0f;  ///< unsmoothed target speed, integrated each physics step (RPM)
    float engineVelocity = 0.0f;      ///< rate state of the engineRPM smoothing (RPM/s)
    // x: engine speed (RPM), y: fraction of maximumTorqueAsNM, [0, 1] at peak.
    platform::AnimationCurve NMCurve{{750.0f, 0.8f}, {4500.0f, 1.0f}, {7000.0f, 0.85f}};
    bool autoCreateNMCurve = true;          ///< curve-authoring aid, not read at run time (bool)
    float maxTorqueAtRPM = 4500.0f;         ///< curve-authoring aid, not read at run time (RPM)
    bool engineRevLimiter = true;           ///< cut the fuel just below maxEngineRPM (bool)
    bool cutFuel = false;                   ///< fuel is cut by the rev limiter or the speed limiter (bool)
    bool turboCharged = false;              ///< engine has a turbocharger (bool)
    float turboChargePsi = 0.0f;            ///< current boost (psi)
    float turboChargePsi_Old = 0.0f;        ///< boost of the previous physics step (psi)
    float maxTurboChargePsi = 12.0f;        ///< boost at full load and maximum speed (psi)
    float turboChargerCoEfficient = 1.75f;  ///< torque factor at full boost (factor, ≥ 1)
    bool turboBlowOut = false;              ///< throttle closed while the boost falls, this step (bool)
    float multiplier = 1.0f;                ///< torque factor for the next physics step only (factor)
    float engineFriction = 0.2f;       ///< speed lost to friction, fraction of maxEngineRPM per second (1/s)
    float engineInertia = 0.15f;       ///< smoothing time of engineRPM (s)
    float fuelInput = 0.0f;            ///< effective throttle, [0, 1]
    float idleInput = 0.0f;            ///< automatic idle throttle, [0, 1]
    float maximumTorqueAsNM = 300.0f;  ///< peak torque, where the curve reads 1 (N·m)
    float overrunTorqueAsNM = 0.0f;    ///< closed-throttle drag at maxEngineRPM (N·m)
    float producedTorqueAsNM = 0.0f;   ///< torque sent this physics step, < 0 braking (N·m)
    Kavo_Event_Output outputEvent;     ///< receivers of the torque, configured per vehicle (N·m)
    Kavo_Output output;                ///< the record sent to outputEvent (N·m)

    // Cranks the engine (StartEngineDelayed) unless it is already running or cranking.
    void StartEngine();
    // The cranking routine: the engine is stopped and starting for one second, then runs.
    platform::Routine StartEngineDelayed();
    // Stops the engine at once; the fuel goes to 0 the next frame.
    void StopEngine();
    // Sets engineRPM directly; meant for use while overrideEngineRPM is on.
    void OverrideRPM(float targetRPM);
    // Scales the torque of the next physics step only.
    void Multiply(float multiplier);
    // The torque step: curve × peak torque × fuel × multiplier × turbo factor. Resets the
    // multiplier.
    void FeedbackKW();
    // The controller's push of the driver's inputs, before the frame's physics steps: the fuel
    // input follows the throttle from the first step on. Nothing while disabled or while
    // overrideEngineRPM is on.
    void TakePlayerInputs(const Kavo_CarController& car);

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void Update() override;
    void FixedUpdate() override;

private:
    void UpdateInputs(const Kavo_CarController& car);
    void IntegrateRPM(const Kavo_CarController& car, float dt);
    void UpdateTurbo();
    void ApplyWheelFeedback(float wheelRPM);
    void ApplyOverrunDrag();
};
