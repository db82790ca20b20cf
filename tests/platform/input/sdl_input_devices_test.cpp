/*
 * Exercises SdlInputDevices with pushed events and virtual joysticks. Push calls queue an event
 * and the next Poll turns the queue into the state that the getters report; the wheel action test
 * reaches this through InputSystem::Update instead. The tests pin down what lasts for one poll,
 * such as motion, taps and ended touches, what persists, such as held keys, and how a joystick is
 * told apart from a gamepad.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "input_rig.h"
#include "platform/input/sdl_input_devices.h"

using namespace platform;
using namespace input_rig;

namespace {

// The real SDL road, headless: events go through SDL's queue, joysticks are SDL's virtual
// devices. No window is needed for the input subsystems.
struct InputSdlDevices : ::testing::Test {
    // Shared because an InputSystem built in a test takes the same devices by shared_ptr.
    std::shared_ptr<SdlInputDevices> sdl;

    void SetUp() override {
        // Has to come before Open, as SDL reads the variable when its video part starts. The final
        // 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sdl = std::make_shared<SdlInputDevices>();
        ASSERT_TRUE(sdl->Open());
    }
};

TEST_F(InputSdlDevices, KeysFollowTheirEventsAndATapShowsForOneFrame) {
    sdl->PushKey(Key::W, true);
    sdl->Poll();
    EXPECT_TRUE(sdl->KeyDown(Key::W));
    sdl->Poll();
    EXPECT_TRUE(sdl->KeyDown(Key::W)) << "held";
    // Both shift events arrive within one Poll. Keeping just the last state would lose the tap, so
    // the key must read as down until the next Poll and be released there.
    sdl->PushKey(Key::W, false);
    sdl->PushKey(Key::LeftShift, true);
    sdl->PushKey(Key::LeftShift, false);
    sdl->Poll();
    EXPECT_FALSE(sdl->KeyDown(Key::W));
    EXPECT_TRUE(sdl->KeyDown(Key::LeftShift)) << "down and up between two frames";
    sdl->Poll();
    EXPECT_FALSE(sdl->KeyDown(Key::LeftShift));
}

TEST_F(InputSdlDevices, MouseMotionIsUpPositiveAndTheWheelCountsInHundredTwenties) {
    // Motion events between two polls add up: (5, 3) + (1, 1) = (6, 4). Wheel steps are multiplied
    // by 120, so 2 becomes 240. Both are amounts per poll and return to zero when no new event
    // comes.
    sdl->PushMouseMotion({5, 3});
    sdl->PushMouseMotion({1, 1});
    sdl->PushMouseWheel({0, 2});
    sdl->PushMouseButton(MouseButton::Right, true);
    sdl->Poll();
    EXPECT_EQ(sdl->MouseDelta(), (Vector2{6, 4}));
    EXPECT_EQ(sdl->MouseScroll(), (Vector2{0, 240}));
    EXPECT_TRUE(sdl->MouseButtonDown(MouseButton::Right));
    sdl->Poll();
    EXPECT_EQ(sdl->MouseDelta(), (Vector2{0, 0}));
    EXPECT_EQ(sdl->MouseScroll(), (Vector2{0, 0}));
}

TEST_F(InputSdlDevices, FingersGoThroughTheirPhases) {
    sdl->PushFinger(4, TouchPhase::Began, {0.2f, 0.3f});
    sdl->Poll();
    ASSERT_EQ(sdl->Touches().size(), 1u);
    EXPECT_EQ(sdl->Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(sdl->Touches()[0].position, (Vector2{0.2f, 0.3f}));
    sdl->PushFinger(4, TouchPhase::Moved, {0.4f, 0.3f});
    sdl->Poll();
    EXPECT_EQ(sdl->Touches()[0].phase, TouchPhase::Moved);
    // An ended touch stays in the list for one Poll so that a reader can see its last phase, and
    // the following Poll removes it.
    sdl->PushFinger(4, TouchPhase::Ended, {0.4f, 0.3f});
    sdl->Poll();
    EXPECT_EQ(sdl->Touches()[0].phase, TouchPhase::Ended);
    sdl->Poll();
    EXPECT_TRUE(sdl->Touches().empty());
}

TEST_F(InputSdlDevices, AWheelFoundByNameDrivesAnAction) {
    // The attached name is shorter than the one in the bindings, and the device must still be
    // found.
    ASSERT_TRUE(sdl->AttachVirtualJoystick("Logitech G920 Driving Force Racing Wheel", 4, 20, 1));
    InputSystem system(sdl);
    std::unique_ptr<InputActionAsset> asset = InputActionAsset::FromJson(
        Document({Action("Clutch", "Value"), Action("Gear", "Button", "Press")},
                 {Plain("Clutch", "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/rz", "",
                        "Normalize(min=1,max=-1,zero=1)"),
                  Plain("Gear", "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button13")}),
        system);
    ASSERT_TRUE(asset);
    asset->Enable();
    system.Update(0.0f);  // the wheel connects
    ASSERT_EQ(sdl->JoystickCount(), 1);
    EXPECT_FALSE(sdl->Joystick(0).isGamepad);
    // Indices here start at 0 while button names in paths start at 1, so index 12 is button13.
    // Axis index 3 is rz; its raw -1 is the pressed end and Normalize turns it into 1.
    sdl->SetVirtualAxis(0, 3, -1.0f);
    sdl->SetVirtualButton(0, 12, true);
    system.Update(0.0f);
    EXPECT_NEAR(asset->FindAction("Clutch")->ReadValue<float>(), 1.0f, 1e-4f);
    EXPECT_TRUE(asset->FindAction("Gear")->WasPressedThisFrame());

    // With the wheel gone the action must read 0. Running a raw 0 through the same Normalize would
    // give 0.5, a half-pressed clutch.
    sdl->DetachVirtualJoystick(0);
    system.Update(0.0f);
    EXPECT_EQ(sdl->JoystickCount(), 0);
    EXPECT_FLOAT_EQ(asset->FindAction("Clutch")->ReadValue<float>(), 0.0f);
}

// SDL maps a virtual wheel as a controller as well, with the brake pedal on the left trigger:
// its pedals at rest (+1) would read as triggers fully in. A wheel stays a joystick only.
TEST_F(InputSdlDevices, AWheelIsNeverAGamepad) {
    ASSERT_TRUE(
        sdl->AttachVirtualJoystick("Logitech G920 Driving Force Racing Wheel for Xbox One", 7, 16, 1));
    // Polls several times so that a late controller event has the chance to arrive and be turned
    // down. The pedals are set once the joystick exists, and a later Poll has to pick the values
    // up.
    for (int frame = 0; frame < 3; ++frame) {  // the controller's own "added" event comes later
        sdl->Poll();
        if (sdl->JoystickCount() == 1) {
            for (int pedal : {1, 2, 3}) sdl->SetVirtualAxis(0, pedal, 1.0f);
        }
    }
    ASSERT_EQ(sdl->JoystickCount(), 1);
    EXPECT_NEAR(sdl->JoystickAxis(0, 2), 1.0f, 1e-4f) << "the brake pedal at rest";
    EXPECT_FALSE(sdl->Joystick(0).isGamepad);
    EXPECT_EQ(sdl->GamepadCount(), 0);
    // Index 0 names no gamepad here, and the read gives 0 instead of the pedal's value.
    EXPECT_FLOAT_EQ(sdl->GamepadAxisValue(0, GamepadAxis::LeftTrigger), 0.0f);
}

TEST_F(InputSdlDevices, AMappedControllerIsAGamepad) {
    ASSERT_TRUE(sdl->AttachVirtualJoystick("Virtual Pad", 6, 15, 0, true));
    sdl->Poll();
    ASSERT_EQ(sdl->GamepadCount(), 1);
    EXPECT_TRUE(sdl->Joystick(0).isGamepad);
    // Values set on the virtual device show after the next Poll, hence the second one below. LeftY
    // is reported up-positive, so SDL's -1 has to come out as +1.
    sdl->SetVirtualAxis(0, 1, -1.0f);   // left stick pushed away: SDL's y is negative
    sdl->SetVirtualAxis(0, 5, 1.0f);    // right trigger fully in
    sdl->SetVirtualButton(0, 0, true);  // the bottom face button
    sdl->Poll();
    EXPECT_NEAR(sdl->GamepadAxisValue(0, GamepadAxis::LeftY), 1.0f, 1e-4f);
    EXPECT_NEAR(sdl->GamepadAxisValue(0, GamepadAxis::RightTrigger), 1.0f, 1e-4f);
    EXPECT_TRUE(sdl->GamepadButtonDown(0, GamepadButton::South));
    EXPECT_FALSE(sdl->GamepadButtonDown(0, GamepadButton::East));
}

}  // namespace
