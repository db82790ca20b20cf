// Kavo_WheelCollider's physics step: the requests of the step applied to the physics wheel,
// the surface under the tyre, the tyre's grip, skid marks and skid sound.

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_players.h"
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

// The skid sound's player and how far it carries: full volume within 5 m, gone at 50 m.
constexpr const char* kSkidPlayerName = "Skid Sound AudioSource";
constexpr float kSkidMinDistance = 5.0f;   // m
constexpr float kSkidMaxDistance = 50.0f;  // m
// A full skid plays this much below the clip's own pitch (share of the pitch).
constexpr float kSkidPitchDrop = 0.2f;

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
    const Kavo_SceneManager* registry = registry_.get();
    if (!registry) {
        registry_ = Kavo_SceneManager::Instance();
        registry = registry_.get();
    }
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

// The skid-sound player sits on the vehicle (not the wheel), silent and clipless until the
// tyre first slips past the surface's threshold.
AudioSource* Kavo_WheelCollider::SkidPlayer() {
    if (AudioSource* skid = skidAudioSource.get()) return skid;
    Kavo_CarController* car = CarController();
    if (!car) return nullptr;
    SoundPlayerSettings settings;
    settings.name = kSkidPlayerName;
    settings.minDistance = kSkidMinDistance;
    settings.maxDistance = kSkidMaxDistance;
    settings.volume = 0.0f;
    settings.loop = true;
    settings.playNow = true;
    skidAudioSource = NewSoundPlayer(car->gameObject(), settings);
    return skidAudioSource.get();
}

// Past the surface's threshold the surface's clip plays, louder the further past, and a
// little lower as it gets louder (pitch 1 at silence down to 0.8 at full volume); a car
// that stands still is silent however its wheels slip. Below the threshold the player is
// silent and stopped, so it holds no device voice and costs no mixing.
void Kavo_WheelCollider::Audio(const GroundMaterialFrictions& ground) {
    AudioSource* skid = SkidPlayer();
    if (!skid) return;
    if (totalSlip > ground.slip) {
        skidClip = ground.groundSound;
        skidVolume = ground.volume;
        if (!skid->clip || skid->clip->name != skidClip) skid->clip = AudioClips::Find(skidClip);
        if (!skid->isPlaying()) skid->Play();
        Kavo_CarController* car = CarController();
        const RigidBody* body = car ? car->Rigid() : nullptr;
        if (body && glm::length(body->velocity()) > kMovingSpeed) {
            skid->volume = skidVolume * Clamp01(totalSlip - ground.slip);
            skid->pitch = 1.0f - kSkidPitchDrop * Clamp01(skid->volume);
        } else {
            skid->volume = 0.0f;
            skid->pitch = 1.0f;
        }
        return;
    }
    skid->volume = 0.0f;
    skid->pitch = 1.0f;
    if (skid->isPlaying()) skid->Stop();
}
