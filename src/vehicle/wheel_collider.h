#pragma once
// Kavo_WheelCollider: one wheel of a vehicle, on the same object as its physics wheel
// (platform::WheelCollider), which nothing else writes to.
//
// During a physics step the axles and the driving aids only request motor torque, brake
// torque, handbrake, steering and traction or brake cuts through the operations below; the
// wheel applies what has accumulated once, in its own physics step: motor torque shaped by
// the traction cuts, brake torque shaped by the anti-lock cut, then the surface under the
// tyre from the shared surface table, which sets the tyre's stiffness and the wheel's
// damping. It also keeps the smoothed tyre slips the aids, skid marks, particles, audio and
// telemetry read, plays the skid sound of the surface on a looping player of its own (made on
// the vehicle, under its sound holder), and every rendered frame moves the visible wheel
// model onto the physics wheel.
//
// Front and rear, left and right are told apart by the wheel's position in the vehicle's
// frame: z ≥ 0 is a front wheel, x ≥ 0 a right-side wheel.

#include <cstdint>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/vehicle_part.h"

namespace platform {
class Scene;
}
class Kavo_Axle;
struct GroundMaterialFrictions;
class Kavo_GroundMaterials;
class Kavo_SceneManager;

class Kavo_WheelCollider final : public Kavo_VehiclePart<Kavo_WheelCollider> {
public:
    // The physics wheel on this object, looked up on first use and cached.
    platform::WheelCollider* WheelCollider();

    platform::Ref<Kavo_Axle> connectedAxle;  ///< owning axle, written by it every physics step
    platform::WheelHit wheelHit;  ///< last ground contact: point, normal, slips, load (N), collider
    bool isGrounded = false;      ///< the last ground query found ground (bool)
    bool isSkidding = false;      ///< smoothed total slip at or above the skid threshold (bool)
    int groundIndex = 0;          ///< current surface: entry of the table's frictions (index)
    float motorTorque = 0.0f;     ///< motor torque requested this physics step, summed (N·m)
    float brakeTorque = 0.0f;     ///< brake torque requested this step, handbrake included (N·m)
    float handbrakeInput = 0.0f;  ///< handbrake requested this step (sum of [0, 1] shares)
    platform::Ref<platform::Transform> wheelModel;  ///< visible wheel; a pivot carrying it after creation
    float width = 0.25f;                            ///< skid-mark width (m)
    float wheelRotation = 0.0f;                     ///< spin of the visible wheel, not wrapped (degrees)
    float camber = 0.0f;                            ///< visual camber tilt (degrees)
    float caster = 0.0f;                            ///< visual caster tilt (degrees)
    float offset = 0.0f;                            ///< visual shift of the model toward the centre line (m)
    float totalSlip = 0.0f;                         ///< smoothed mean of |forward| and |sideways| slip (slip)
    float wheelSlipAmountSideways = 0.0f;           ///< smoothed signed sideways slip (slip)
    float wheelSlipAmountForward = 0.0f;            ///< smoothed signed forward slip (slip)
    float bumpForce = 0.0f;                         ///< change of the tyre load since the last step (N)
    float oldForce = 0.0f;                          ///< tyre load of the previous physics step (N)
    bool drawSkid = true;                           ///< lay skid marks (bool)
    int lastSkidmark = -1;  ///< last skid-mark segment; −1: the next starts a strip (handle)
    platform::WheelFrictionCurve forwardFrictionCurve;       ///< forward curve applied each step (curve)
    platform::WheelFrictionCurve sidewaysFrictionCurve;      ///< sideways curve applied each step (curve)
    platform::WheelFrictionCurve forwardFrictionCurve_Def;   ///< baseline forward curve for drift (curve)
    platform::WheelFrictionCurve sidewaysFrictionCurve_Def;  ///< baseline sideways curve for drift (curve)
    platform::Ref<platform::AudioSource> skidAudioSource;    ///< looping skid-sound player under the vehicle
    std::string skidClip;                       ///< skid sound of the current surface (clip name)
    float skidVolume = 0.0f;                    ///< full skid volume of the current surface, [0, 1]
    float cutTractionESP = 0.0f;                ///< one-step motor-torque cut, stability program (factor)
    float cutTractionTCS = 0.0f;                ///< one-step motor-torque cut, traction control (factor)
    float cutBrakeABS = 0.0f;                   ///< one-step brake-torque cut, anti-lock brakes (factor)
    bool deflated = false;                      ///< the tyre is flat (bool)
    float deflatedRadiusMultiplier = 0.8f;      ///< radius of a flat tyre / inflated radius (factor)
    float deflatedStiffnessMultiplier = 0.5f;   ///< friction stiffness of a flat tyre (factor)
    float defRadius = -1.0f;                    ///< radius of the inflated tyre; −1 until captured (m)
    bool driftMode = false;                     ///< shape the grip for drifting (bool)
    float minForwardStiffnessForDrift = 0.95f;  ///< drift: lowest forward extremum/asymptote (value)
    float maxForwardStiffnessForDrift = 1.0f;   ///< drift: highest forward extremum/asymptote (value)
    float minSidewaysStiffnessForDrift = 0.5f;  ///< drift: lowest sideways extremum/asymptote (value)
    float maxSidewaysStiffnessForDrift = 1.0f;  ///< drift: highest sideways extremum/asymptote (value)
    float sqrVel = 0.0f;  ///< drift state: smoothed lateral speed² / 50 plus forward slip (value)

