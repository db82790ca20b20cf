/*
 * Builds a drivable world in a fixed order: scene, frame loop, one zero-length tick, spawn point,
 * car, optional cockpit, sun, night look, camera. The tick comes early because it wakes the
 * scene's objects, and the spawn search must see what they generate; the camera comes late because
 * it needs the car. A step that fails leaves its reason in `error` and the result is null.
 * DriverRoute later reads the finished world to give a robot driver its points.
 */
#include "app/game_world.h"

#include <filesystem>
#include <optional>

#include "app/assets_folder.h"
#include "app/cockpit_mode.h"
#include "app/find_object.h"
#include "app/player_car.h"
#include "app/scene_file.h"
#include "input/camera.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/math/rotation.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "world/night_look.h"
#include "world/world_map.h"

namespace app {

using namespace platform;

namespace {

constexpr const char* kMap = "main";
constexpr const char* kFallbackScene = "proving_ground";
constexpr const char* kDefaultZone = "highway";
constexpr const char* kCameraRig = "kavo_camera";

bool SceneExists(const std::string& name) {
    const std::filesystem::path file = AssetPaths::Resolve("scenes", name, ".json");
    return !file.empty() && std::filesystem::exists(file);
}

}  // namespace

// One directional light of any strength counts as a sun, and then the scene is left as it is.
void EnsureSun(Scene& scene) {
    for (Light* light : scene.FindObjectsOfType<Light>()) {
        if (light->type == LightType::Directional) return;
    }
    SceneObject* sun = scene.CreateObject("Sun");
    sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    light->color = {1.0f, 0.96f, 0.88f, 1.0f};
}

Kavo_Camera* AttachVehicleCamera(const Kavo_CarController& car, std::optional<int> mode) {
    auto prefab = Prefab::Load(kCameraRig);
    SceneObject* rig =
        prefab ? Instantiate(*prefab, car.transform().position(), kQuaternionIdentity) : nullptr;
    Kavo_Camera* camera = rig ? rig->GetComponent<Kavo_Camera>() : nullptr;
    if (!camera) return nullptr;
    if (mode) {
        const auto m = static_cast<CameraMode>(*mode);
        // The flag goes on before the switch, so the top view is already enabled when ChangeCamera
        // runs.
        if (m == CameraMode::TOP) camera->useTopCameraMode = true;
        camera->ChangeCamera(m);
    }
    return camera;
}

std::string VehicleCameraMissing() {
    return std::string("the vehicle camera '") + kCameraRig + "' could not be made";
}

// The loop was built on a reference to the scene, so it goes first. The car and camera are plain
// pointers that are not deleted here.
GameWorld::~GameWorld() {
    loop.reset();
    scene.reset();
}

std::unique_ptr<GameWorld> BuildGameWorld(const Options& options, std::string& error) {
    if (!AssetsFolderFound(error)) return nullptr;
    auto world = std::make_unique<GameWorld>();
    world->sceneName = !options.scene.empty() ? options.scene : (SceneExists(kMap) ? kMap : kFallbackScene);
    if (options.scene.empty() && world->sceneName != kMap) {
        // Not asked for by name, so not fatal; but the player should know it is not the map.
        Log::Warning("the map scene '", kMap, "' is missing (",
                     AssetPaths::Resolve("scenes", kMap, ".json").string(), "); driving '", kFallbackScene,
                     "' instead");
    }
    world->scene = std::make_unique<Scene>();
    world->loop = std::make_unique<FrameLoop>(*world->scene);
    const LoadResult loaded = LoadSceneByName(*world->scene, world->sceneName);
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    world->loop->Tick(0.0f);  // generated content is built when the scene's objects wake

    // The spawn point: the zone asked for, else the default zone, else the test tracks' start.
    world->zone = options.zone.empty() ? kDefaultZone : options.zone;
    SceneObject* spawn = FindInScene(*world->scene, world->zone);
    if (!spawn && !options.zone.empty()) {
        error = "the scene '" + world->sceneName + "' has no zone '" + options.zone + "'";
        return nullptr;
    }
    if (!spawn) {
        spawn = FindInScene(*world->scene, "start");
        // `zone` records where the car really starts, so "origin" means that no spawn object was
        // found and the fixed point below is used.
        world->zone = spawn ? "start" : "origin";
    }
    const Vector3 at = spawn ? spawn->transform().position() : Vector3{0.0f, 0.6f, 0.0f};
    const Quaternion facing = spawn ? spawn->transform().rotation() : kQuaternionIdentity;

    world->car = SpawnPlayerCar(at, facing, error);
    if (!world->car) return nullptr;
    if (options.cockpit && !ShowCockpit(*world->scene, error)) return nullptr;
    EnsureSun(*world->scene);
    if (options.night) world::ApplyNightLook(*world->scene);
    world->camera = AttachVehicleCamera(*world->car, options.camera);
    if (!world->camera) {
        error = VehicleCameraMissing();
        return nullptr;
    }
    // With no window nothing draws the rig's view: its engine camera is off, and with it the
    // work that only feeds the picture (the occlusion rays, the lamps' flares).
    if (Application::isHeadless) world->camera->ToggleCamera(false);
    return world;
}

std::vector<Vector3> DriverRoute(const GameWorld& world) {
    std::vector<Vector3> route;
    if (const WorldMap* map = world.scene->FindObjectOfType<WorldMap>()) {
        const std::vector<Vector3> centre = map->HighwayCentreLine();
        // From the centre line to the middle of the outer lane: two lanes of 3.5 m would give 3.5
        // * 1.5 = 5.25 m.
        const float lane = map->laneWidth * (static_cast<float>(map->lanesPerDirection) - 0.5f);
        const Transform& frame = map->transform();
        for (std::size_t i = 0; i < centre.size(); ++i) {
            // The direction at a point runs from its previous neighbour to its next, with indices
            // wrapping because the road is a loop: at point 0 of 100 it is point 1 minus point 99.
            const Vector3 d =
                centre[(i + 1) % centre.size()] - centre[(i + centre.size() - 1) % centre.size()];
            // A quarter turn in the ground plane: heading (0, 0, 1) gives (1, 0, 0). Height is
            // dropped, so the offset stays level in the map's own frame.
            const Vector3 right = glm::normalize(Vector3{d.z, 0.0f, -d.x});
            route.push_back(frame.TransformPoint(centre[i] + right * lane));
        }
        // With one or two points both neighbours are the same point and give no direction, so such
        // a route is dropped for the straight line.
        if (route.size() >= 3) return route;
    }
    route.clear();
    const Transform& car = world.car->transform();
    // 300 points 10 m apart, the first at the car and the last 2990 m ahead.
    for (int i = 0; i < 300; ++i)
        route.push_back(car.position() + car.forward() * (10.0f * static_cast<float>(i)));
    return route;
}

}  // namespace app
