// The game world as a run with and without a window builds it: with no window nothing draws
// the vehicle camera's view, so its engine camera is off, while the rig still follows the car.

#include <string>

#include <gtest/gtest.h>

#include "app/game_world.h"
#include "input/camera.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/render/camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;

TEST(GameWorld, TheVehicleCameraIsShownOnlyWhenAWindowDrawsIt) {
    const bool wasHeadless = Application::isHeadless;
    for (const bool headless : {true, false}) {
        Application::isHeadless = headless;
        Kavo_Settings::Reset();
        app::Options options;
        options.scene = "proving_ground";
        std::string error;
        auto world = app::BuildGameWorld(options, error);
        ASSERT_NE(world, nullptr) << error;
        for (int i = 0; i < 120; ++i) world->loop->Tick(SimulatedFrameDelta());

        EXPECT_EQ(world->camera->isRendering, !headless) << "headless " << headless;
        EXPECT_EQ(Camera::main() != nullptr, !headless) << "headless " << headless;
        // Hidden or not, the rig keeps its place behind the car.
        const Transform& car = world->car->transform();
        const Vector3 rig = car.InverseTransformPoint(world->camera->transform().position());
        EXPECT_LT(rig.z, -3.0f) << "headless " << headless;
    }
    Application::isHeadless = wasHeadless;
}

}  // namespace
