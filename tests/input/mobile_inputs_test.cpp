// The on-screen controls combined into the mobile values, and the manager's mobile path.

#include <memory>

#include <gtest/gtest.h>

#include "input/input_manager.h"
#include "input/mobile_inputs.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;

// Builds a canvas with all the on-screen controls as children and follows their values through the
// frame loop. A test sets the controller type in the shared settings, presses buttons or writes to
// the stick, wheel or accelerometer, then ticks frames; the mobile inputs combine the controls
// into one value per action, and the manager copies those into its record. Settings and input
// devices are global, so both are renewed before and after each test. A changed setting takes
// effect only once a frame has run.
class MobileInputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        settings()->mobileControllerEnabled = true;
        settings()->mobileController = MobileController::TouchScreen;
        devices = std::make_shared<HeadlessInputDevices>();
        InputSystem::Main().SetDevices(devices);
        canvas = scene.CreateObject("Canvas");
        mobile = canvas->AddComponent<Kavo_MobileInputs>();
        mobile->mobileCanvas = canvas;
        mobile->throttle = Button("Throttle");
        mobile->brake = Button("Brake");
        mobile->left = Button("Left");
        mobile->right = Button("Right");
        mobile->ebrake = Button("Handbrake");
        mobile->nos = Button("Nos");
        mobile->steeringWheel = scene.CreateObject("Wheel", &canvas->transform())
                                    ->AddComponent<Kavo_UI_SteeringWheelController>();
        mobile->joystick =
            scene.CreateObject("Stick", &canvas->transform())->AddComponent<Kavo_UI_Joystick>();
    }
    void TearDown() override {
        // The input system outlives the fixture, so a fresh device set keeps a tilt set here from
        // reaching the next test.
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        Kavo_Settings::Reset();
    }
    static Kavo_Settings* settings() { return Kavo_Settings::Instance(); }
    // Each control sits on its own child object, so a controller type can hide one without hiding
    // the canvas.
    Kavo_UIController* Button(const char* name) {
        return scene.CreateObject(name, &canvas->transform())->AddComponent<Kavo_UIController>();
    }
    // A tick is 0.02 s, so a button ramping at 5 per second moves by 0.1 a frame. Ten frames cover
    // the whole range, and the tests that wait for 15 are past its end.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.Tick(0.02f);
    }

    Scene scene;
    // Built from the scene, so it has to stay declared after it: members are initialised in
    // declaration order and destroyed in reverse.
    FrameLoop loop{scene};
    std::shared_ptr<HeadlessInputDevices> devices;
    SceneObject* canvas = nullptr;
    Kavo_MobileInputs* mobile = nullptr;
};

