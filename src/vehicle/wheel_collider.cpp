// Kavo_WheelCollider: life cycle, requests, steering, flat tyres, the visible model and the
// authoring aids. The physics-step passes are in wheel_step.cpp.

#include "vehicle/wheel_collider.h"

#include <cmath>
#include <random>

#include "platform/audio/sound_players.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

using namespace platform;

namespace {

// A wheel's physics-wheel mass as a share of the vehicle's mass, when the settings ask for
// fixed wheel colliders (1 / 15).
constexpr float kWheelMassDivisor = 15.0f;

// Steering geometry: a 2.55 m wheelbase turning on a 6 m radius with a 1.5 m track. The
// factors are atan(2.55 / 5.25) and atan(2.55 / 6.75) in degrees, applied to the request
// in radians times the wheelbase: the inner wheel gets 1.15299 and the outer 0.92107 of it.
constexpr float kWheelbase = 2.55f;               // m
constexpr float kInnerWheelFactor = 25.9065075f;  // degrees
constexpr float kOuterWheelFactor = 20.6954517f;  // degrees

// A handbrake request of this much torque counts as the full handbrake (N·m).
constexpr float kFullHandbrakeTorque = 1000.0f;

// Sideways kick of a tyre going flat, at most (m/s²).
constexpr float kDeflateKick = 25.0f;

// Degrees of spin per revolution per minute and second (360 / 60).
constexpr float kRpmToDegreesPerSecond = 6.0f;

// Authoring defaults of a new wheel.
constexpr float kDefaultForceAppPointDistance = 0.15f;  // m
constexpr float kDefaultSuspensionDistance = 0.2f;      // m
constexpr float kDefaultSpring = 45000.0f;              // N/m
constexpr float kDefaultDamper = 2500.0f;               // N·s/m
constexpr float kDefaultForwardExtremumSlip = 0.4f;
constexpr float kDefaultSidewaysExtremumSlip = 0.35f;

// No object above `frame` has a non-uniform scale.
bool UniformScaleAbove(const Transform& frame) {
    for (const Transform* above = frame.parent(); above; above = above->parent()) {
        const Vector3 s = above->localScale();
        if (!(s.x == s.y && s.y == s.z)) return false;
    }
    return true;
}

// The sideways kick is random; one fixed seed keeps headless runs repeatable.
float UniformMinusOneToOne() {
    static std::mt19937 engine(0x6b61766fu);
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine);
}

}  // namespace

platform::WheelCollider* Kavo_WheelCollider::WheelCollider() {
    if (platform::WheelCollider* physics = _wheelCollider.get()) return physics;
    _wheelCollider = GetComponent<platform::WheelCollider>();
    return _wheelCollider.get();
}

// The wheel drives a physics wheel on its own object; one is added when it has none.
platform::WheelCollider& Kavo_WheelCollider::RequirePhysicsWheel() {
    if (platform::WheelCollider* physics = WheelCollider()) return *physics;
    _wheelCollider = gameObject().AddComponent<platform::WheelCollider>();
    return *_wheelCollider.get();
}

// The vehicle's own pose and scale cancel out of the answer, so it changes only when a local
// pose from this wheel up to the vehicle does (or the hierarchy does), and is kept until then.
// That holds while the vehicle's world frame is a rotation, a move and its own scale, i.e. no
// object above it has a non-uniform scale; otherwise it is worked out on every call.
//
// While the scene's structure stands still the vehicle, this wheel's transform and every parent
// in between are the ones the answer was worked out with (nothing was destroyed or re-parented),
// so the check reads only the local pose versions on the way up; a vehicle that was a root then
// still has nothing above it whose scale could count.
Vector3 Kavo_WheelCollider::PositionInVehicle() {
    if (positionFrame_ && positionScene_->structureVersion() == positionStructure_) {
        std::uint64_t poses = 0;
        for (const Transform* t = positionSelf_; t != positionFrame_; t = t->parent()) poses += t->localPoseVersion();
        if (poses == positionPoses_ && (positionRooted_ || UniformScaleAbove(*positionFrame_)))
            return positionInVehicle_;
    }
    Kavo_CarController* car = CarController();
    if (!car) return transform().localPosition();
    const Transform* frame = &car->transform();
    const std::uint64_t structure = scene().structureVersion();
    std::uint64_t poses = 0;
    const Transform* t = &transform();
    for (; t && t != frame; t = t->parent()) poses += t->localPoseVersion();
    const bool keepable = t == frame && UniformScaleAbove(*frame);
    if (keepable && frame == positionFrame_ && structure == positionStructure_ && poses == positionPoses_)
        return positionInVehicle_;
    positionInVehicle_ = frame->InverseTransformPoint(transform().position());
    positionFrame_ = keepable ? frame : nullptr;
    positionScene_ = &scene();
    positionSelf_ = &transform();
    positionRooted_ = frame->parent() == nullptr;
    positionStructure_ = structure;
    positionPoses_ = poses;
    return positionInVehicle_;
}

