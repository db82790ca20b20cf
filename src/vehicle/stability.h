#pragma once
// Kavo_Stability: the driving aids. ESP and TCS decide from the wheels' smoothed slips, ABS
// from each wheel's slip of its last step; all three leave one-step requests with the
// wheels. The four helpers act on the body or the front axle. Everything runs in the physics
// step, each part only while its switch is on.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/vehicle_part.h"

class Kavo_Axle;

class Kavo_Stability final : public Kavo_VehiclePart<Kavo_Stability> {
public:
    bool ABS = true;
    bool ESP = true;
    bool TCS = true;
    float engageABSThreshold = 0.35f;  ///< |last step's forward slip| at which ABS acts, braked
    float engageESPThreshold = 0.5f;   ///< |summed sideways slip of an axle| at which ESP acts
    float engageTCSThreshold = 0.35f;  ///< forward slip, in the direction of travel, at which TCS acts
    float ABSIntensity = 1.0f;         ///< share of the brake released, [0, 1]
    float ESPIntensity = 1.0f;         ///< ESP brake factor
    float TCSIntensity = 1.0f;         ///< TCS motor-torque cut factor
    bool ABSEngaged = false;           ///< ABS acted in the last physics step
    bool ESPEngaged = false;           ///< ESP condition held, or ESP braked, in the last physics step
    bool TCSEngaged = false;           ///< TCS acted in the last physics step
    bool steeringHelper = true;
    bool tractionHelper = true;
    bool angularDragHelper = false;
    bool turnHelper = false;
    float steerHelperStrength = 0.1f;                      ///< [0, 1]
    float tractionHelperStrength = 0.1f;                   ///< [0, 1]
    float angularDragHelperStrength = 0.1f;                ///< [0, 1]
    float turnHelperStrength = 0.1f;                       ///< [0, 1]
    platform::Ref<platform::Transform> velocityDirection;  ///< turn helper: marker of the travel direction
    platform::Ref<platform::Transform> steeringDirection;  ///< turn helper: marker of the steering direction
    float velocityAngle = 0.0f;                            ///< turn helper: signed yaw rate (degrees/s)
    float oldRotation = 0.0f;  ///< steering helper: yaw of the last grounded step (degrees)
    float angle = 0.0f;        ///< traction helper: signed angle between heading and travel (radians)
    float angularVelo = 0.0f;  ///< traction helper: body yaw rate (rad/s)

    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void FixedUpdate() override;

    void UpdateESP();
    void UpdateTCS();
    void UpdateABS();
    void SteerHelper();
    void TractionHelper();
    void AngularDragHelper();
    void TurnHelper();

private:
    // What one physics step's parts read of the vehicle: its end axles and whether it is on
    // the ground. None of the parts moves a wheel or changes an axle's contact, so the step
    // looks them up once (the front axle when first needed, the rear one with it).
    struct StepView {
        Kavo_CarController* car = nullptr;
        bool axlesLooked = false;
        Kavo_Axle* front = nullptr;
        Kavo_Axle* rear = nullptr;
        int grounded = -1;  ///< −1 until asked
        Kavo_Axle* Front();
        Kavo_Axle* Rear();
        bool Grounded();
    };
    void UpdateESP(StepView& view);
    // How much faster the body yaws than its path turns (rad/s, + in the turn's sense), from
    // the change of the travel direction since the last step; 0 without a last step, in the
    // air, slow or reversing.
    float YawAheadOfPath(StepView& view);
    float lastTravelHeading_ = 0.0f;   ///< world heading of the travel in the last step (radians)
    bool travelHeadingKnown_ = false;  ///< lastTravelHeading_ is from the step before this one
    void SteerHelper(StepView& view);
    void TractionHelper(StepView& view);
    void TurnHelper(StepView& view);
    // The turn helper's steering marker onto the steer angle (degrees).
    void TurnSteeringMarker(float steer);
    // The steer angle the steering marker was last turned to and the rotation that gave it.
    float markedSteer_ = 0.0f;                                      ///< degrees
    platform::Quaternion markedRotation_{1.0f, 0.0f, 0.0f, 0.0f};  ///< its local rotation then
};
