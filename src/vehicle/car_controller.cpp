#include "vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/aero_dynamics.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/clutch.h"
#include "vehicle/differential.h"
#include "vehicle/engine.h"
#include "vehicle/events.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/stability.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_lights.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

// How long after enabling empty slots may still be filled by a search (s).
constexpr float kLookupWindow = 0.04f;

// Rigid-body set-up of a vehicle whose controller is added to an object without a body.
constexpr float kVehicleMass = 1350.0f;       // kg
constexpr float kVehicleDrag = 0.01f;         // 1/s
constexpr float kVehicleAngularDrag = 0.25f;  // 1/s

constexpr float kRpmToKmh = 2.0f * kPi * 60.0f / 1000.0f;  // (rev/min × m) → km/h

// Means over an axle list divide by its length within these bounds.
constexpr float kMinAxleCount = 1.0f;
constexpr float kMaxAxleCount = 20.0f;
// The driven-wheel sums divide by twice the powered axles within these bounds.
constexpr float kMinWheelCount = 1.0f;
constexpr float kMaxWheelCount = 40.0f;

// Sum of `input` over the axles divided by their count (clamped); 0 for none.
template <typename Input>
float AxleMean(const std::vector<Ref<Kavo_Axle>>& axles, Input input) {
    if (axles.empty()) return 0.0f;
    float sum = 0.0f;
    for (const Ref<Kavo_Axle>& axle : axles) {
        if (const Kavo_Axle* a = axle.get()) sum += input(*a);
    }
    return sum / Clamp(static_cast<float>(axles.size()), kMinAxleCount, kMaxAxleCount);
}

// a / b, or 0 when b is 0 (a ratio of 0 couples nothing, so there is no speed to report).
float DivideOrZero(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

}  // namespace

Kavo_CarController::Kavo_CarController() = default;

// --- slots ------------------------------------------------------------------------------

template <typename T>
static T* FillSlot(Kavo_CarController& c, Ref<T>& slot) {
    if (T* filled = slot.get()) return filled;
    if (!c.componentsTaken) slot = c.GetComponentInChildren<T>(true);
    return slot.get();
}

RigidBody* Kavo_CarController::Rigid() {
    if (RigidBody* body = _rigid.get()) return body;
    _rigid = GetComponent<RigidBody>();
    return _rigid.get();
}
Kavo_Engine* Kavo_CarController::Engine() { return FillSlot(*this, _engine); }
Kavo_Clutch* Kavo_CarController::Clutch() { return FillSlot(*this, _clutch); }
Kavo_Gearbox* Kavo_CarController::Gearbox() { return FillSlot(*this, _gearbox); }
Kavo_Differential* Kavo_CarController::Differential() { return FillSlot(*this, _differential); }
Kavo_Axles* Kavo_CarController::AxleManager() { return FillSlot(*this, _axles); }
// The slots below are filled by their components when those are built; until then they
// hold what was set.
Kavo_AeroDynamics* Kavo_CarController::AeroDynamics() { return FillSlot(*this, _aero); }
Kavo_VehicleAudio* Kavo_CarController::Audio() { return FillSlot(*this, _audio); }
void Kavo_CarController::SetAudio(Kavo_VehicleAudio* v) { _audio = v; }
Kavo_VehicleLights* Kavo_CarController::FillLights() { return FillSlot(*this, _lights); }
void Kavo_CarController::SetLights(Kavo_VehicleLights* v) { _lights = v; }
Kavo_Stability* Kavo_CarController::Stability() { return FillSlot(*this, _stability); }
void Kavo_CarController::SetStability(Kavo_Stability* v) { _stability = v; }
void Kavo_CarController::SetAeroDynamics(Kavo_AeroDynamics* v) { _aero = v; }
Kavo_Damage* Kavo_CarController::Damage() { return _damage.get(); }
Kavo_Particles* Kavo_CarController::Particles() { return _particles.get(); }
Kavo_OtherAddons* Kavo_CarController::OtherAddonsManager() { return _otherAddons.get(); }
const std::vector<Ref<Kavo_WheelCollider>>& Kavo_CarController::AllWheelColliders() {
    if (_allWheelColliders.empty()) {
        for (Kavo_WheelCollider* wheel : GetComponentsInChildren<Kavo_WheelCollider>(true)) {
            _allWheelColliders.emplace_back(wheel);
        }
    }
    return _allWheelColliders;
}

