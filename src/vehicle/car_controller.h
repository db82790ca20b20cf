#pragma once
// Kavo_CarController: the vehicle's hub. It finds and caches the vehicle's components,
// mirrors their state once per rendered frame into the flat record below (what the game,
// the dashboard and the camera read), dispatches collisions and applies the selected
// behaviour preset. It does not simulate: the drivetrain and chassis components do, each
// in its own physics step.
//
// Every other vehicle component sits on a child object and is optional; each slot is
// filled on first read during a short look-up window after enabling (0.04 s), and the parts
// (vehicle_part.h) also write themselves into their slot when enabled.
//
// The driver's inputs come in by a push, never by a search: the vehicle input component
// (src/input) hands them over with SetPlayerInputs once per frame before the physics steps,
// and the controller hands them straight on to its axles, its engine and its clutch. It
// knows nothing of where they came from; whatever else the input needs of the vehicle (the
// behaviour preset) it takes from the controller's state and the registry's events.

#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/player_inputs.h"

class Kavo_Engine;
class Kavo_Clutch;
class Kavo_Gearbox;
class Kavo_Differential;
class Kavo_Axles;
class Kavo_Axle;
class Kavo_AeroDynamics;
class Kavo_VehicleAudio;
class Kavo_VehicleLights;
class Kavo_Stability;
class Kavo_Damage;
class Kavo_Particles;
class Kavo_OtherAddons;
class Kavo_WheelCollider;
struct BehaviorType;

class Kavo_CarController final : public platform::Behaviour {
public:
    Kavo_CarController();

    // Component slots (properties). Reading fills an empty slot while the look-up window is
    // open; the setters store the given reference. Slots of components that are not part of
    // the build yet read as empty.
    platform::RigidBody* Rigid();
    Kavo_Engine* Engine();
    Kavo_Clutch* Clutch();
    Kavo_Gearbox* Gearbox();
    Kavo_Differential* Differential();
    Kavo_Axles* AxleManager();
    Kavo_AeroDynamics* AeroDynamics();
    Kavo_VehicleAudio* Audio();  ///< the sound (Kavo_Audio), as the vehicle knows it
    ///< the light manager (Kavo_Lights), as the vehicle knows it; a filled slot is read inline,
    ///< as every lamp asks each frame
    Kavo_VehicleLights* Lights() {
        if (Kavo_VehicleLights* filled = _lights.get()) return filled;
        return FillLights();
    }
    Kavo_Stability* Stability();
    Kavo_Damage* Damage();
    Kavo_Particles* Particles();
    Kavo_OtherAddons* OtherAddonsManager();
    // Every wheel on the vehicle, inactive ones included; searched for again while empty.
    const std::vector<platform::Ref<Kavo_WheelCollider>>& AllWheelColliders();
    Kavo_Axle*
    FrontAxle();            ///< the axle whose left wheel is furthest forward; none with fewer than two axles
    Kavo_Axle* RearAxle();  ///< the axle whose left wheel is furthest back; none with fewer than two axles
    // FrontAxle and RearAxle at once, from one look at each axle.
    void EndAxles(Kavo_Axle*& front, Kavo_Axle*& rear);

    void SetRigid(platform::RigidBody* v) { _rigid = v; }
    void SetStability(Kavo_Stability* v);
    void SetAeroDynamics(Kavo_AeroDynamics* v);
    void SetEngine(Kavo_Engine* v);
    void SetClutch(Kavo_Clutch* v);
    void SetGearbox(Kavo_Gearbox* v);
    void SetDifferential(Kavo_Differential* v);
    void SetAxleManager(Kavo_Axles* v);
    void SetLights(Kavo_VehicleLights* v);
    void SetAudio(Kavo_VehicleAudio* v);
    void SetAllWheelColliders(std::vector<platform::Ref<Kavo_WheelCollider>> v) {
        _allWheelColliders = std::move(v);
    }
    // The slot a part takes when it is enabled (Kavo_VehiclePart), by the part's type.
    void RegisterPart(Kavo_Engine* part) { SetEngine(part); }
    void RegisterPart(Kavo_Clutch* part) { SetClutch(part); }
    void RegisterPart(Kavo_Gearbox* part) { SetGearbox(part); }
    void RegisterPart(Kavo_Differential* part) { SetDifferential(part); }
    void RegisterPart(Kavo_Axles* part) { SetAxleManager(part); }
    void RegisterPart(Kavo_Stability* part) { SetStability(part); }
    void RegisterPart(Kavo_AeroDynamics* part) { SetAeroDynamics(part); }
    void RegisterPart(Kavo_VehicleLights* part) { SetLights(part); }
    void RegisterPart(Kavo_VehicleAudio* part) { SetAudio(part); }

    // Configuration and look-up state.
    bool canControl = true;            ///< player input drives this vehicle
    bool ineffectiveBehavior = false;  ///< never take a behaviour preset
    bool componentsTaken = false;      ///< the look-up window has closed