// --- life cycle ---------------------------------------------------------------------------

// With fixed wheel colliders every wheel weighs a set share of the vehicle's body.
void Kavo_WheelCollider::ApplyFixedWheelMass(platform::WheelCollider& physics) {
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    Kavo_CarController* car = CarController();
    RigidBody* body = car ? car->Rigid() : nullptr;
    if (settings && settings->useFixedWheelColliders && body)
        physics.SetMass(body->mass() / kWheelMassDivisor);
}

void Kavo_WheelCollider::Awake() {
    platform::WheelCollider* physics = &RequirePhysicsWheel();
    ApplyFixedWheelMass(*physics);

    forwardFrictionCurve = forwardFrictionCurve_Def = physics->forwardFriction;
    sidewaysFrictionCurve = sidewaysFrictionCurve_Def = physics->sidewaysFriction;

    SkidPlayer();

    MakeModelPivot();
}

// The visible wheel spins about a pivot of its own, so a model whose origin is off its
// centre still turns true.
void Kavo_WheelCollider::MakeModelPivot() {
    Transform* model = wheelModel.get();
    if (!model) return;
    SceneObject* pivot = scene().CreateObject("Pivot_" + model->name());
    // The pivot goes to the centre of the model's renderer bounds once the bounds utility
    // exists; until then it sits at the model's own origin.
    pivot->transform().SetPositionAndRotation(model->position(), transform().rotation());
    pivot->transform().SetParent(model->parent(), true);
    model->SetParent(&pivot->transform(), true);
    wheelModel = &pivot->transform();
}

// A wheel switched off mid-skid does not go on squealing.
void Kavo_WheelCollider::OnDisable() {
    if (AudioSource* skid = skidAudioSource.get()) {
        skid->volume = 0.0f;
        skid->Stop();
    }
}

void Kavo_WheelCollider::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    cutTractionESP = cutTractionTCS = cutBrakeABS = 0.0f;
    bumpForce = oldForce = 0.0f;
    wheelRotation = 0.0f;
    motorTorque = brakeTorque = handbrakeInput = 0.0f;
    wheelSlipAmountForward = wheelSlipAmountSideways = totalSlip = 0.0f;
    skidVolume = 0.0f;
    lastSkidmark = -1;
}

// --- requests -----------------------------------------------------------------------------

namespace {
bool Accepts(platform::WheelCollider* physics) { return physics && physics->enabled; }
}  // namespace

void Kavo_WheelCollider::AddMotorTorque(float torque) {
    if (Accepts(WheelCollider())) motorTorque += torque;
}

void Kavo_WheelCollider::AddBrakeTorque(float torque) {
    if (Accepts(WheelCollider())) brakeTorque += torque;
}

void Kavo_WheelCollider::AddHandbrakeTorque(float torque) {
    if (!Accepts(WheelCollider())) return;
    brakeTorque += torque;
    handbrakeInput += Clamp01(torque / kFullHandbrakeTorque);
}

void Kavo_WheelCollider::CutTractionESP(float amount) {
    if (Accepts(WheelCollider())) cutTractionESP = amount;
}

void Kavo_WheelCollider::CutTractionTCS(float amount) {
    if (Accepts(WheelCollider())) cutTractionTCS = amount;
}

