// The input manager's frame step carries the driver's input to the wheels before the frame's
// physics steps, the same whichever order the manager, the vehicle input, the controller and
// the axle were enabled in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

enum class Part { Manager, Input, Controller, Axle };

// A floating vehicle with one steered axle, its input and the scene's input manager, driven
// by the keyboard's named axes on headless devices.
class InputPath {
public:
    explicit InputPath(const std::vector<Part>& enableOrder) {
        Kavo_Settings::Reset();
        Kavo_Settings::Instance()->useNewInputSystem = false;
        Kavo_Settings::Instance()->overrideBehavior = false;
        InputSystem::Main().SetDevices(devices);
        // Named axes keep their smoothed value across a change of devices: let what an earlier
        // drive left there fall back to rest first.
        for (int i = 0; i < 10; ++i) InputSystem::Main().Update(0.1f);
        manager = Kavo_InputManager::Instance();
        SceneObject* root = scene.CreateObject("car");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        SceneObject* axles = scene.CreateObject("Kavo_Axles", &root->transform());
        axles->AddComponent<Kavo_Axles>();
        axle = scene.CreateObject("Front", &axles->transform())->AddComponent<Kavo_Axle>();
        axle->isSteer = true;
        axle->leftWheelCollider = Wheel(root, "FL", {-0.8f, 0.0f, 1.3f});
        axle->rightWheelCollider = Wheel(root, "FR", {0.8f, 0.0f, 1.3f});
        input = scene.CreateObject("Input", &root->transform())->AddComponent<Kavo_Input>();
        input->overrideExternalInputs = true;  // the record as it is, no aids
        root->SetActive(true);
        car->Rigid()->useGravity = false;
        // Now enable the four again in the order asked for: that is the order each frame
        // phase visits them in.
        for (Part p : enableOrder) Behaviour(p).enabled = false;
        for (Part p : enableOrder) Behaviour(p).enabled = true;
        loop.Tick(Time::fixedDeltaTime);  // Start hooks
    }
    ~InputPath() {
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        Kavo_Settings::Reset();
    }

    platform::Behaviour& Behaviour(Part p) {
        switch (p) {
            case Part::Manager: return *manager;
            case Part::Input: return *input;
            case Part::Controller: return *car;
            case Part::Axle: return *axle;
        }
        return *car;
    }
    Kavo_WheelCollider* Wheel(SceneObject* root, const std::string& name, const Vector3& at) {
        SceneObject* w = scene.CreateObject(name, &root->transform());
        w->transform().SetLocalPosition(at);
        w->AddComponent<WheelCollider>();
        return w->AddComponent<Kavo_WheelCollider>();
    }

    // Holds the right key from the next frame on and returns the axle's steer angle after each
    // of `frames` frames of one physics step each.
    std::vector<float> SteerRight(int frames) {
        devices->SetKey(Key::D, true);
        std::vector<float> angles;
        for (int i = 0; i < frames; ++i) {
            loop.Tick(Time::fixedDeltaTime);
            angles.push_back(axle->steerAngle);
        }
        return angles;
    }

    std::shared_ptr<HeadlessInputDevices> devices = std::make_shared<HeadlessInputDevices>();
    Scene scene;
    FrameLoop loop{scene};
    Kavo_InputManager* manager = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Axle* axle = nullptr;
    Kavo_Input* input = nullptr;
};

TEST(InputPathTest, TheKeySteersInTheFirstStepAndTheSameWayWhicheverOrderThePartsWereEnabledIn) {
    const std::vector<std::vector<Part>> orders = {
        {Part::Manager, Part::Input, Part::Controller, Part::Axle},
        {Part::Axle, Part::Controller, Part::Input, Part::Manager},
        {Part::Controller, Part::Axle, Part::Manager, Part::Input},
    };
    std::vector<std::vector<float>> traces;
    for (const std::vector<Part>& order : orders) {
        InputPath path(order);
        traces.push_back(path.SteerRight(20));
        const std::vector<float>& t = traces.back();
        ASSERT_EQ(t.size(), 20u);
        EXPECT_GT(t[0], 0.0f) << "order " << traces.size() << ": the first frame's step already steers";
        EXPECT_GT(path.car->steerInput_P, 0.0f);
        EXPECT_GT(path.axle->leftWheelCollider->WheelCollider()->steerAngle, 0.0f);
        EXPECT_GT(t.back(), t.front()) << "and keeps turning towards the input";
    }
    for (std::size_t i = 1; i < traces.size(); ++i) EXPECT_EQ(traces[i], traces[0]) << "order " << i + 1;
}

TEST(InputPathTest, ADisabledVehicleInputHandsNothingOnAndTheControllerKeepsTheLastInputs) {
    InputPath path({Part::Manager, Part::Input, Part::Controller, Part::Axle});
    path.SteerRight(5);
    const float held = path.car->steerInput_P;
    ASSERT_GT(held, 0.0f);
    path.input->enabled = false;
    path.devices->SetKey(Key::D, false);
    path.devices->SetKey(Key::A, true);
    for (int i = 0; i < 5; ++i) path.loop.Tick(Time::fixedDeltaTime);
    EXPECT_EQ(path.car->steerInput_P, held);
    EXPECT_EQ(path.axle->steerInput, held);
}

}  // namespace
