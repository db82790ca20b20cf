/*
 * Keeps the scene's registry up to date from announcement events and a per-frame check. Awake
 * subscribes to vehicles, camera and dashboard; RegisterPlayer then only stores the active
 * vehicle, and the next Update compares it with the last one seen and raises OnVehicleChanged.
 * Start launches a routine that copies the terrain data into flat records, which readers may use
 * once terrainsInitialized is true. The remaining methods act on the active or a given vehicle at
 * once.
 */
#include "vehicle/scene_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/events.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

float Terrains::Weight(int z, int x, int layer) const {
    const int layers = static_cast<int>(mNumTextures);
    // Indexes outside the map or the layer count weigh 0 instead of reading past the array.
    if (z < 0 || x < 0 || layer < 0 || z >= alphamapHeight || x >= alphamapWidth || layer >= layers)
        return 0.0f;
    // Layers vary fastest, then columns, then rows. With 4 layers and a width of 512, z 2, x 3 and
    // layer 1 give (2 × 512 + 3) × 4 + 1 = 4109.
    return mSplatmapData[(static_cast<std::size_t>(z) * alphamapWidth + x) * layers + layer];
}

Event<>& Kavo_SceneManager::OnBehaviorChanged() {
    // A function-local static is built on first use, so subscribers can attach before any registry
    // exists, and it outlasts each registry.
    static Event<> event;
    return event;
}

Event<>& Kavo_SceneManager::OnVehicleChanged() {
    static Event<> event;
    return event;
}

void Kavo_SceneManager::Awake() {
    // The camera takes the active vehicle itself when it is enabled and on OnVehicleChanged.
    cameraSpawned_ = Kavo_Events::OnKavoCameraSpawned().Subscribe(
        [this](Kavo_PlayerCamera* camera) { activePlayerCamera = camera; });
    spawned_ = Kavo_Events::OnKavoSpawned().Subscribe([this](Kavo_CarController* vehicle) {
        if (!vehicle) return;
        // A vehicle announced a second time is not listed twice, but it still becomes the player's
        // vehicle below when registerLastVehicleAsPlayer is on.
        if (std::find(allVehicles.begin(), allVehicles.end(), vehicle) == allVehicles.end()) {
            allVehicles.push_back(vehicle);
        }
        if (registerLastVehicleAsPlayer) RegisterPlayer(vehicle);
    });
    destroyed_ = Kavo_Events::OnKavoDestroyed().Subscribe(
        [this](Kavo_CarController* vehicle) { std::erase(allVehicles, vehicle); });
    uiSpawned_ = Kavo_Events::OnKavoUISpawned().Subscribe(
        [this](Kavo_PlayerCanvas* canvas) { activePlayerCanvas = canvas; });

    // The subscriptions are made before this point, so the registry still tracks vehicles when
    // there are no settings.
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings) return;
    if (settings->useTelemetry && !settings->KavoTelemetry.empty()) {
        if (auto telemetry = Prefab::Load(settings->KavoTelemetry))
            Instantiate(*telemetry, kVectorZero, kQuaternionIdentity);
    }
    if (settings->overrideFixedTimeStep) Time::fixedDeltaTime = settings->fixedTimeStep;
    if (settings->overrideFPS) Time::targetFrameRate = settings->maxFPS;
}

void Kavo_SceneManager::Start() { StartCoroutine(BuildTerrainTable()); }

void Kavo_SceneManager::OnDestroy() {
    // The handlers capture this registry's address, so they must be detached before its memory
    // goes.
    spawned_.Unsubscribe();
    destroyed_.Unsubscribe();
    cameraSpawned_.Unsubscribe();
    uiSpawned_.Unsubscribe();
}

void Kavo_SceneManager::Update() {
    Kavo_CarController* active = activePlayerVehicle.get();
    // Only the vehicle at this moment counts: going from A to B and back to A between two frames
    // raises nothing. An empty registry raises nothing either, but it is remembered below, so the
    // next vehicle counts as a change.
    if (active && active != lastActivePlayerVehicle.get()) OnVehicleChanged().Invoke();
    // Stores the vehicle compared above, not the current field, so if a listener registers another
    // vehicle during the event, the next frame still reports it.
    lastActivePlayerVehicle = active;
    if (Camera* main = Camera::main()) activeMainCamera = main;
    if (active && !canvasChecked_) {
        // Set before the attempt, so a canvas that cannot be made is not tried again every frame.
        canvasChecked_ = true;
        SpawnPlayerCanvas();
    }
}

// The driving canvas of the settings (KavoCanvas), made once, in the first frame that has a
// player vehicle, for a scene that brings no dashboard of its own. A program built without
// the dashboard (the vehicle's own tests) has no type to make it from and skips it, where
// loading the template would only fail.
void Kavo_SceneManager::SpawnPlayerCanvas() {
    if (activePlayerCanvas || scene().FindObjectOfType<Kavo_PlayerCanvas>(true)) return;
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings || settings->KavoCanvas.empty()) return;
    // The type is looked up by name, so this code needs no link to the dashboard.
    if (!TypeRegistry::Get().Find("Kavo_UIManager")) return;
    if (auto canvas = Prefab::Load(settings->KavoCanvas))
        Instantiate(*canvas, kVectorZero, kQuaternionIdentity);
}

