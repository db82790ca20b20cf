// The cockpit in a run: the in-car wheel turning with the steering, the cockpit screen made
// in a scene, and the shipped cockpit scenarios driving the car through it.

#include "app/cockpit_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/player_car.h"
#include "app/scenario.h"
#include "game/ui_car_steering_wheel.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "run_kavodrive.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;

TEST(CockpitMode, TheInCarWheelTurnsClockwiseAsTheDriverSeesItForARightTurn) {
    Kavo_Settings::Reset();
    Scene scene;
    FrameLoop loop(scene);
    std::string error;
    Kavo_CarController* car = app::SpawnPlayerCar({0.0f, 0.6f, 0.0f}, kQuaternionIdentity, error);
    ASSERT_NE(car, nullptr) << error;
    Transform* wheel = car->transform().Find("Look/SteeringColumn/SteeringWheel");
    ASSERT_NE(wheel, nullptr);
    auto* turner = wheel->gameObject().GetComponent<UICarSteeringWheel>();
    ASSERT_NE(turner, nullptr);
    loop.Tick(0.02f);
    auto* inputs = car->GetComponentInChildren<Kavo_Input>(true);
    const auto topInCar = [&] { return car->transform().InverseTransformDirection(wheel->up()); };
    EXPECT_GT(topInCar().y, 0.8f) << "straight ahead, the rim's top is up";
    inputs->steerInput = 1.0f / 3.0f;  // 90 degrees of the wheel
    turner->Update();
    EXPECT_GT(topInCar().x, 0.95f) << "the top went to the driver's right";
    inputs->steerInput = -1.0f / 3.0f;
    turner->Update();
    EXPECT_LT(topInCar().x, -0.95f);
    Kavo_Settings::Reset();
}

TEST(CockpitMode, TheScreenIsMadeInTheScene) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(app::ShowCockpit(scene, error)) << error;
    EXPECT_NE(scene.Find("Kavo_Cockpit/SteeringWheel"), nullptr);
}

TEST(CockpitMode, AScenarioSaysWhetherItShowsTheCockpit) {
    std::string error;
    auto on = app::ParseScenario(R"({"cockpit": true})", "c.json", error);
    ASSERT_TRUE(on) << error;
    EXPECT_TRUE(on->cockpit);
    EXPECT_FALSE(app::ParseScenario(R"({"cockpit": "yes"})", "c.json", error));
    EXPECT_EQ(error, "c.json.cockpit: expected true or false");
}

// The shipped scenarios hold a finger on the cockpit's brake pedal (at a standstill the car
// engages reverse) and turn the cockpit wheel half round with another, on a landscape and on a
// portrait screen: the same drive either way.
TEST(CockpitMode, FingersOnTheCockpitReverseAndSteerTheCarOnBothScreens) {
    std::vector<double> results[2];
    int i = 0;
    for (const char* name : {"cockpit_reverse.json", "cockpit_reverse_portrait.json"}) {
        const std::string file = std::string(KAVO_SCENARIOS) + "/" + name;
        const std::string csv = ScratchFile("kavo_cockpit_" + std::to_string(i) + ".csv");
        const auto [code, output] = RunKavodrive("--headless --scenario " + file + " --telemetry " + csv);
        ASSERT_EQ(code, 0) << output;
        std::ifstream in(csv);
        std::string line, last;
        while (std::getline(in, line)) last = line;
        std::filesystem::remove(csv);
        // t,x,y,z,yaw,speed,engineRPM,currentGear,direction,…,steerInput_V (14th)
        std::stringstream fields(last);
        std::string field;
        std::vector<double> values;
        while (std::getline(fields, field, ',')) values.push_back(std::stod(field));
        ASSERT_GE(values.size(), 14u);
        EXPECT_LT(values[5], -10.0) << name << ": reversing";
        EXPECT_EQ(values[8], -1.0) << name << ": in reverse";
        EXPECT_GT(values[13], 0.1) << name << ": steering right";
        results[i++] = values;
    }
    // The wheel's angle comes from whole pixels of each screen, so it differs in its last digits.
    for (int k : {1, 3, 4}) EXPECT_NEAR(results[0][k], results[1][k], 0.01) << "column " << k;
}

}  // namespace
