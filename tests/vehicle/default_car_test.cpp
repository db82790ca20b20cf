// The shipped vehicle prefab: its drivetrain is wired engine → clutch → gearbox.

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "vehicle/car_controller.h"
#include "vehicle/clutch.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"

namespace {

using namespace platform;

TEST(DefaultCar, TorqueFlowsFromTheEngineThroughTheClutchToTheGearbox) {
    Scene scene;
    FrameLoop loop(scene);
    auto prefab = Prefab::Load("kavo_default_car");
    ASSERT_NE(prefab, nullptr);
    SceneObject* car = Instantiate(*prefab, {0, 10, 0}, kQuaternionIdentity);
    ASSERT_NE(car, nullptr);
    auto* controller = car->GetComponent<Kavo_CarController>();
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), controller);
    Kavo_Engine* engine = controller->Engine();
    Kavo_Clutch* clutch = controller->Clutch();
    Kavo_Gearbox* gearbox = controller->Gearbox();
    ASSERT_TRUE(engine && clutch && gearbox);
    EXPECT_EQ(engine->outputEvent.GetPersistentEventCount(), 1);
    EXPECT_EQ(clutch->outputEvent.GetPersistentEventCount(), 1);
    EXPECT_FLOAT_EQ(engine->maximumTorqueAsNM, 260.0f);

    // Clutch held closed from outside: the engine's idle torque goes all the way through.
    controller->Rigid()->useGravity = false;
    clutch->overrideClutch = true;
    clutch->clutchInputRaw = 0.0f;
    for (int i = 0; i < 10; ++i) loop.Tick(0.02f);
    EXPECT_GT(engine->producedTorqueAsNM, 0.0f);
    EXPECT_NEAR(clutch->receivedTorqueAsNM, engine->producedTorqueAsNM, 0.5f * engine->producedTorqueAsNM);
    EXPECT_GT(gearbox->receivedTorqueAsNM, 0.0f);
    EXPECT_FLOAT_EQ(controller->producedEngineTorque, engine->producedTorqueAsNM);
}

}  // namespace