    // Mirrored state, refreshed every rendered frame.
    float engineRPM = 0.0f;        ///< RPM
    float minEngineRPM = 800.0f;   ///< RPM
    float maxEngineRPM = 8000.0f;  ///< RPM
    int currentGear = 0;           ///< 0 is first forward gear; reverse is `direction`
    float currentGearRatio = 1.0f;
    float lastGearRatio = 1.0f;
    float differentialRatio = 1.0f;
    float speed = 0.0f;                           ///< km/h along the body's forward axis, negative backwards
    float wheelRPM2Speed = 0.0f;                  ///< km/h implied by the driven wheels
    float maximumSpeed = 0.0f;                    ///< km/h at maxEngineRPM in the highest gear
    float tractionWheelRPM2EngineRPM = 0.0f;      ///< RPM the driven wheels impose on the engine
    float targetWheelSpeedForCurrentGear = 0.0f;  ///< km/h the engine speed gives in this gear
    float producedEngineTorque = 0.0f;            ///< N·m
    float producedGearboxTorque = 0.0f;           ///< N·m
    float producedDifferentialTorque = 0.0f;      ///< N·m
    // Axles by role, in the axle manager's order.
    std::vector<platform::Ref<Kavo_Axle>> poweredAxles, brakedAxles, steeredAxles, handbrakedAxles;
    int direction = 1;  ///< −1 in reverse gear, else 1
    bool engineStarting = false;
    bool engineRunning = false;
    bool shiftingNow = false;
    bool reversingNow = false;
    float steerAngle = 0.0f;                                                     ///< degrees, front axle
    float fuelInput_V = 0.0f;                                                    ///< [0, 1]
    float throttleInput_V = 0.0f, brakeInput_V = 0.0f, handbrakeInput_V = 0.0f;  ///< [0, 1]
    float steerInput_V = 0.0f;                                                   ///< [−1, 1], negative left
    float clutchInput_V = 0.0f;  ///< [0, 1], 1 fully disengaged
    float gearInput_V = 1.0f;    ///< [0, 1], 0 in neutral
    float nosInput_V = 0.0f;     ///< 0 or 1
    // The player's inputs as the vehicle input component last handed them over (steer −1
    // left … +1 right); unchanged without one.
    float throttleInput_P = 0.0f, brakeInput_P = 0.0f, steerInput_P = 0.0f, handbrakeInput_P = 0.0f,
          clutchInput_P = 0.0f, nosInput_P = 0.0f;
    bool lowBeamLights = false, highBeamLights = false, indicatorsLeftLights = false,
         indicatorsRightLights = false, indicatorsAllLights = false;

    float physicalSpeed() const { return speed; }
    // Some axle of the axle manager has a wheel on the ground.
    bool IsGrounded();

    // Engine switch without the cranking delay; nothing happens without an engine.
    void StartEngine();
    void KillEngine();
    void SetEngine(bool state);
    void SetCanControl(bool state) { canControl = state; }
    // Opens the component look-up window again.
    void UpdateComponents();
    // Called by a wheel that went flat / was reinflated; the sound plays its hiss.
    void OnWheelDeflated();
    void OnWheelInflated();

    // Takes the player's inputs into the `…_P` fields and hands throttle, brake, steering and
    // handbrake on to every axle at once, and the throttle and the clutch pedal to the engine
    // and the clutch (Kavo_Engine/Kavo_Clutch::TakePlayerInputs). The per-frame mirror and
    // the parts' own Update hand them on again, so a direct write to the fields reaches the
    // axles and the drivetrain by the next physics step.
    void SetPlayerInputs(const Kavo_PlayerInputs& inputs);

    // Applies the selected behaviour preset one physics step from now (when one is in force).
    void CheckBehavior();
    // The preset this vehicle takes now: none when it ignores presets, when no preset is in
    // force or when the selected one does not exist.
    BehaviorType* BehaviorInForce() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionStay(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;

private:
    platform::Routine LookupWindow();
    platform::Routine ApplyBehaviorNextStep();
    void ApplyBehavior();
    void ApplyBehaviorToAxles(const BehaviorType& p);
    Kavo_Axle* EndAxle(float sign);
    void MirrorAxleLists();
    void HandInputsToAxles();
    void HandInputsToDrivetrain();
    void MirrorInputs();
    void MirrorDrivetrain();
    void ResetRunTimeValues();

    platform::Ref<platform::RigidBody> _rigid;
    platform::Ref<Kavo_Engine> _engine;
    platform::Ref<Kavo_Clutch> _clutch;
    platform::Ref<Kavo_Gearbox> _gearbox;
    platform::Ref<Kavo_Differential> _differential;
    platform::Ref<Kavo_Axles> _axles;
    platform::Ref<Kavo_AeroDynamics> _aero;
    platform::Ref<Kavo_VehicleAudio> _audio;
    platform::Ref<Kavo_VehicleLights> _lights;
    Kavo_VehicleLights* FillLights();
    platform::Ref<Kavo_Stability> _stability;
    platform::Ref<Kavo_Damage> _damage;
    platform::Ref<Kavo_Particles> _particles;
    platform::Ref<Kavo_OtherAddons> _otherAddons;
    std::vector<platform::Ref<Kavo_WheelCollider>> _allWheelColliders;
    Kavo_Axle* _axleFront = nullptr;
    Kavo_Axle* _axleRear = nullptr;
    platform::Subscription behaviorChanged_;
};