// Front is the axle whose left wheel lies furthest forward in the vehicle (sign +1), rear
// the one furthest back (sign −1); on a tie the later axle in the manager's order wins.
// None with fewer than two axles.
Kavo_Axle* Kavo_CarController::EndAxle(float sign) {
    Kavo_Axles* manager = AxleManager();
    if (!manager) return nullptr;
    const std::vector<Kavo_Axle*>& axles = manager->Axles();
    if (axles.size() < 2) return nullptr;
    Kavo_Axle* found = nullptr;
    float best = -kInfinity;
    for (Kavo_Axle* axle : axles) {
        Kavo_WheelCollider* left = axle->leftWheelCollider.get();
        if (!left) continue;
        const float along = sign * left->PositionInVehicle().z;
        if (along >= best) {
            best = along;
            found = axle;
        }
    }
    return found;
}

Kavo_Axle* Kavo_CarController::FrontAxle() { return _axleFront = EndAxle(1.0f); }

void Kavo_CarController::EndAxles(Kavo_Axle*& front, Kavo_Axle*& rear) {
    front = rear = nullptr;
    Kavo_Axles* manager = AxleManager();
    const std::vector<Kavo_Axle*>* axles = manager ? &manager->Axles() : nullptr;
    if (axles && axles->size() >= 2) {
        float ahead = -kInfinity, behind = -kInfinity;
        for (Kavo_Axle* axle : *axles) {
            Kavo_WheelCollider* left = axle->leftWheelCollider.get();
            if (!left) continue;
            const float z = left->PositionInVehicle().z;
            if (1.0f * z >= ahead) {
                ahead = 1.0f * z;
                front = axle;
            }
            if (-1.0f * z >= behind) {
                behind = -1.0f * z;
                rear = axle;
            }
        }
    }
    _axleFront = front;
    _axleRear = rear;
}
Kavo_Axle* Kavo_CarController::RearAxle() { return _axleRear = EndAxle(-1.0f); }

void Kavo_CarController::SetEngine(Kavo_Engine* v) { _engine = v; }
void Kavo_CarController::SetClutch(Kavo_Clutch* v) { _clutch = v; }
void Kavo_CarController::SetGearbox(Kavo_Gearbox* v) { _gearbox = v; }
void Kavo_CarController::SetDifferential(Kavo_Differential* v) { _differential = v; }
void Kavo_CarController::SetAxleManager(Kavo_Axles* v) { _axles = v; }

bool Kavo_CarController::IsGrounded() {
    Kavo_Axles* manager = AxleManager();
    if (!manager) return false;
    const std::vector<Kavo_Axle*>& axles = manager->Axles();
    return std::any_of(axles.begin(), axles.end(), [](const Kavo_Axle* axle) { return axle->isGrounded; });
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
    speed = wheelRPM2Speed = maximumSpeed = tractionWheelRPM2EngineRPM = targetWheelSpeedForCurrentGear =
        0.0f;
    producedEngineTorque = producedGearboxTorque = producedDifferentialTorque = 0.0f;
    engineStarting = engineRunning = shiftingNow = reversingNow = false;
    steerAngle = 0.0f;
    fuelInput_V = throttleInput_V = brakeInput_V = handbrakeInput_V = steerInput_V = clutchInput_V = 0.0f;
    gearInput_V = nosInput_V = 0.0f;
    throttleInput_P = brakeInput_P = steerInput_P = handbrakeInput_P = clutchInput_P = nosInput_P = 0.0f;
    lowBeamLights = highBeamLights = indicatorsLeftLights = indicatorsRightLights = indicatorsAllLights =
        false;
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
    if (Kavo_VehicleAudio* audio = Audio(); audio && audio->isActiveAndEnabled()) audio->DeflateWheel();
}

