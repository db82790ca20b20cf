// Kavo_WheelCollider's physics step: the requests of the step applied to the physics wheel,
// the surface under the tyre, the tyre's grip, skid marks and skid sound.

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/ground_materials.h"
#include "vehicle/scene_manager.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

// Squared length below which a contact point or normal counts as never set (m²).
constexpr float kZeroVectorSq = 1e-10f;

// Requests between this and zero drive nowhere: a backwards request must be at least 1 N·m.
constexpr float kReverseTorqueDeadband = -1.0f;  // N·m

// Slips follow the tyre at this rate (1/s); the airborne slips die away at the same rate.
constexpr float kSlipResponse = 10.0f;

// Drift: the squared lateral speed is divided by this before it lowers the grip (m²/s²).
constexpr float kDriftSpeedScale = 50.0f;

// The body counts as moving above this speed for skid marks and skid sound (m/s).
constexpr float kMovingSpeed = 0.1f;

bool IsZero(const Vector3& v) { return glm::dot(v, v) < kZeroVectorSq; }

// The registry's record of the terrain whose collider the wheel touches (a terrain and its
// collider share an object).
const Terrains* TerrainRecordOf(const Kavo_SceneManager& registry, const Collider& contacted) {
    for (const Terrains& record : registry.terrains) {
        if (record.terrainCollider != contacted.sharedMaterial) continue;
        const Terrain* terrain = record.terrain.get();
        if (terrain && terrain->GetComponent<TerrainCollider>() == &contacted) return &record;
    }
    return nullptr;
}

}  // namespace

void Kavo_WheelCollider::FixedUpdate() {
    platform::WheelCollider* physics = WheelCollider();
    if (!physics || !physics->enabled) return;
    MotorTorque(*physics);
    BrakeTorque(*physics);

    const Kavo_GroundMaterials* table = Kavo_GroundMaterials::Instance();
    GroundMaterial(*physics, table);
    SmoothSlips();
    // Without the surface table (or with an index it lacks) the tyre keeps the grip it has.
    const GroundMaterialFrictions* ground = table ? table->Friction(groundIndex) : nullptr;
    if (ground) {
        Frictions(*physics, *ground);
        SkidMarks(*ground);
        Audio(*ground);
    }
    // How hard the suspension was hit since the last step.
    bumpForce = wheelHit.force - oldForce;
    oldForce = wheelHit.force;
}

// --- torques ------------------------------------------------------------------------------

void Kavo_WheelCollider::MotorTorque(platform::WheelCollider& physics) {
    const float requested = motorTorque;
    float torque = requested;
    if (cutTractionESP != 0.0f) {
        torque = std::max(
            0.0f, requested - std::max(0.0f, requested * cutTractionESP * std::abs(wheelSlipAmountSideways)));
    }
    if (cutTractionTCS != 0.0f) {
        const float slip = std::abs(wheelSlipAmountForward);
        if (physics.rpm() >= 0.0f) {
            torque = std::max(0.0f, torque - std::max(0.0f, torque * slip * cutTractionTCS));
        } else {
            torque = std::min(0.0f, torque + std::max(0.0f, slip * cutTractionTCS * -torque));
        }
    }
    const float applied =
        requested < kReverseTorqueDeadband ? std::min(torque, 0.0f) : std::max(torque, 0.0f);
    physics.SetMotorTorque(applied);
    cutTractionESP = cutTractionTCS = 0.0f;
    motorTorque = 0.0f;
}

void Kavo_WheelCollider::BrakeTorque(platform::WheelCollider& physics) {
    float torque = brakeTorque;
    if (cutBrakeABS != 0.0f) torque -= std::max(0.0f, torque * cutBrakeABS);
    physics.SetBrakeTorque(std::max(torque, 0.0f));
    cutBrakeABS = 0.0f;
    brakeTorque = 0.0f;
}

// --- surface ------------------------------------------------------------------------------

void Kavo_WheelCollider::GroundMaterial(platform::WheelCollider& physics, const Kavo_GroundMaterials* table) {
    isGrounded = physics.GetGroundHit(wheelHit);
    if (!isGrounded || IsZero(wheelHit.point) || !wheelHit.collider) {
        groundIndex = 0;
        return;
    }
    if (!table) return;

    const auto& material = wheelHit.collider->sharedMaterial;
    bool matched = false;
    for (std::size_t i = 0; i < table->frictions.size(); ++i) {
        if (table->frictions[i].groundMaterial == material) {
            groundIndex = static_cast<int>(i);
            matched = true;
        }
    }
    if (!matched) TerrainMaterial(*table);
}

// A terrain has one surface for the whole height field; the painted layer under the wheel
// picks the entry. The last layer with any weight there wins. Where no layer has weight, or
// the layer or its entry is missing from the tables, the wheel keeps the surface it had.
void Kavo_WheelCollider::TerrainMaterial(const Kavo_GroundMaterials& table) {
    const Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    if (!registry || !registry->terrainsInitialized) {
        groundIndex = 0;
        return;
    }
    const Collider& contacted = *wheelHit.collider;
    for (const TerrainFrictions& entry : table.terrainFrictions) {
        if (entry.groundMaterial != contacted.sharedMaterial) continue;
        const Terrains* record = TerrainRecordOf(*registry, contacted);
        if (!record) continue;
        int column = 0;
        int row = 0;
        record->terrain.get()->WorldToAlphamap(transform().position(), column, row);

        int layer = -1;
        const int layers = static_cast<int>(record->mNumTextures);
        for (int k = 0; k < layers; ++k) {
            if (record->Weight(row, column, k) > 0.0f) layer = k;
        }
        if (layer < 0 || layer >= static_cast<int>(entry.splatmapIndexes.size())) continue;
        const int index = entry.splatmapIndexes[static_cast<std::size_t>(layer)].index;
        if (table.Friction(index)) groundIndex = index;
    }
}