void Kavo_WheelCollider::CutBrakeABS(float amount) {
    if (Accepts(WheelCollider())) cutBrakeABS = amount;
}

void Kavo_WheelCollider::ApplySteering(float steerAngle) {
    platform::WheelCollider* physics = WheelCollider();
    if (!Accepts(physics)) return;
    const float base = steerAngle * kDeg2Rad * kWheelbase;
    const bool rightSide = PositionInVehicle().x >= 0.0f;
    float angle = 0.0f;
    if (steerAngle > 0.0f) {
        angle = base * (rightSide ? kInnerWheelFactor : kOuterWheelFactor);
    } else if (steerAngle < 0.0f) {
        angle = base * (rightSide ? kOuterWheelFactor : kInnerWheelFactor);
    }
    physics->SetSteerAngle(angle);
}

void Kavo_WheelCollider::SetFrictionCurvesForward(float extremumSlip, float extremumValue,
                                                  float asymptoteSlip, float asymptoteValue) {
    forwardFrictionCurve =
        WheelFrictionCurve{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, 0.0f};
    forwardFrictionCurve_Def = forwardFrictionCurve;
}

void Kavo_WheelCollider::SetFrictionCurvesSideways(float extremumSlip, float extremumValue,
                                                   float asymptoteSlip, float asymptoteValue) {
    sidewaysFrictionCurve =
        WheelFrictionCurve{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, 0.0f};
    sidewaysFrictionCurve_Def = sidewaysFrictionCurve;
}

// --- flat tyres ---------------------------------------------------------------------------

void Kavo_WheelCollider::Deflate() {
    platform::WheelCollider* physics = WheelCollider();
    if (!Accepts(physics) || deflated) return;
    deflated = true;
    if (defRadius == -1.0f) defRadius = physics->radius;
    physics->SetRadius(deflatedRadiusMultiplier * defRadius);
    Kavo_CarController* car = CarController();
    if (!car) return;
    if (RigidBody* body = car->Rigid()) {
        body->AddForceAtPosition(transform().right() * UniformMinusOneToOne() * kDeflateKick,
                                 transform().position(), ForceMode::Acceleration);
    }
    car->OnWheelDeflated();
}

void Kavo_WheelCollider::Inflate() {
    platform::WheelCollider* physics = WheelCollider();
    if (!Accepts(physics) || !deflated) return;
    deflated = false;
    if (defRadius != -1.0f) physics->SetRadius(defRadius);
    if (Kavo_CarController* car = CarController()) car->OnWheelInflated();
}

// --- per frame ----------------------------------------------------------------------------

void Kavo_WheelCollider::Update() { WheelAlign(); }

void Kavo_WheelCollider::WheelAlign() {
    Transform* model = wheelModel.get();
    platform::WheelCollider* physics = WheelCollider();
    if (!model || !physics) return;
    const bool shown = physics->enabled;
    model->gameObject().SetActive(shown);
    if (!shown) return;

    const Vector3 centre = physics->WorldCenter();
    wheelRotation += physics->rpm() * kRpmToDegreesPerSecond * Time::deltaTime;

    // The pose is composed first and set once: each setter re-marks the model's subtree.
    const Transform& t = transform();
    // Steered about the wheel's up axis, spun about its axle (Euler(spin, steer, 0)): the
    // product of the two half-angle rotations, written out.
    const float steerHalf = 0.5f * physics->steerAngle * kDeg2Rad;
    const float spinHalf = 0.5f * Repeat(wheelRotation, 360.0f) * kDeg2Rad;
    const float cy = std::cos(steerHalf), sy = std::sin(steerHalf);
    const float cx = std::cos(spinHalf), sx = std::sin(spinHalf);
    Quaternion rotation = t.rotation() * Quaternion(cy * cx, cy * sx, sy * cx, -sy * sx);
    if (camber == 0.0f && caster == 0.0f && offset == 0.0f) {
        model->SetPositionAndRotation(centre, rotation);
        return;
    }
    const Vector3 right = t.right();
    const float side = PositionInVehicle().x >= 0.0f ? 1.0f : -1.0f;  // +1 right, −1 left
    // Camber about the car's forward axis, then caster about its right axis, both through
    // the wheel's own centre.
    if (camber != 0.0f) rotation = AngleAxis(camber * side, t.forward()) * rotation;
    if (caster != 0.0f) rotation = AngleAxis(caster * side, right) * rotation;
    model->SetPositionAndRotation(centre - right * (offset * side), rotation);
}

