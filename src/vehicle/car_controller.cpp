#include "vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_types.h"
#include "vehicle/clutch.h"
#include "vehicle/engine.h"
#include "vehicle/events.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"

using namespace platform;

namespace {

// How long after enabling empty slots may still be filled by a search (s).
constexpr float kLookupWindow = 0.04f;

// Rigid-body set-up of a vehicle whose controller is added to an object without a body.
constexpr float kVehicleMass = 1350.0f;       // kg
constexpr float kVehicleDrag = 0.01f;         // 1/s
constexpr float kVehicleAngularDrag = 0.25f;  // 1/s

constexpr float kRpmToKmh = 2.0f * kPi * 60.0f / 1000.0f;  // (rev/min × m) → km/h

}  // namespace

Kavo_CarController::Kavo_CarController() = default;

// --- slots ------------------------------------------------------------------------------

template <typename T>
static T* FillSlot(Kavo_CarController& c, Ref<T>& slot) {
    if (!slot && !c.componentsTaken) slot = c.GetComponentInChildren<T>(true);
    return slot.get();
}

RigidBody* Kavo_CarController::Rigid() {
    if (!_rigid) _rigid = GetComponent<RigidBody>();
    return _rigid.get();
}
Kavo_Engine* Kavo_CarController::Engine() { return FillSlot(*this, _engine); }
Kavo_Clutch* Kavo_CarController::Clutch() { return FillSlot(*this, _clutch); }
Kavo_Gearbox* Kavo_CarController::Gearbox() { return FillSlot(*this, _gearbox); }
// The slots below are filled by their components when those are built; until then they
// hold what was set.
Kavo_Input* Kavo_CarController::Inputs() { return _inputs.get(); }
Kavo_Differential* Kavo_CarController::Differential() { return _differential.get(); }
Kavo_Axles* Kavo_CarController::AxleManager() { return _axles.get(); }
Kavo_AeroDynamics* Kavo_CarController::AeroDynamics() { return _aero.get(); }
Kavo_Audio* Kavo_CarController::Audio() { return _audio.get(); }
Kavo_Lights* Kavo_CarController::Lights() { return _lights.get(); }
Kavo_Stability* Kavo_CarController::Stability() { return _stability.get(); }
Kavo_Damage* Kavo_CarController::Damage() { return _damage.get(); }
Kavo_Particles* Kavo_CarController::Particles() { return _particles.get(); }
Kavo_OtherAddons* Kavo_CarController::OtherAddonsManager() { return _otherAddons.get(); }
const std::vector<Kavo_WheelCollider*>& Kavo_CarController::AllWheelColliders() { return _allWheelColliders; }
Kavo_Axle* Kavo_CarController::FrontAxle() { return _axleFront; }
Kavo_Axle* Kavo_CarController::RearAxle() { return _axleRear; }

void Kavo_CarController::SetEngine(Kavo_Engine* v) { _engine = v; }
void Kavo_CarController::SetClutch(Kavo_Clutch* v) { _clutch = v; }
void Kavo_CarController::SetGearbox(Kavo_Gearbox* v) { _gearbox = v; }

bool Kavo_CarController::IsGrounded() {
    // Needs the axle manager, which arrives with the chassis; without it never grounded.
    return false;
}

// --- life cycle -------------------------------------------------------------------------

void Kavo_CarController::Awake() {
    if (!GetComponent<RigidBody>()) {
        RigidBody* body = gameObject().AddComponent<RigidBody>();
        body->SetMass(kVehicleMass);
        body->drag = kVehicleDrag;
        body->angularDrag = kVehicleAngularDrag;
        body->interpolation = RigidbodyInterpolation::Interpolate;
    }
    ResetRunTimeValues();
}

void Kavo_CarController::ResetRunTimeValues() {
    differentialRatio = currentGearRatio = lastGearRatio = 1.0f;
    direction = 1;
    engineRPM = 0.0f;
    currentGear = 0;
    speed = wheelRPM2Speed = maximumSpeed = tractionWheelRPM2EngineRPM = targetWheelSpeedForCurrentGear = 0.0f;
    producedEngineTorque = producedGearboxTorque = producedDifferentialTorque = 0.0f;
    engineStarting = engineRunning = shiftingNow = reversingNow = false;
    steerAngle = 0.0f;
    fuelInput_V = throttleInput_V = brakeInput_V = handbrakeInput_V = steerInput_V = clutchInput_V = 0.0f;
    gearInput_V = nosInput_V = 0.0f;
    throttleInput_P = brakeInput_P = steerInput_P = handbrakeInput_P = clutchInput_P = nosInput_P = 0.0f;
    lowBeamLights = highBeamLights = indicatorsLeftLights = indicatorsRightLights = indicatorsAllLights = false;
}

void Kavo_CarController::OnEnable() {
    StartCoroutine(LookupWindow());
    // The registry listens for this announcement; make sure it exists to hear it.
    Kavo_SceneManager::Instance();
    Kavo_Events::Event_OnKavoSpawned(this);
    behaviorChanged_ = Kavo_SceneManager::OnBehaviorChanged().Subscribe([this] { CheckBehavior(); });
    CheckBehavior();
}

void Kavo_CarController::OnDisable() {
    Kavo_Events::Event_OnKavoDestroyed(this);
    behaviorChanged_.Unsubscribe();
}

Routine Kavo_CarController::LookupWindow() {
    componentsTaken = false;
    co_await WaitForSeconds{kLookupWindow};
    componentsTaken = true;
}