void Kavo_CarController::OnWheelInflated() {
    if (Kavo_VehicleAudio* audio = Audio(); audio && audio->isActiveAndEnabled()) audio->InflateWheel();
}

// --- per-frame mirror ---------------------------------------------------------------------

void Kavo_CarController::SetPlayerInputs(const Kavo_PlayerInputs& inputs) {
    throttleInput_P = inputs.throttleInput;
    brakeInput_P = inputs.brakeInput;
    steerInput_P = inputs.steerInput;
    handbrakeInput_P = inputs.handbrakeInput;
    clutchInput_P = inputs.clutchInput;
    nosInput_P = inputs.nosInput;
    HandInputsToAxles();
    HandInputsToDrivetrain();
}

// The engine takes the throttle into its fuel input and a manual clutch its pedal, so the
// frame's first physics step already makes and passes the torque the driver asked for. The
// gearbox reads no driver input per frame: shifts come as commands.
void Kavo_CarController::HandInputsToDrivetrain() {
    if (Kavo_Engine* engine = Engine()) engine->TakePlayerInputs(*this);
    if (Kavo_Clutch* clutch = Clutch()) clutch->TakePlayerInputs(*this);
}

void Kavo_CarController::HandInputsToAxles() {
    Kavo_Axles* manager = AxleManager();
    if (!manager) return;
    for (Kavo_Axle* axle : manager->Axles()) {
        axle->throttleInput = throttleInput_P;
        axle->steerInput = steerInput_P;
        axle->brakeInput = brakeInput_P;
        axle->handbrakeInput = handbrakeInput_P;
    }
}

void Kavo_CarController::Update() {
    MirrorAxleLists();
    HandInputsToAxles();
    MirrorInputs();
    MirrorDrivetrain();
}

void Kavo_CarController::MirrorAxleLists() {
    Kavo_Axles* manager = AxleManager();
    if (!manager) {
        poweredAxles.clear();
        brakedAxles.clear();
        steeredAxles.clear();
        handbrakedAxles.clear();
        return;
    }
    const std::vector<Kavo_Axle*>& axles = manager->Axles();
    // Rewritten in place: an entry that already holds its axle is left alone, so a frame in
    // which nothing changed takes and drops no references.
    auto collect = [&axles](std::vector<Ref<Kavo_Axle>>& list, bool Kavo_Axle::*role) {
        std::size_t n = 0;
        for (Kavo_Axle* axle : axles) {
            if (!(axle->*role)) continue;
            if (n == list.size()) {
                list.emplace_back(axle);
            } else if (list[n].get() != axle) {
                list[n] = axle;
            }
            ++n;
        }
        list.resize(n);
    };
    collect(poweredAxles, &Kavo_Axle::isPower);
    collect(brakedAxles, &Kavo_Axle::isBrake);
    collect(steeredAxles, &Kavo_Axle::isSteer);
    collect(handbrakedAxles, &Kavo_Axle::isHandbrake);
}