// --- grip ---------------------------------------------------------------------------------

void Kavo_WheelCollider::SmoothSlips() {
    const float k = Clamp01(Time::fixedDeltaTime * kSlipResponse);
    const float forward = isGrounded ? wheelHit.forwardSlip : 0.0f;
    const float sideways = isGrounded ? wheelHit.sidewaysSlip : 0.0f;
    const float total = isGrounded ? (std::abs(forward) + std::abs(sideways)) * 0.5f : 0.0f;
    wheelSlipAmountForward += (forward - wheelSlipAmountForward) * k;
    wheelSlipAmountSideways += (sideways - wheelSlipAmountSideways) * k;
    totalSlip += (total - totalSlip) * k;
}

void Kavo_WheelCollider::Frictions(platform::WheelCollider& physics, const GroundMaterialFrictions& ground) {
    isSkidding = totalSlip >= ground.slip;

    const Kavo_Axle* axle = connectedAxle.get();
    const float tractionHelp = axle ? axle->tractionHelpedSidewaysStiffness : 1.0f;
    forwardFrictionCurve.stiffness = ground.forwardStiffness;
    // Full handbrake leaves 80 % of the sideways grip.
    sidewaysFrictionCurve.stiffness =
        tractionHelp * ground.sidewaysStiffness * (1.0f - handbrakeInput / 5.0f);
    handbrakeInput = 0.0f;

    if (deflated) {
        forwardFrictionCurve.stiffness *= deflatedStiffnessMultiplier;
        sidewaysFrictionCurve.stiffness *= deflatedStiffnessMultiplier;
    }
    if (driftMode) Drift();

    physics.forwardFriction = forwardFrictionCurve;
    physics.sidewaysFriction = sidewaysFrictionCurve;
    physics.wheelDampingRate = ground.damp;
}

// The faster the car slides sideways (and the more its wheels spin), the less grip, down to
// the drift bounds. Front wheels may lose twice as much forward grip as rear ones.
void Kavo_WheelCollider::Drift() {
    Kavo_CarController* car = CarController();
    const RigidBody* body = car ? car->Rigid() : nullptr;
    const Vector3 v = body ? transform().InverseTransformDirection(body->velocity()) : Vector3(0.0f);
    sqrVel += (v.x * v.x / kDriftSpeedScale - sqrVel) * Clamp01(Time::fixedDeltaTime * kSlipResponse);
    if (wheelHit.forwardSlip > 0.0f) sqrVel += wheelHit.forwardSlip;

    const bool front = PositionInVehicle().z >= 0.0f;
    const float forwardLow = front ? minForwardStiffnessForDrift * 0.5f : minForwardStiffnessForDrift;
    // Clamp lets the lower bound win when the bounds cross.
    forwardFrictionCurve.extremumValue =
        Clamp(forwardFrictionCurve_Def.extremumValue - sqrVel, forwardLow, maxForwardStiffnessForDrift);
    forwardFrictionCurve.asymptoteValue =
        Clamp(forwardFrictionCurve_Def.asymptoteValue - sqrVel, forwardLow, maxForwardStiffnessForDrift);
    sidewaysFrictionCurve.extremumValue = Clamp(sidewaysFrictionCurve_Def.extremumValue - sqrVel,
                                                minSidewaysStiffnessForDrift, maxSidewaysStiffnessForDrift);
    sidewaysFrictionCurve.asymptoteValue = Clamp(sidewaysFrictionCurve_Def.asymptoteValue - sqrVel,
                                                 minSidewaysStiffnessForDrift, maxSidewaysStiffnessForDrift);
}

// --- skid marks and sound -----------------------------------------------------------------

bool Kavo_WheelCollider::SkidMarkPosition(Vector3& position) {
    const Kavo_GroundMaterials* table = Kavo_GroundMaterials::Instance();
    const GroundMaterialFrictions* ground = table ? table->Friction(groundIndex) : nullptr;
    return ground && SkidMarkPosition(*ground, position);
}

bool Kavo_WheelCollider::SkidMarkPosition(const GroundMaterialFrictions& ground, Vector3& position) {
    if (totalSlip <= ground.slip) return false;
    Kavo_CarController* car = CarController();
    const RigidBody* body = car ? car->Rigid() : nullptr;
    if (!body) return false;
    const Vector3 velocity = body->velocity();
    if (glm::length(velocity) <= kMovingSpeed) return false;
    if (!isGrounded || IsZero(wheelHit.normal) || IsZero(wheelHit.point)) return false;
    position = wheelHit.point + velocity * Time::fixedDeltaTime;
    return !IsZero(position);
}

void Kavo_WheelCollider::SkidMarks(const GroundMaterialFrictions& ground) {
    if (!drawSkid) return;
    Vector3 position;
    if (SkidMarkPosition(ground, position)) {
        // The segment is laid here once the skid-mark manager exists: AddSkidMark(position,
        // normal, totalSlip − ground.slip, width, lastSkidmark, groundIndex) gives the new
        // lastSkidmark.
        return;
    }
    lastSkidmark = -1;
}

void Kavo_WheelCollider::Audio(const GroundMaterialFrictions& ground) {
    if (totalSlip > ground.slip) {
        skidClip = ground.groundSound;
        skidVolume = ground.volume;
        // Once the skid sound player exists it takes skidClip, starts, and plays at
        // skidVolume × clamp01(totalSlip − slip) with pitch 1 − 0.2 × that volume while the
        // body moves faster than 0.1 m/s (silent, pitch 1, when slower).
    } else {
        // Once the skid sound player exists it falls silent at pitch 1 and stops.
    }
}