void Kavo_CarController::UpdateComponents() {
    if (gameObject().activeInHierarchy()) StartCoroutine(LookupWindow());
}

// --- engine switch ----------------------------------------------------------------------

void Kavo_CarController::StartEngine() { SetEngine(true); }
void Kavo_CarController::KillEngine() { SetEngine(false); }
void Kavo_CarController::SetEngine(bool state) {
    if (Kavo_Engine* engine = Engine()) engine->engineRunning = state;
}

void Kavo_CarController::OnWheelDeflated() {
    // Forwarded to the vehicle audio once it exists.
}

void Kavo_CarController::OnWheelInflated() {}

// --- per-frame mirror ---------------------------------------------------------------------

void Kavo_CarController::Update() {
    MirrorAxleLists();
    MirrorInputs();
    MirrorDrivetrain();
}

void Kavo_CarController::MirrorAxleLists() {
    poweredAxles.clear();
    brakedAxles.clear();
    steeredAxles.clear();
    handbrakedAxles.clear();
}

void Kavo_CarController::MirrorInputs() {
    fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = 0.0f;
    clutchInput_V = gearInput_V = nosInput_V = 0.0f;
    if (Kavo_Engine* engine = Engine()) fuelInput_V = engine->fuelInput;
    if (Kavo_Clutch* clutch = Clutch()) clutchInput_V = clutch->clutchInput;
    if (Kavo_Gearbox* gearbox = Gearbox()) gearInput_V = gearbox->gearInput;
}

void Kavo_CarController::MirrorDrivetrain() {
    if (Kavo_Engine* engine = Engine()) {
        engineStarting = engine->engineStarting;
        engineRunning = engine->engineRunning;
        engineRPM = engine->engineRPM;
        minEngineRPM = engine->minEngineRPM;
        maxEngineRPM = engine->maxEngineRPM;
    }
    if (Kavo_Gearbox* gearbox = Gearbox()) {
        currentGear = gearbox->currentGear;
        if (!gearbox->gearRatios.empty()) {
            const int index = std::clamp(currentGear, 0, static_cast<int>(gearbox->gearRatios.size()) - 1);
            currentGearRatio = gearbox->gearRatios[static_cast<std::size_t>(index)];
            lastGearRatio = gearbox->gearRatios.back();
        }
        direction = gearbox->reverseGearEngaged ? -1 : 1;
        shiftingNow = gearbox->shiftingNow;
        reversingNow = gearbox->reverseGearEngaged;
    }

    // Driven wheels: summed over the powered axles' wheels (the chassis fills these lists).
    float R = 0.0f;
    float r = 0.0f;
    const float count = std::clamp(2.0f * static_cast<float>(poweredAxles.size()), 1.0f, 40.0f);
    if (R > 0.1f) R /= count;
    if (r >= 0.1f) r /= count;

    if (RigidBody* body = Rigid()) {
        const Vector3 local = transform().InverseTransformDirection(body->velocity());
        speed = local.z * 3.6f;
    }
    wheelRPM2Speed = R * r * kRpmToKmh;
    tractionWheelRPM2EngineRPM = gearInput_V * (R * differentialRatio * currentGearRatio * (1.0f - clutchInput_V));
    targetWheelSpeedForCurrentGear = r * kRpmToKmh * (engineRPM / currentGearRatio / differentialRatio);
    maximumSpeed = r * 2.0f * kPi * (maxEngineRPM / lastGearRatio / differentialRatio * 60.0f / 1000.0f);
    if (Kavo_Engine* engine = Engine()) producedEngineTorque = engine->producedTorqueAsNM;
    if (Kavo_Gearbox* gearbox = Gearbox()) producedGearboxTorque = gearbox->producedTorqueAsNM;
}

// --- behaviour preset ---------------------------------------------------------------------

void Kavo_CarController::CheckBehavior() {
    if (ineffectiveBehavior) return;
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings || !settings->overrideBehavior || !settings->SelectedBehaviorType()) return;
    if (gameObject().activeInHierarchy()) StartCoroutine(ApplyBehaviorNextStep());
}

Routine Kavo_CarController::ApplyBehaviorNextStep() {
    co_await NextPhysicsStep{};
    ApplyBehavior();
}

void Kavo_CarController::ApplyBehavior() {
    Kavo_Settings* settings = Kavo_Settings::Instance();
    BehaviorType* p = settings ? settings->SelectedBehaviorType() : nullptr;
    if (!p) return;
    if (RigidBody* body = Rigid()) body->angularDrag = p->angularDrag;
    if (Kavo_Gearbox* gearbox = Gearbox()) {
        gearbox->shiftThreshold = p->gearShiftingThreshold;
        gearbox->shiftingTime =
            std::clamp(gearbox->shiftingTime, p->gearShiftingDelayMinimum, p->gearShiftingDelayMaximum);
    }
    // Stability aids, vehicle input, axles, wheels and differential take their part of the
    // preset once those components exist.
}

// --- collisions ----------------------------------------------------------------------------

void Kavo_CarController::OnCollisionEnter(const Collision& collision) {
    Kavo_Events::Event_OnKavoCollision(this, collision);
    // Damage, particles and audio receive the first contact once they exist.
}

void Kavo_CarController::OnCollisionStay(const Collision& collision) {
    Kavo_Events::Event_OnKavoCollision(this, collision);
}

void Kavo_CarController::OnCollisionExit(const Collision&) {}

KAVO_REGISTER_COMPONENT(Kavo_CarController) {
    KAVO_FIELD(canControl);
    KAVO_FIELD(ineffectiveBehavior);
}