    // Requests for the wheel's next physics step; each is ignored while the physics wheel is
    // disabled.
    void AddMotorTorque(float torque);  ///< N·m, negative drives backwards; summed
    void AddBrakeTorque(float torque);  ///< N·m; summed
    void AddHandbrakeTorque(
        float torque);  ///< N·m into the brake torque, and clamp01(torque / 1000) into handbrakeInput
    void CutTractionESP(float amount);  ///< motor-torque cut scaled by the sideways slip
    void CutTractionTCS(float amount);  ///< motor-torque cut scaled by the forward slip
    void CutBrakeABS(float amount);     ///< brake-torque cut, 0.3 takes 30 % off
    // Sets the physics wheel's steer angle at once from the axle's angle (degrees): the inner
    // wheel of the turn steers 1.153 times as far and the outer 0.921 times, as for a 2.55 m
    // wheelbase, a 1.5 m track and a 6 m turning radius.
    void ApplySteering(float steerAngle);
    // Flattens the tyre: smaller radius, less grip, a random sideways kick to the body.
    void Deflate();
    // Restores a flat tyre.
    void Inflate();
    // Replace the working and the baseline curve; the stiffness is set every physics step.
    void SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip,
                                  float asymptoteValue);
    void SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip,
                                   float asymptoteValue);

    // Where this step's skid mark goes: the contact point carried on by one step of the
    // body's velocity. False when the wheel lays none (not slipping past the surface's
    // threshold, the body standing still, in the air, or no contact).
    bool SkidMarkPosition(platform::Vector3& position);

    // Authoring: moves the wheel onto its model, half the suspension travel up. Not used
    // during play.
    void AlignWheel();
    // Authoring: the suspension and grip a newly added wheel starts with. Not used during play.
    void SetUpDefaults();

    // The wheel's position in the vehicle's frame (its local position without a vehicle).
    // Kept from the last call while nothing between the wheel and the vehicle has moved.
    platform::Vector3 PositionInVehicle();

    void Awake() override;
    void OnEnableOnVehicle(Kavo_CarController& car) override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Physics-step passes, in the order they run (wheel_step.cpp).
    void MotorTorque(platform::WheelCollider& physics);
    void BrakeTorque(platform::WheelCollider& physics);
    void GroundMaterial(platform::WheelCollider& physics, const Kavo_GroundMaterials* table);
    void TerrainMaterial(const Kavo_GroundMaterials& table);
    void SmoothSlips();
    void Frictions(platform::WheelCollider& physics, const GroundMaterialFrictions& ground);
    void Drift();
    void SkidMarks(const GroundMaterialFrictions& ground);
    void Audio(const GroundMaterialFrictions& ground);
    // The skid-sound player, made on the vehicle when there is none (or it was removed).
    platform::AudioSource* SkidPlayer();
    bool SkidMarkPosition(const GroundMaterialFrictions& ground, platform::Vector3& position);

    platform::WheelCollider& RequirePhysicsWheel();
    void ApplyFixedWheelMass(platform::WheelCollider& physics);
    // Per frame: the visible model onto the physics wheel.
    void WheelAlign();
    void MakeModelPivot();

    platform::Ref<platform::WheelCollider> _wheelCollider;
    // The scene registry as its Instance() last gave it: asked again only once that one is
    // gone, so a step on a terrain takes no lock to find it.
    platform::Ref<Kavo_SceneManager> registry_;

    // PositionInVehicle's last answer and what it was worked out from.
    platform::Vector3 positionInVehicle_{0.0f};
    const platform::Transform* positionFrame_ = nullptr;  ///< the vehicle's transform; none: not kept
    const platform::Transform* positionSelf_ = nullptr;   ///< this wheel's transform
    const platform::Scene* positionScene_ = nullptr;      ///< this wheel's scene
    bool positionRooted_ = false;                         ///< the vehicle had no parent
    std::uint64_t positionStructure_ = ~0ull;             ///< the scene's structure version
    std::uint64_t positionPoses_ = 0;                     ///< sum of the local pose versions in between
};