TEST_F(MobileInputsTest, ButtonsRampAndCombine) {
    mobile->throttle->OnPointerDown({});
    mobile->right->OnPointerDown({});
    Frames(5);  // 0.1 s: half way up at 5 per second
    EXPECT_NEAR(mobile->throttle->input, 0.5f, 1e-4f);
    Frames(10);
    EXPECT_FLOAT_EQ(mobile->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(mobile->steerInput, 1.0f);
    mobile->throttle->OnPointerUp({});
    mobile->right->OnPointerUp({});
    mobile->left->OnPointerDown({});
    // Long enough for both ramps to finish: right falls from 1 to 0 while left climbs to 1, and
    // steering is right minus left, 0 - 1 = -1.
    Frames(15);
    EXPECT_FLOAT_EQ(mobile->throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(mobile->steerInput, -1.0f);

    // A button whose element is not interactable drops to nothing at once.
    mobile->left->button = mobile->left->gameObject().AddComponent<ui::Button>();
    mobile->left->button->interactable = false;
    Frames(2);
    EXPECT_FLOAT_EQ(mobile->left->input, 0.0f);
    EXPECT_FALSE(mobile->left->isPressing);
}

TEST_F(MobileInputsTest, BoostAlonePressesTheAccelerator) {
    mobile->nos->OnPointerDown({});
    Frames(15);
    EXPECT_FLOAT_EQ(mobile->nosInput, 1.0f);
    // The throttle button is never touched here, so the full value comes from the boost button.
    EXPECT_FLOAT_EQ(mobile->throttleInput, 1.0f);
}

TEST_F(MobileInputsTest, SteeringSumsEveryControlAndClamps) {
    // A type the table does not know leaves every control shown, so all of them add up.
    settings()->mobileController = static_cast<MobileController>(9);
    mobile->left->OnPointerDown({});
    mobile->steeringWheel->input = 0.5f;
    // Only x steers. The 0.7 in y must not show up in the sum below.
    mobile->joystick->inputVector = {0.2f, 0.7f};
    Frames(15);
    EXPECT_NEAR(mobile->steerInput, -1.0f + 0.5f + 0.2f, 1e-5f);
    mobile->joystick->inputVector = {0.9f, 0.0f};
    mobile->left->OnPointerUp({});
    // Left drains to 0 and leaves the wheel's 0.5 plus the stick's 0.9, a sum of 1.4 that is
    // clamped to 1.
    Frames(15);
    EXPECT_FLOAT_EQ(mobile->steerInput, 1.0f);
}

TEST_F(MobileInputsTest, HiddenControlsKeepNoStaleValue) {
    settings()->mobileController = MobileController::SteeringWheel;
    mobile->joystick->inputVector = {0.6f, 0.0f};
    mobile->steeringWheel->input = 0.25f;
    Frames(1);
    EXPECT_EQ(mobile->joystick->inputVector, Vector2(0.0f, 0.0f));
    // Only the wheel counts: had the hidden stick kept its 0.6, the sum would be 0.85.
    EXPECT_FLOAT_EQ(mobile->steerInput, 0.25f);
}

TEST_F(MobileInputsTest, WithoutBothSteerButtonsSteeringBuildsOnLastFrame) {
    // With one steer button unassigned the button pair no longer writes a new steering value each
    // frame, so the stick's 0.25 is added to what was there: 0.25, then 0.5.
    mobile->left = nullptr;
    settings()->mobileController = MobileController::Joystick;
    mobile->joystick->inputVector = {0.25f, 0.0f};
    Frames(1);
    EXPECT_FLOAT_EQ(mobile->steerInput, 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(mobile->steerInput, 0.5f);
}

TEST_F(MobileInputsTest, ControllerTypeShowsOnlyItsSteeringControl) {
    struct Case {
        MobileController mode;
        bool wheel, stick, buttons;
    };
    const Case cases[] = {
        {MobileController::Empty, false, false, false},
        {MobileController::TouchScreen, false, false, true},
        {MobileController::Gyro, false, false, false},
        {MobileController::SteeringWheel, true, false, false},
        {MobileController::Joystick, false, true, false},
    };
    // Each case starts from the state the one before it left, so the touch buttons are hidden,
    // shown and hidden again, and both directions of the switch are covered.
    for (const Case& c : cases) {
        settings()->mobileController = c.mode;
        Frames(1);
        SCOPED_TRACE(MobileControllerName(c.mode));
        EXPECT_EQ(mobile->steeringWheel->gameObject().activeSelf(), c.wheel);
        EXPECT_EQ(mobile->joystick->gameObject().activeSelf(), c.stick);
        EXPECT_EQ(mobile->left->gameObject().activeSelf(), c.buttons);
        EXPECT_EQ(mobile->right->gameObject().activeSelf(), c.buttons);
        EXPECT_TRUE(mobile->throttle->gameObject().activeSelf());
    }
    // An unknown type leaves every control as it is; unassigned controls are skipped.
    settings()->mobileController = static_cast<MobileController>(7);
    mobile->joystick = nullptr;
    Frames(1);
    // Joystick was the last type in the table and hid the wheel and the buttons, so they have to
    // be hidden still.
    EXPECT_FALSE(mobile->steeringWheel->gameObject().activeSelf());
    EXPECT_FALSE(mobile->left->gameObject().activeSelf());
}

TEST_F(MobileInputsTest, GyroTiltSteersAndTurnsTheAccelerometerOn) {
    settings()->mobileController = MobileController::Gyro;
    devices->SetAccelerometer({0.1f, 0.0f, -1.0f});
    Frames(1);
    EXPECT_TRUE(devices->AccelerometerEnabled());
    EXPECT_NEAR(mobile->steerInput, 0.1f * settings()->gyroSensitivity, 1e-5f);
}

TEST_F(MobileInputsTest, MobileOffHidesTheCanvas) {
    settings()->mobileControllerEnabled = false;
    // In this fixture the mobile canvas is the object that holds the mobile inputs too, so hiding
    // it deactivates them along with the controls.
    Frames(1);
    EXPECT_FALSE(canvas->activeSelf());
}

TEST_F(MobileInputsTest, ManagerCopiesTheMobileValuesAndKeepsTheClutch) {
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    // No on-screen control feeds the clutch, so the copy has to leave this value alone through all
    // 15 frames.
    manager->inputs->clutchInput = 0.4f;
    mobile->ebrake->OnPointerDown({});
    mobile->brake->OnPointerDown({});
    Frames(15);
    const Kavo_Inputs& r = *manager->inputs;
    EXPECT_FLOAT_EQ(r.handbrakeInput, 1.0f);
    EXPECT_FLOAT_EQ(r.brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(r.throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(r.clutchInput, 0.4f);
}

// The manager runs the mobile step itself before it copies, and that step ramps the buttons
// first, so the record each frame's push hands on holds what the stick, the accelerometer and
// the buttons read in that frame, whichever of the buttons and the mobile inputs runs first.
TEST_F(MobileInputsTest, ManagerCopiesThisFramesValuesWhicheverRunsFirst) {
    // The reference is taken once and read after every batch of frames, which relies on the
    // manager refilling the same record and not replacing it.
    const Kavo_Inputs& r = *Kavo_InputManager::Instance()->inputs;
    settings()->mobileController = MobileController::Joystick;
    for (bool mobileAfterButtons : {false, true}) {
        SCOPED_TRACE(mobileAfterButtons ? "mobile inputs enabled after the buttons" : "before the buttons");
        if (mobileAfterButtons) {
            // Switching the component off and on moves its Update behind those of the buttons; on
            // the first pass it still has its earlier place from SetUp.
            mobile->enabled = false;
            mobile->enabled = true;
        }
        mobile->throttle->OnPointerDown({});
        mobile->joystick->inputVector = {0.4f, 0.0f};  // where a drag puts the stick
        Frames(1);
        EXPECT_FLOAT_EQ(r.steerInput, 0.4f) << "the stick of this frame";
        EXPECT_NEAR(r.throttleInput, 0.1f, 1e-5f) << "the button's ramp of this frame";
        // Two more frames at 0.1 each give 0.3. A ramp stepped twice a frame would already have
        // shown 0.2 above and would show 0.6 here.
        Frames(2);
        EXPECT_NEAR(r.throttleInput, 0.3f, 1e-5f) << "three frames of ramp";
        mobile->throttle->OnPointerUp({});
        mobile->joystick->inputVector = {0.0f, 0.0f};
        // Drains the throttle's 0.3 to 0, so the second pass starts its ramp from nothing.
        Frames(15);
    }

    settings()->mobileController = MobileController::Gyro;
    devices->SetAccelerometer({0.1f, 0.0f, -1.0f});
    Frames(1);
    EXPECT_NEAR(r.steerInput, 0.1f * settings()->gyroSensitivity, 1e-5f) << "the tilt of this frame";

    // Asked by the manager and run by its own Update, the step still runs once a frame.
    devices->SetAccelerometer({0.0f, 0.0f, -1.0f});
    // Makes steering accumulate, which turns the value into a count of how often the step ran: two
    // frames of 0.25 give 0.5, while two runs a frame would give 1.
    mobile->left = nullptr;
    settings()->mobileController = MobileController::Joystick;
    Frames(1);  // shows the stick again, which centres it
    // Clears the steering carried over from the tilt, which the accumulation would otherwise keep.
    mobile->steerInput = 0.0f;
    mobile->joystick->inputVector = {0.25f, 0.0f};
    Frames(2);
    EXPECT_FLOAT_EQ(mobile->steerInput, 0.5f);
    EXPECT_FLOAT_EQ(r.steerInput, 0.5f);
}

}  // namespace