// The player's `…_P` fields are not copied here: the input component pushes them
// (SetPlayerInputs) before the frame's physics steps.
void Kavo_CarController::MirrorInputs() {
    fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = 0.0f;
    clutchInput_V = gearInput_V = nosInput_V = 0.0f;
    if (Kavo_Engine* engine = Engine()) fuelInput_V = engine->fuelInput;
    throttleInput_V = AxleMean(poweredAxles, [](const Kavo_Axle& a) { return a.throttleInput; });
    brakeInput_V = AxleMean(brakedAxles, [](const Kavo_Axle& a) { return a.brakeInput; });
    steerInput_V = AxleMean(steeredAxles, [](const Kavo_Axle& a) { return a.steerInput; });
    handbrakeInput_V = AxleMean(handbrakedAxles, [](const Kavo_Axle& a) { return a.handbrakeInput; });
    if (Kavo_Clutch* clutch = Clutch()) clutchInput_V = clutch->clutchInput;
    if (Kavo_Gearbox* gearbox = Gearbox()) gearInput_V = gearbox->gearInput;
    // The nitrous unit's nosInUse is copied here once the add-on manager exists.
    if (Kavo_VehicleLights* lights = Lights()) {
        lowBeamLights = lights->lowBeamHeadlights;
        highBeamLights = lights->highBeamHeadlights;
        indicatorsLeftLights = lights->indicatorsLeft;
        indicatorsRightLights = lights->indicatorsRight;
        indicatorsAllLights = lights->indicatorsAll;
    }
    if (Kavo_Axle* front = FrontAxle()) steerAngle = front->steerAngle;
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

    if (Kavo_Differential* differential = Differential()) differentialRatio = differential->finalDriveRatio;

    // Driven wheels: |RPM| and radius summed over the powered axles' wheels, then averaged
    // over two wheels per axle. A standing wheel set (R ≤ 0.1) is left unaveraged.
    float R = 0.0f;
    float r = 0.0f;
    auto add = [&R, &r](Kavo_WheelCollider* wheel) {
        const WheelCollider* physics = wheel ? wheel->WheelCollider() : nullptr;
        if (!physics || !physics->enabled) return;
        R += std::abs(physics->rpm());
        r += physics->radius;
    };
    for (const Ref<Kavo_Axle>& axle : poweredAxles) {
        if (const Kavo_Axle* a = axle.get()) {
            add(a->leftWheelCollider.get());
            add(a->rightWheelCollider.get());
        }
    }
    const float count = Clamp(2.0f * static_cast<float>(poweredAxles.size()), kMinWheelCount, kMaxWheelCount);
    if (R > 0.1f) R /= count;
    if (r >= 0.1f) r /= count;

    if (RigidBody* body = Rigid()) {
        const Vector3 local = transform().InverseTransformDirection(body->velocity());
        speed = local.z * 3.6f;
    }
    wheelRPM2Speed = R * r * kRpmToKmh;
    tractionWheelRPM2EngineRPM =
        gearInput_V * (R * differentialRatio * currentGearRatio * (1.0f - clutchInput_V));
    targetWheelSpeedForCurrentGear =
        r * kRpmToKmh * DivideOrZero(engineRPM, currentGearRatio * differentialRatio);
    maximumSpeed =
        r * 2.0f * kPi * (DivideOrZero(maxEngineRPM, lastGearRatio * differentialRatio) * 60.0f / 1000.0f);
    if (Kavo_Engine* engine = Engine()) producedEngineTorque = engine->producedTorqueAsNM;
    if (Kavo_Gearbox* gearbox = Gearbox()) producedGearboxTorque = gearbox->producedTorqueAsNM;
    if (Kavo_Differential* differential = Differential()) {
        producedDifferentialTorque = differential->producedTorqueAsNM;
    }
}

// --- behaviour preset ---------------------------------------------------------------------

BehaviorType* Kavo_CarController::BehaviorInForce() const {
    if (ineffectiveBehavior) return nullptr;
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings || !settings->overrideBehavior) return nullptr;
    return settings->SelectedBehaviorType();
}

void Kavo_CarController::CheckBehavior() {
    if (BehaviorInForce() && gameObject().activeInHierarchy()) StartCoroutine(ApplyBehaviorNextStep());
}

Routine Kavo_CarController::ApplyBehaviorNextStep() {
    co_await NextPhysicsStep{};
    ApplyBehavior();
}

