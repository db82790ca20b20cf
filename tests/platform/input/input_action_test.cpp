/*
 * Runs input actions from a small JSON document against simulated devices and checks the events,
 * phases and values that come out. The fixture owns the rig with its devices and the loaded asset;
 * Load builds the asset and hands back its first action, and a Recorder listens to that action. A
 * test sets device state, runs rig.Frame() so that the actions see it, then compares Take() and
 * ReadValue. State carries over from frame to frame inside one test, so the order of the steps is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include "input_rig.h"
#include "platform/core/log.h"

using namespace platform;
using namespace input_rig;

namespace {

// Writes S, P and C for started, performed and canceled; Take returns what came since the
// last call.
struct Recorder {
    std::string events;
    // Keeps the handles from Subscribe for as long as the recorder lives. The callbacks capture
    // this, so a Recorder must stay where it was built: a copy or a move would leave them writing
    // to the old object.
    std::vector<Subscription> subs;

    explicit Recorder(InputAction& a) {
        subs.push_back(a.started.Subscribe([this](const InputAction::CallbackContext& c) {
            // The context has to report the same phase as the event it arrived through; the two
            // callbacks below check this for theirs.
            EXPECT_TRUE(c.started());
            events += 'S';
        }));
        subs.push_back(a.performed.Subscribe([this](const InputAction::CallbackContext& c) {
            EXPECT_TRUE(c.performed());
            events += 'P';
        }));
        subs.push_back(a.canceled.Subscribe([this](const InputAction::CallbackContext& c) {
            EXPECT_TRUE(c.canceled());
            events += 'C';
        }));
    }
    std::string Take() { return std::exchange(events, ""); }
};

// GoogleTest builds a new fixture for each test, so no held key or axis carries over. Members are
// destroyed in reverse order, so the asset goes before the rig it was loaded with.
struct InputActions : ::testing::Test {
    Rig rig;
    std::unique_ptr<InputActionAsset> asset;

    // Returns the first action of the first map, so the action under test has to come first in the
    // list. The reference points into asset, and a second Load would leave it dangling.
    InputAction& Load(const std::vector<json>& actions, const std::vector<json>& bindings,
                      const json& schemes = json::array()) {
        asset = rig.Load(Document(actions, bindings, schemes));
        EXPECT_TRUE(asset);
        return *asset->maps()[0]->actions()[0];
    }
    // Writes to gamepad 0, so a test calls AddGamepad before its first Trigger.
    void Trigger(float v) { rig.devices->SetGamepadAxis(0, GamepadAxis::RightTrigger, v); }
};

TEST_F(InputActions, PressStartsAndPerformsOnPressAndCancelsOnRelease) {
    InputAction& a = Load({Action("Lights", "Button", "Press")}, {Plain("Lights", "<Keyboard>/l")});
    Recorder r(a);
    // A frame with nothing pressed first, which shows that loading and enabling report nothing by
    // themselves.
    rig.Frame();
    EXPECT_EQ(r.Take(), "");
    rig.devices->SetKey(Key::L, true);
    rig.Frame();
    EXPECT_EQ(r.Take(), "SP");
    EXPECT_TRUE(a.triggered());
    EXPECT_TRUE(a.WasPressedThisFrame());
    EXPECT_EQ(a.phase(), InputActionPhase::Performed);
    // The key stays down. The flags for this frame's edge fall back to false, while IsPressed
    // follows the key.
    rig.Frame();
    EXPECT_EQ(r.Take(), "") << "holding does not perform again";
    EXPECT_FALSE(a.triggered());
    EXPECT_FALSE(a.WasPressedThisFrame());
    EXPECT_TRUE(a.IsPressed());
    rig.devices->SetKey(Key::L, false);
    rig.Frame();
    EXPECT_EQ(r.Take(), "C");
    EXPECT_TRUE(a.WasReleasedThisFrame());
    EXPECT_EQ(a.phase(), InputActionPhase::Waiting);
}

TEST_F(InputActions, PressPointWithReleaseMarginOnAnAnalogControl) {
    rig.devices->AddGamepad();
    InputAction& a =
        Load({Action("Boost", "Value", "Press(pressPoint=0.6)")}, {Plain("Boost", "<Gamepad>/rightTrigger")});
    Recorder r(a);
    // trigger value → events this frame; the value reads through whatever the phase.
    const std::pair<float, const char*> steps[] = {
        {0.5f, ""},   {0.6f, "SP"}, {0.8f, ""},   {0.46f, ""},
        {0.44f, "C"}, {0.59f, ""},  {1.0f, "SP"}, {0.0f, "C"},
    };
    // Each step starts from the state the last one left. 0.6 presses, so the press point itself
    // counts; 0.46 still holds and 0.44 releases, so the release level lies between those two.
    // 0.59 is above that level but below the press point, so the released action stays released.
    for (const auto& [v, events] : steps) {
        Trigger(v);
        rig.Frame();
        EXPECT_EQ(r.Take(), events) << "trigger " << v;
        EXPECT_FLOAT_EQ(a.ReadValue<float>(), v);
    }
}

TEST_F(InputActions, ValueActionsPerformOnEveryChange) {
    rig.devices->AddGamepad();
    InputAction& a = Load({Action("Throttle", "Value")}, {Plain("Throttle", "<Gamepad>/rightTrigger")});
    Recorder r(a);
    // Zero is the resting value and reports nothing. Leaving it starts and performs, the same 0.2
    // again is silent, another non-zero value performs without a new start, and the return to zero
    // cancels.
    const std::pair<float, const char*> steps[] = {
        {0.0f, ""}, {0.2f, "SP"}, {0.2f, ""}, {0.5f, "P"}, {0.0f, "C"}};
    for (const auto& [v, events] : steps) {
        Trigger(v);
        rig.Frame();
        EXPECT_EQ(r.Take(), events) << "trigger " << v;
    }
}

TEST_F(InputActions, ButtonsHeldAtEnableWaitForARepressUnlessCheckedAtOnce) {
    // The keys go down before the load, so both are already held when the actions become enabled.
    // The last argument of Action is what sets the two apart.
    rig.devices->SetKey(Key::B, true);
    rig.devices->SetKey(Key::C, true);
    asset = rig.Load(
        Document({Action("Quiet", "Button", "", "", false), Action("Checked", "Button", "", "", true)},
                 {Plain("Quiet", "<Keyboard>/b"), Plain("Checked", "<Keyboard>/c")}));
    ASSERT_TRUE(asset);
    InputAction& quiet = *asset->FindAction("Quiet");
    InputAction& checked = *asset->FindAction("Checked");
    // The recorders subscribe after the load and rc still gets its events, so the check of a held
    // key takes place in the first frame and not during the load.
    Recorder rq(quiet), rc(checked);
    rig.Frame();
    EXPECT_EQ(rq.Take(), "");
    EXPECT_EQ(rc.Take(), "SP");
    rig.devices->SetKey(Key::B, false);
    rig.Frame();
    EXPECT_EQ(rq.Take(), "") << "a press it never reported is not canceled either";
    rig.devices->SetKey(Key::B, true);
    rig.Frame();
    EXPECT_EQ(rq.Take(), "SP");
}

TEST_F(InputActions, DisablingCancelsAndSilences) {
    InputAction& a = Load({Action("Look", "Button", "Press")}, {Plain("Look", "<Keyboard>/b")});
    Recorder r(a);
    rig.devices->SetKey(Key::B, true);
    rig.Frame();
    EXPECT_EQ(r.Take(), "SP");
    asset->maps()[0]->Disable();
    // The cancel arrives from within Disable, with no frame in between.
    EXPECT_EQ(r.Take(), "C");
    EXPECT_FALSE(a.enabled());
    // The key is still held here, but a disabled action neither reports it nor reads it.
    rig.Frame();
    EXPECT_EQ(r.Take(), "");
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 0.0f);
    EXPECT_FALSE(a.IsPressed());
}

TEST_F(InputActions, AListenerThatDisablesTheMapStopsTheRest) {
    InputAction& a = Load({Action("Quit", "Button", "Press")}, {Plain("Quit", "<Keyboard>/escape")});
    // Subscribed before the recorder, so the map is disabled while the started event is being
    // handed out. The recorder still has to see S, then C to close the press, and no P.
    Subscription s = a.started.Subscribe([this](const InputAction::CallbackContext&) { asset->Disable(); });
    Recorder r(a);
    rig.devices->SetKey(Key::Escape, true);
    rig.Frame();
    EXPECT_EQ(r.Take(), "SC");
}

TEST_F(InputActions, TheLargestBindingIsInCharge) {
    rig.devices->AddGamepad();
    InputAction& a = Load({Action("Throttle", "Value")},
                          {Plain("Throttle", "<Keyboard>/w"), Plain("Throttle", "<Gamepad>/rightTrigger")});
    Trigger(0.4f);
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 0.4f);
    // Stops the test here if no binding is in charge, since the next line dereferences the
    // pointer.
    ASSERT_TRUE(a.activeBinding());
    EXPECT_EQ(a.activeBinding()->path, "<Gamepad>/rightTrigger");
    // The key reads 1.0, more than the trigger's 0.4, so it takes over the value and activeBinding
    // changes with it.
    rig.devices->SetKey(Key::W, true);
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 1.0f);
    EXPECT_EQ(a.activeBinding()->path, "<Keyboard>/w");
}

TEST_F(InputActions, ProcessorsOfAnAbsentDeviceDoNotLeak) {
    // A pedal normalised from "1 at rest" would read 0.5 if a missing device counted as 0.
    const std::string rz = "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/rz";
    // No wheel is plugged in. Zero lies halfway from min 1 to max -1, (0 - 1) / (-1 - 1) = 0.5, so
    // running the processor on a missing device would look like a half-pressed pedal.
    InputAction& a =
        Load({Action("Clutch", "Value")}, {Plain("Clutch", rz, "", "Normalize(min=1,max=-1,zero=1)")});
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 0.0f);
    EXPECT_FALSE(a.activeBinding());
}

TEST_F(InputActions, BindingProcessorsRunBeforeTheActionsAndDecideThePress) {
    InputAction& a = Load({Action("Zoom", "Value", "Press", "ScaleVector2(x=0.001,y=0.001),InvertVector2")},
                          {Plain("Zoom", "<Mouse>/scroll", "", "ScaleVector2(x=2,y=2)")});
    Recorder r(a);
    // 120 is doubled by the binding to 240, and the press is judged on that. The action's
    // processors then give 240 * 0.001 = 0.24, inverted to -0.24, which is what ReadValue returns.
    rig.devices->Scroll({0, 120});
    rig.Frame();
    const Vector2 v = a.ReadValue<Vector2>();
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, -0.24f);
    EXPECT_EQ(r.Take(), "SP") << "one notch presses, though the handed-out value is small";
    // Scrolling lasts one frame, so this one reads zero and the press is canceled.
    rig.Frame();
    EXPECT_EQ(r.Take(), "C");
    EXPECT_EQ(a.ReadValue<Vector2>(), (Vector2{0, 0}));
}

TEST_F(InputActions, CompositePartsCarryTheirOwnProcessors) {
    rig.devices->AddGamepad();
    json part = Part("Orbit", "right", "<Gamepad>/rightStick/right");
    part["processors"] = "Scale(factor=0.5)";
    InputAction& a =
        Load({Action("Orbit", "Value")}, {Composite("Orbit", "2DVector(mode=2)", "ScaleVector2(x=1,y=3)"),
                                          part, Part("Orbit", "up", "<Gamepad>/rightStick/up")});
    rig.devices->SetGamepadAxis(0, GamepadAxis::RightX, 0.8f);
    rig.devices->SetGamepadAxis(0, GamepadAxis::RightY, 0.2f);
    // The part's processor runs first and the composite's works on the combined vector: x is 0.8 *
    // 0.5 * 1 = 0.4, y is 0.2 * 3 = 0.6.
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<Vector2>().x, 0.4f);
    EXPECT_FLOAT_EQ(a.ReadValue<Vector2>().y, 0.6f);
}

// Bindings in two schemes; one composite has no group of its own (its parts decide, as in the
// game's map) and one has both groups with a part that has none (it goes with its composite).
// Quiet frames (nothing on the devices or the settings changes) are skipped; each kind of
// change after them must still reach the action, the frame it happens.
TEST_F(InputActions, AfterQuietFramesEveryKindOfChangeIsStillSeen) {
    InputAction& a = Load({Action("Steer", "Value")}, {Plain("Steer", "<Keyboard>/w", "Keys"),
                                                       Plain("Steer", "<Mouse>/delta/x", "Mouse")});
    Recorder r(a);
    auto quiet = [this] {
        for (int i = 0; i < 5; ++i) rig.Frame();
    };
    // Runs the one frame in which the change must show, then quiet frames in which the value has
    // to hold with no further events. W stays down from its press until the devices are replaced,
    // which is why lifting a mask or filter brings back 1.0.
    auto step = [&](const char* what, float value, const char* events) {
        rig.Frame();
        EXPECT_FLOAT_EQ(a.ReadValue<float>(), value) << what;
        EXPECT_EQ(r.Take(), events) << what;
        quiet();
        EXPECT_FLOAT_EQ(a.ReadValue<float>(), value) << what << ", later";
        EXPECT_EQ(r.Take(), "") << what << ", later";
    };
    quiet();
    rig.devices->SetKey(Key::W, true);
    step("key pressed", 1.0f, "SP");
    asset->SetBindingMask("Mouse");
    step("mask without the key", 0.0f, "C");
    rig.devices->MoveMouse({0.4f, 0.0f});
    // Checked by hand because step also expects the value to last through the quiet frames, and a
    // mouse movement is gone after one.
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 0.4f) << "mouse moved";
    EXPECT_EQ(r.Take(), "SP");
    step("the movement lasts one frame", 0.0f, "C");
    asset->SetBindingMask(std::nullopt);
    step("mask lifted", 1.0f, "SP");
    asset->SetDevices(std::vector<DeviceKind>{DeviceKind::Mouse});
    step("mouse only", 0.0f, "C");
    asset->SetDevices(std::nullopt);
    step("every device", 1.0f, "SP");
    // Only the device object is swapped and nothing is released on the old one, yet the held key
    // has to end.
    rig.system.SetDevices(std::make_shared<HeadlessInputDevices>());
    step("new devices, nothing held", 0.0f, "C");
}

TEST_F(InputActions, TheBindingMaskAndDeviceFilterPickBindings) {
    rig.devices->AddGamepad();
    InputAction& a =
        Load({Action("Throttle", "Value")},
             {Plain("Throttle", "<Keyboard>/w", "Keys"), Composite("Throttle", "1DAxis(minValue=0)"),
              Part("Throttle", "positive", "<Gamepad>/rightTrigger", "Pad"),
              Composite("Throttle", "1DAxis(minValue=0)", "Scale(factor=0.5)", "Keys;Pad"),
              Part("Throttle", "positive", "<Keyboard>/upArrow")});
    rig.devices->SetKey(Key::W, true);
    rig.devices->SetKey(Key::UpArrow, true);
    Trigger(0.3f);
    // The bindings offer 1.0 from W, 0.3 from the trigger composite and 1.0 * 0.5 = 0.5 from the
    // arrow composite; the largest one let through wins. "Pad" admits the first composite through
    // its part's group and the second through its own, so 0.5 beats 0.3. "Other" admits none.
    const std::pair<std::optional<std::string>, float> cases[] = {
        {std::nullopt, 1.0f}, {"Keys", 1.0f}, {"Pad", 0.5f}, {"Other", 0.0f}};
    for (const auto& [mask, expected] : cases) {
        asset->SetBindingMask(mask);
        rig.Frame();
        EXPECT_FLOAT_EQ(a.ReadValue<float>(), expected) << mask.value_or("no mask");
    }
    // The loop leaves the mask at "Other", which would hide the gamepad binding as well.
    asset->SetBindingMask(std::nullopt);
    asset->SetDevices(std::vector<DeviceKind>{DeviceKind::Gamepad});
    rig.Frame();
    EXPECT_FLOAT_EQ(a.ReadValue<float>(), 0.3f);
}

}  // namespace