// --- authoring ----------------------------------------------------------------------------

void Kavo_WheelCollider::AlignWheel() {
    platform::WheelCollider* physics = WheelCollider();
    Transform* model = wheelModel.get();
    if (!Accepts(physics) || !model) return;
    transform().SetPosition(model->position());
    transform().SetPosition(transform().position() + transform().up() * (physics->suspensionDistance * 0.5f));
    // The radius becomes the largest half-extent of the model's renderer bounds here once
    // the bounds utility exists.
}

void Kavo_WheelCollider::SetUpDefaults() {
    platform::WheelCollider* physics = &RequirePhysicsWheel();
    ApplyFixedWheelMass(*physics);
    physics->forceAppPointDistance = kDefaultForceAppPointDistance;
    physics->SetSuspensionDistance(kDefaultSuspensionDistance);
    physics->suspensionSpring.spring = kDefaultSpring;
    physics->suspensionSpring.damper = kDefaultDamper;
    physics->forwardFriction.extremumSlip = kDefaultForwardExtremumSlip;
    physics->sidewaysFriction.extremumSlip = kDefaultSidewaysExtremumSlip;
    // What creation copied came before these; the baseline is the set-up curve.
    forwardFrictionCurve = forwardFrictionCurve_Def = physics->forwardFriction;
    sidewaysFrictionCurve = sidewaysFrictionCurve_Def = physics->sidewaysFriction;
}

KAVO_REGISTER_COMPONENT(Kavo_WheelCollider) {
    KAVO_FIELD(connectedAxle);
    KAVO_FIELD(isGrounded);
    KAVO_FIELD(isSkidding);
    KAVO_FIELD(groundIndex);
    KAVO_FIELD(motorTorque);
    KAVO_FIELD(brakeTorque);
    KAVO_FIELD(handbrakeInput);
    KAVO_FIELD(wheelModel);
    KAVO_FIELD_RANGE(width, 0, platform::kNoLimit);
    KAVO_FIELD(wheelRotation);
    KAVO_FIELD(camber);
    KAVO_FIELD(caster);
    KAVO_FIELD(offset);
    KAVO_FIELD(totalSlip);
    KAVO_FIELD(wheelSlipAmountSideways);
    KAVO_FIELD(wheelSlipAmountForward);
    KAVO_FIELD(bumpForce);
    KAVO_FIELD(oldForce);
    KAVO_FIELD(drawSkid);
    KAVO_FIELD(lastSkidmark);
    KAVO_FIELD(forwardFrictionCurve);
    KAVO_FIELD(sidewaysFrictionCurve);
    KAVO_FIELD(forwardFrictionCurve_Def);
    KAVO_FIELD(sidewaysFrictionCurve_Def);
    KAVO_FIELD(skidClip);
    KAVO_FIELD_RANGE(skidVolume, 0, 1);
    KAVO_FIELD(cutTractionESP);
    KAVO_FIELD(cutTractionTCS);
    KAVO_FIELD(cutBrakeABS);
    KAVO_FIELD(deflated);
    KAVO_FIELD_ABOVE(deflatedRadiusMultiplier, 0, 1);
    KAVO_FIELD_RANGE(deflatedStiffnessMultiplier, 0, platform::kNoLimit);
    KAVO_FIELD(defRadius);
    KAVO_FIELD(driftMode);
    KAVO_FIELD(minForwardStiffnessForDrift);
    KAVO_FIELD(maxForwardStiffnessForDrift);
    KAVO_FIELD(minSidewaysStiffnessForDrift);
    KAVO_FIELD(maxSidewaysStiffnessForDrift);
    KAVO_FIELD(sqrVel);
}
