#pragma once
// The playable world: the map (or another scene), the player's car at a zone's spawn point,
// the vehicle camera following it, and a sun when the scene has none. The windowed game, the
// screenshot mode and the demo drive all start from this.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/math/types.h"

class Kavo_CarController;
class Kavo_Camera;

namespace app {

struct GameWorld {
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::FrameLoop> loop;
    std::string sceneName;
    std::string zone;  ///< the spawn point the car started at
    Kavo_CarController* car = nullptr;
    Kavo_Camera* camera = nullptr;  ///< the vehicle camera rig

    ~GameWorld();
};

// The scene of the options (default: the map), the car at `--zone` (default "highway"; a
// scene without that spawn point uses its first of "start" or the origin) and the camera in
// `--camera` mode. Built while Application::isHeadless (the demo drive), the rig's engine
// camera is off: nothing draws its view. Null with `error` set when the scene or the car
// cannot be made.
std::unique_ptr<GameWorld> BuildGameWorld(const Options& options, std::string& error);

// Scenes made for tests have no sun; this gives them a late-morning one so they are not dark.
void EnsureSun(platform::Scene& scene);

// The vehicle camera rig, following `car`; a mode asked for on the command line is switched
// on even when the rig leaves it out of its switching (the top view, by default). Null when
// the rig cannot be made; VehicleCameraMissing() is then the error line.
Kavo_Camera* AttachVehicleCamera(const Kavo_CarController& car, std::optional<int> mode);
std::string VehicleCameraMissing();

// Where a robot driver goes: the highway loop along the middle of its right-hand (outer)
// lane, the way the "highway" spawn faces; on a scene without the map, a straight line
// ahead of the car.
std::vector<platform::Vector3> DriverRoute(const GameWorld& world);

}  // namespace app