// The vehicle input takes the preset's steering values itself (it listens to the same
// change), so this touches only the vehicle's own parts.
void Kavo_CarController::ApplyBehavior() {
    Kavo_Settings* settings = Kavo_Settings::Instance();
    BehaviorType* p = settings ? settings->SelectedBehaviorType() : nullptr;
    if (!p) return;
    if (RigidBody* body = Rigid()) body->angularDrag = p->angularDrag;
    if (Kavo_Stability* s = Stability()) {
        s->ABS = p->ABS;
        s->ESP = p->ESP;
        s->TCS = p->TCS;
        s->steeringHelper = p->steeringHelper;
        s->tractionHelper = p->tractionHelper;
        s->angularDragHelper = p->angularDragHelper;
        s->turnHelper = p->turnHelper;
        s->steerHelperStrength =
            Clamp(s->steerHelperStrength, p->steeringHelperStrengthMinimum, p->steeringHelperStrengthMaximum);
        s->tractionHelperStrength = Clamp(s->tractionHelperStrength, p->tractionHelperStrengthMinimum,
                                          p->tractionHelperStrengthMaximum);
        s->angularDragHelperStrength =
            Clamp(s->angularDragHelperStrength, p->angularDragHelperMinimum, p->angularDragHelperMaximum);
        s->turnHelperStrength =
            Clamp(s->turnHelperStrength, p->turnHelperStrengthMinimum, p->turnHelperStrengthMaximum);
    }
    ApplyBehaviorToAxles(*p);
    if (Kavo_Gearbox* gearbox = Gearbox()) {
        gearbox->shiftThreshold = p->gearShiftingThreshold;
        gearbox->shiftingTime =
            Clamp(gearbox->shiftingTime, p->gearShiftingDelayMinimum, p->gearShiftingDelayMaximum);
    }
    if (Kavo_Differential* differential = Differential())
        differential->differentialType = p->differentialType;
}

// Only a vehicle with more than one axle takes the preset's axle and tyre values: front
// wheels (z > 0 in the vehicle) the front curves, all others the rear curves.
void Kavo_CarController::ApplyBehaviorToAxles(const BehaviorType& p) {
    Kavo_Axles* manager = AxleManager();
    if (!manager) return;
    const std::vector<Kavo_Axle*>& axles = manager->Axles();
    if (axles.size() <= 1) return;
    for (Kavo_Axle* axle : axles) {
        axle->antirollForce = std::max(axle->antirollForce, p.antiRollMinimum);
        axle->steerSpeed = Clamp(axle->steerSpeed, p.steeringSpeedMinimum, p.steeringSpeedMaximum);
        for (Kavo_WheelCollider* wheel : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            if (!wheel) continue;
            wheel->driftMode = p.driftMode;
            if (wheel->PositionInVehicle().z > 0.0f) {
                wheel->SetFrictionCurvesForward(p.forwardExtremumSlip_F, p.forwardExtremumValue_F,
                                                p.forwardAsymptoteSlip_F, p.forwardAsymptoteValue_F);
                wheel->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_F, p.sidewaysExtremumValue_F,
                                                 p.sidewaysAsymptoteSlip_F, p.sidewaysAsymptoteValue_F);
            } else {
                wheel->SetFrictionCurvesForward(p.forwardExtremumSlip_R, p.forwardExtremumValue_R,
                                                p.forwardAsymptoteSlip_R, p.forwardAsymptoteValue_R);
                wheel->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_R, p.sidewaysExtremumValue_R,
                                                 p.sidewaysAsymptoteSlip_R, p.sidewaysAsymptoteValue_R);
            }
        }
    }
}

// --- collisions ----------------------------------------------------------------------------

void Kavo_CarController::OnCollisionEnter(const Collision& collision) {
    Kavo_Events::Event_OnKavoCollision(this, collision);
    // Damage and particles take the first contact before the sound once they exist. The stay
    // of the same contact does not reach the sound: one crash sound per collision.
    if (Kavo_VehicleAudio* audio = Audio(); audio && audio->isActiveAndEnabled())
        audio->OnCollision(collision);
}

void Kavo_CarController::OnCollisionStay(const Collision& collision) {
    Kavo_Events::Event_OnKavoCollision(this, collision);
}

void Kavo_CarController::OnCollisionExit(const Collision&) {}

KAVO_REGISTER_COMPONENT(Kavo_CarController) {
    KAVO_FIELD(canControl);
    KAVO_FIELD(ineffectiveBehavior);
}