// Runs over several steps: it collects the terrains after one physics step, waits another, checks
// them all and only then fills the table. With no terrains it ends early and terrainsInitialized
// stays false.
Routine Kavo_SceneManager::BuildTerrainTable() {
    co_await NextPhysicsStep{};
    allTerrains = scene().FindObjectsOfType<Terrain>();
    co_await NextPhysicsStep{};
    if (allTerrains.empty()) co_return;

    // Every terrain needs its data; each one without is reported (a frame apart) and the
    // table is then left unfinished, so the wheels do not use terrain surfaces.
    bool complete = true;
    for (Terrain* t : allTerrains) {
        if (!t || !t->terrainData) {
            Log::Error("Terrain data of the ", t ? t->name() : std::string("?"),
                       " is missing! Check the terrain data...");
            complete = false;
            co_await NextFrame{};
        }
    }
    if (!complete) co_return;

    // Sized once up front, with record i belonging to terrain i, so the reference taken in the
    // loop is not moved by growth.
    terrains.assign(allTerrains.size(), Terrains{});
    for (std::size_t i = 0; i < allTerrains.size(); ++i) {
        Terrain* t = allTerrains[i];
        Terrains& record = terrains[i];
        record.terrain = t;
        record.mTerrainData = t->terrainData;
        // A terrain without a collider component keeps an empty surface in its record.
        if (auto* collider = t->GetComponent<TerrainCollider>())
            record.terrainCollider = collider->sharedMaterial;
        record.alphamapWidth = t->terrainData->alphamapWidth;
        record.alphamapHeight = t->terrainData->alphamapHeight;
        record.mSplatmapData = t->terrainData->alphamaps;
        const int cells = record.alphamapWidth * record.alphamapHeight;
        // The layer count follows from the array size: 512 × 512 cells with 1,048,576 weights give
        // 4. A map without cells gets 0, which avoids the division by zero and makes Weight return
        // 0 for it.
        record.mNumTextures = cells == 0 ? 0.0f : static_cast<float>(record.mSplatmapData.size()) / cells;
    }
    // Set after the last record is filled, with no wait in between, so a reader that checks it
    // never meets a half-filled table.
    terrainsInitialized = true;
}

// The camera follows through OnVehicleChanged, raised by the next frame step.
void Kavo_SceneManager::RegisterPlayer(Kavo_CarController* vehicle) { activePlayerVehicle = vehicle; }

void Kavo_SceneManager::RegisterPlayer(Kavo_CarController* vehicle, bool isControllable) {
    // A null vehicle is still passed on and empties the registry, but the previous vehicle keeps
    // its canControl; DeRegisterPlayer is the call that takes control away.
    if (vehicle) vehicle->canControl = isControllable;
    RegisterPlayer(vehicle);
}

void Kavo_SceneManager::RegisterPlayer(Kavo_CarController* vehicle, bool isControllable, bool engineState) {
    if (vehicle) {
        vehicle->canControl = isControllable;
        vehicle->SetEngine(engineState);
    }
    RegisterPlayer(vehicle);
}

void Kavo_SceneManager::DeRegisterPlayer() {
    if (Kavo_CarController* vehicle = activePlayerVehicle.get()) vehicle->canControl = false;
    activePlayerVehicle = nullptr;
    // The camera let go of the vehicle: registering it again is a change for the camera even
    // before the next frame step has seen the registry empty.
    lastActivePlayerVehicle = nullptr;
    if (Kavo_PlayerCamera* camera = activePlayerCamera.get()) camera->RemoveTarget();
}

void Kavo_SceneManager::SetBehavior(int behaviorIndex) {
    // The settings are written before the event is raised, so listeners that read them find the
    // new index.
    if (Kavo_Settings* settings = Kavo_Settings::Instance()) {
        settings->overrideBehavior = true;
        settings->behaviorSelectedIndex = behaviorIndex;
    }
    OnBehaviorChanged().Invoke();
}

void Kavo_SceneManager::ChangeCamera() {
    if (Kavo_PlayerCamera* camera = activePlayerCamera.get()) camera->ChangeCamera();
}

void Kavo_SceneManager::Transport(const Vector3& position, const Quaternion& rotation) {
    // Without an active vehicle this passes null, which the overload below ignores.
    Transport(activePlayerVehicle.get(), position, rotation);
}

void Kavo_SceneManager::Transport(Kavo_CarController* vehicle, const Vector3& position,
                                  const Quaternion& rotation) {
    if (!vehicle) return;
    // A vehicle with a body is moved through the body, so that physics holds the new pose; the
    // transform is written directly only when there is none.
    if (RigidBody* body = vehicle->Rigid()) {
        body->SetVelocity(kVectorZero);
        body->SetAngularVelocity(kVectorZero);
        body->SetPosition(position);
        body->SetRotation(rotation);
    } else {
        vehicle->transform().SetPositionAndRotation(position, rotation);
    }
    for (const Ref<Kavo_WheelCollider>& wheel : vehicle->AllWheelColliders()) {
        // Empty wheel references and wheels without a physics collider are skipped.
        WheelCollider* physics = wheel ? wheel->WheelCollider() : nullptr;
        if (physics) physics->SetMotorTorque(0.0f);
    }
}

// Only these two flags are registered as fields; the vehicle list, handles and terrain table are
// filled at run time.
KAVO_REGISTER_COMPONENT(Kavo_SceneManager) {
    KAVO_FIELD(registerLastVehicleAsPlayer);
    KAVO_FIELD(disableUIWhenNoPlayerVehicle);
}
