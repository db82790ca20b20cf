#pragma once
// Kavo_Axle: a left and a right wheel and what the vehicle asks of them, on a child object
// of the vehicle (normally under the axle manager).
//
// The vehicle controller writes the player's inputs into it as soon as it has them, before
// the frame's physics steps; each rendered frame the axle notes whether either wheel touches
// the ground. Each physics step it moves its steer angle towards the
// steering input at a limited rate, turns the brake and handbrake inputs into torques, works
// its anti-roll bar and, by its roles, hands motor torque (as its differential last wrote
// it), steering and brake torque to its two wheels. The wheels apply all of it in their own
// physics step.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/vehicle_part.h"

class Kavo_Axles;
class Kavo_WheelCollider;

class Kavo_Axle final : public Kavo_VehiclePart<Kavo_Axle> {
public:
    // The axle manager: the cached one, else the first above this axle, else the first
    // under the vehicle, else a new "Kavo_Axles" object under the vehicle. The axle is moved
    // under the manager's object when it sits elsewhere. None without a vehicle.
    Kavo_Axles* AxleManager();

    platform::Ref<platform::SceneObject> leftWheelModel;   ///< visible left wheel, configured per vehicle
    platform::Ref<platform::SceneObject> rightWheelModel;  ///< visible right wheel, configured per vehicle
    platform::Ref<Kavo_WheelCollider> leftWheelCollider;   ///< the left wheel, configured per vehicle
    platform::Ref<Kavo_WheelCollider> rightWheelCollider;  ///< the right wheel, configured per vehicle
    float antirollForce = 500.0f;      ///< anti-roll bar stiffness (N per unit of travel difference)
    bool isPower = false;              ///< driven; also set by a differential that drives it (bool)
    bool isSteer = false;              ///< steers (bool)
    bool isBrake = false;              ///< brakes (bool)
    bool isHandbrake = false;          ///< takes the handbrake (bool)
    float powerMultiplier = 1.0f;      ///< factor on the differential's motor torques (factor)
    float steerMultiplier = 1.0f;      ///< factor on the steer angle handed to the wheels (factor)
    float brakeMultiplier = 1.0f;      ///< factor on the brake torque (factor)
    float handbrakeMultiplier = 1.0f;  ///< factor on the handbrake torque (factor)
    float throttleInput = 0.0f;        ///< the player's throttle, written by the controller, [0, 1]
    float brakeInput = 0.0f;           ///< the player's brake, written by the controller, [0, 1]
    float handbrakeInput = 0.0f;       ///< the player's handbrake, written by the controller, [0, 1]
    float steerInput = 0.0f;         ///< the player's steering, from the controller, [−1, 1], negative left
    float steerAngle = 0.0f;         ///< current steer angle, moved gradually (degrees)
    float steerSpeed = 1.0f;         ///< steering rate, 150 °/s per unit (factor)
    bool isGrounded = false;         ///< an enabled wheel of the axle touches the ground (bool)
    float maxBrakeTorque = 5000.0f;  ///< brake torque of the whole axle at full brake (N·m)
    float maxSteerAngle = 40.0f;     ///< steer angle at full steering input (degrees)
    float tractionHelpedSidewaysStiffness = 1.0f;  ///< sideways grip factor from the traction helper (factor)
    float producedMotorTorqueNM_Left = 0.0f;       ///< motor torque for the left wheel this step (N·m)
    float producedMotorTorqueNM_Right = 0.0f;      ///< motor torque for the right wheel this step (N·m)
    float producedBrakeTorqueNM = 0.0f;            ///< brake torque of the whole axle this step (N·m)
    float producedHandbrakeTorqueNM = 0.0f;        ///< handbrake torque of the whole axle this step (N·m)

    // The differential's torques for the left and the right wheel (N·m); they are handed on,
    // times powerMultiplier, every physics step until the next call.
    void ReceiveOutput(float left, float right);

    // Authoring: gives a newly added axle its two wheels, "WheelCollider_L" and
    // "WheelCollider_R", after removing any wheels already under it. Not used during play.
    void CreateWheels();

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void AntiRollBar();

    platform::Ref<Kavo_Axles> _axleManager;
    // What the differential last wrote, before powerMultiplier.
    float receivedMotorTorqueLeft_ = 0.0f;   // N·m
    float receivedMotorTorqueRight_ = 0.0f;  // N·m
};
