#pragma once
// Kavo_SceneManager: the scene registry. It knows every enabled vehicle, the active player
// vehicle (what every game component drives through), the vehicle camera and the dashboard,
// and the table of terrain surfaces the tyre model reads. It is a scene singleton, created
// on first use of Instance().
//
// It makes the settings' telemetry window when it is created (with useTelemetry on), and the
// settings' driving canvas (KavoCanvas) in the first frame that has a player vehicle, unless
// the scene brings a dashboard of its own.

#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_material.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "vehicle/player_camera.h"
#include "vehicle/player_canvas.h"
#include "vehicle/singleton.h"

class Kavo_CarController;

// The surface record of one terrain (read by the wheels).
struct Terrains {
    platform::Ref<platform::Terrain> terrain;
    std::shared_ptr<platform::TerrainData> mTerrainData;
    std::shared_ptr<platform::PhysicsMaterial> terrainCollider;  ///< surface of its collider
    int alphamapWidth = 0;
    int alphamapHeight = 0;
    std::vector<float> mSplatmapData;  ///< layer weights [row z][column x][layer], flattened
    float mNumTextures = 0.0f;         ///< layer count
    float Weight(int z, int x, int layer) const;
};

class Kavo_SceneManager final : public Kavo_Singleton<Kavo_SceneManager> {
public:
    static constexpr const char* kSingletonName = "Kavo_SceneManager";

    platform::Ref<Kavo_CarController> activePlayerVehicle;
    platform::Ref<Kavo_PlayerCamera> activePlayerCamera;  ///< the vehicle camera, once announced
    platform::Ref<Kavo_PlayerCanvas> activePlayerCanvas;  ///< the dashboard UI, once announced
    platform::Ref<platform::Camera> activeMainCamera;     ///< the scene's main camera, refreshed every frame
    platform::Ref<Kavo_CarController> lastActivePlayerVehicle;
    bool registerLastVehicleAsPlayer = true;
    bool disableUIWhenNoPlayerVehicle = false;
    std::vector<Kavo_CarController*> allVehicles;  ///< enabled vehicles in order of announcement
    std::vector<platform::Terrain*> allTerrains;
    std::vector<Terrains> terrains;
    bool terrainsInitialized = false;

    // Raised by SetBehavior.
    static platform::Event<>& OnBehaviorChanged();
    // Raised in the registry's frame step after the active player vehicle changed (the camera
    // takes its target from it). A vehicle registered again after DeRegisterPlayer counts as
    // a change even within the same frame.
    static platform::Event<>& OnVehicleChanged();

    void RegisterPlayer(Kavo_CarController* vehicle);
    void RegisterPlayer(Kavo_CarController* vehicle, bool isControllable);
    void RegisterPlayer(Kavo_CarController* vehicle, bool isControllable, bool engineState);
    void DeRegisterPlayer();
    static void SetBehavior(int behaviorIndex);
    void ChangeCamera();
    // Stops the vehicle and puts it at the pose: velocities zero, wheels' motor torque zero.
    void Transport(const platform::Vector3& position, const platform::Quaternion& rotation);
    void Transport(Kavo_CarController* vehicle, const platform::Vector3& position,
                   const platform::Quaternion& rotation);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine BuildTerrainTable();
    void SpawnPlayerCanvas();
    platform::Subscription spawned_, destroyed_, cameraSpawned_, uiSpawned_;
    bool canvasChecked_ = false;  ///< the first frame with a player vehicle has looked for a canvas
};

// The kit's version string.
struct Kavo_Version {
    static constexpr const char* version = "V1.26";
};
