// A car whose state stops being a number is caught at the next physics step, with the time
// and the value.

#include "app/state_guard.h"

#include <limits>

#include <gtest/gtest.h>

#include "app/player_car.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "vehicle/car_controller.h"

namespace {

using namespace platform;

// Spoils the car's speed during a physics step once armed, as a broken computation would.
class Spoiler final : public Behaviour {
public:
    bool armed = false;
    void FixedUpdate() override {
        if (armed) GetComponent<Kavo_CarController>()->speed = std::numeric_limits<float>::infinity();
    }
};

TEST(StateGuard, ANonFiniteSpeedIsCaughtAtItsStepWithTimeAndValue) {
    Application::isHeadless = true;
    Scene scene;
    ASSERT_TRUE(SceneLoader::LoadNamed(scene, "proving_ground").ok);
    std::string error;
    Kavo_CarController* car = app::SpawnPlayerCar({0.0f, 0.6f, 0.0f}, kQuaternionIdentity, error);
    ASSERT_NE(car, nullptr) << error;
    auto* spoiler = car->gameObject().AddComponent<Spoiler>();
    auto* guard = car->gameObject().AddComponent<app::StateGuard>();
    FrameLoop loop(scene);
    for (int i = 0; i < 30; ++i) loop.Tick(1.0f / 60.0f);
    EXPECT_EQ(guard->fault, "");
    EXPECT_FALSE(app::NonFiniteState(*car).has_value());

    spoiler->armed = true;
    loop.Tick(1.0f / 30.0f);  // holds a physics step whatever the accumulator had
    EXPECT_NE(guard->fault.find(" s "), std::string::npos) << guard->fault;
    EXPECT_NE(guard->fault.find("at 0."), std::string::npos) << guard->fault;
    EXPECT_NE(guard->fault.find("speed inf"), std::string::npos) << guard->fault;
}

}  // namespace
