// The highway loop driven end to end by the demo's robot driver: the car stays on the
// asphalt the whole way round and comes back to where it started.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_world.h"
#include "app/route_driver.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"
#include "world/world_map.h"

namespace {

using namespace platform;

TEST(HighwayLap, TheRobotDriverGoesRoundTheLoopOnAsphalt) {
    Kavo_Settings::Reset();
    std::string error;
    app::Options options;
    options.zone = "highway";
    auto world = app::BuildGameWorld(options, error);
    ASSERT_NE(world, nullptr) << error;
    const WorldMap* map = world->scene->FindObjectOfType<WorldMap>();
    ASSERT_NE(map, nullptr);
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = app::DriverRoute(*world);
    const Vector3 start = world->car->transform().position();
    float lap = 0.0f;  // along the lane the driver keeps, a little longer than the centre line
    for (std::size_t i = 0; i < driver->route.size(); ++i) {
        lap += glm::length(driver->route[(i + 1) % driver->route.size()] - driver->route[i]);
    }
    ASSERT_GE(lap, map->HighwayLength());

    int offAsphalt = 0, airborne = 0;
    float slowest = 1e9f;
    const double t0 = Time::unscaledTimeAsDouble;
    while (driver->distanceDriven < lap - 20.0f && Time::unscaledTimeAsDouble - t0 < 240.0) {
        world->loop->Tick(SimulatedFrameDelta());
        if (Time::unscaledTimeAsDouble - t0 < 20.0) continue;  // up to speed first
        slowest = std::min(slowest, world->car->speed);
        for (const auto& wheel : world->car->AllWheelColliders()) {
            if (!wheel->isGrounded)
                ++airborne;
            else if (wheel->groundIndex != 0)
                ++offAsphalt;
        }
    }
    EXPECT_GE(driver->distanceDriven, lap - 20.0f) << "no full lap";
    EXPECT_EQ(offAsphalt, 0) << "wheel-frames off the road";
    EXPECT_EQ(airborne, 0);
    EXPECT_GT(slowest, 80.0f) << "the loop's bends are taken at speed";
    const Vector3 end = world->car->transform().position();
    EXPECT_LT(std::hypot(end.x - start.x, end.z - start.z), 40.0f);
}

// The speed it aims for follows its cruise speed from the very next frame, though the car is
// still on the same stretch of the route.
TEST(HighwayLap, TheTargetSpeedFollowsTheCruiseSpeedAtOnce) {
    Kavo_Settings::Reset();
    std::string error;
    app::Options options;
    options.zone = "highway";
    auto world = app::BuildGameWorld(options, error);
    ASSERT_NE(world, nullptr) << error;
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = app::DriverRoute(*world);
    for (int i = 0; i < 120; ++i) world->loop->Tick(SimulatedFrameDelta());
    const float cruising = driver->targetSpeed;
    ASSERT_GT(cruising, 40.0f);
    driver->cruiseSpeed = 30.0f;
    world->loop->Tick(SimulatedFrameDelta());
    EXPECT_LE(driver->targetSpeed, 30.0f + 1e-3f) << "a lower cruise speed";
    driver->cruiseSpeed = 120.0f;
    world->loop->Tick(SimulatedFrameDelta());
    EXPECT_GT(driver->targetSpeed, 40.0f) << "the cruise speed back";
}

}  // namespace

// A route swapped mid-drive for one of another size (here every other point of the same loop)
// must be picked up where the car is, not at the old route's point number.
TEST(HighwayLap, ARouteReplacedMidDriveIsFollowedFromWhereTheCarIs) {
    Kavo_Settings::Reset();
    std::string error;
    app::Options options;
    options.zone = "highway";
    auto world = app::BuildGameWorld(options, error);
    ASSERT_NE(world, nullptr) << error;
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = app::DriverRoute(*world);
    const double t0 = Time::unscaledTimeAsDouble;
    while (Time::unscaledTimeAsDouble - t0 < 15.0) world->loop->Tick(SimulatedFrameDelta());

    std::vector<Vector3> coarse;
    for (std::size_t i = 0; i < driver->route.size(); i += 2) coarse.push_back(driver->route[i]);
    driver->route = coarse;
    const float before = driver->distanceDriven;
    float worst = 0.0f;  // m from the nearest route point
    while (Time::unscaledTimeAsDouble - t0 < 30.0) {
        world->loop->Tick(SimulatedFrameDelta());
        const Vector3 at = world->car->transform().position();
        float nearest = 1e9f;
        for (const Vector3& p : coarse) nearest = std::min(nearest, std::hypot(p.x - at.x, p.z - at.z));
        worst = std::max(worst, nearest);
    }
    EXPECT_GT(driver->distanceDriven - before, 300.0f) << "the marker stopped moving";
    EXPECT_LT(driver->distanceDriven - before, 1200.0f) << "the marker jumped ahead";
    const float spacing = std::hypot(coarse[1].x - coarse[0].x, coarse[1].z - coarse[0].z);
    EXPECT_LT(worst, spacing + 3.0f) << "the car left the route";
}
