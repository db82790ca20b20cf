/*
 * Drives the full set of actions from simulated hardware and checks what each one reads. Most
 * tests set raw keys, axes, buttons or mouse movement on the headless devices, call Frame() so the
 * input system samples them, and then read an action's value or triggered state, in that order. A
 * release counts only after another Frame(), so tests step once more before they expect rest.
 * Other tests work on the document text itself, on listener registration and on what is left after
 * disposal.
 */
#include "input/input_actions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "platform/core/log.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_control.h"
#include "platform/input/input_system.h"

using namespace platform;

namespace {

// The name decides how the joystick is read: the pedal and shifter tests attach their joystick
// under it, while a four-axis joystick of another name drives through the generic stick.
constexpr const char* kWheelName = "Logitech G920 Driving Force Racing Wheel";

// The members are initialised in the order written, and each takes the one before it: devices,
// then system, then actions. GoogleTest builds a new fixture for each test, so a binding mask, a
// cached scheme index or a held key does not carry over to the next one.
struct KavoInputActions : ::testing::Test {
    std::shared_ptr<HeadlessInputDevices> devices = std::make_shared<HeadlessInputDevices>();
    InputSystem system{devices};
    Kavo_InputActions actions{system};

    void SetUp() override { actions.Enable(); }
    void Frame() { system.Update(1.0f / 60.0f); }
    float Value(InputAction* a) { return a->ReadValue<float>(); }
};

TEST_F(KavoInputActions, BuildsEveryMapActionAndScheme) {
    ASSERT_TRUE(actions.asset);
    // The 23 are the vehicle map's actions, as many as VehicleListener below has methods. The sum
    // of 29 is also what the identifier test counts in the document.
    EXPECT_EQ(std::distance(actions.begin(), actions.end()), 23 + 4 + 2);
    for (InputAction* a : actions) EXPECT_TRUE(actions.Contains(a));
    EXPECT_EQ(actions.Vehicle().Throttle()->name(), "Throttle");
    EXPECT_EQ(actions.Vehicle().StartStopEngine()->name(), "Start/Stop Engine");
    EXPECT_EQ(actions.Vehicle()._1stGear()->name(), "1stGear");
    EXPECT_EQ(actions.Vehicle().Clutch()->name(), "Clutch");
    EXPECT_EQ(actions.Camera().LookBack()->name(), "Look Back");
    EXPECT_EQ(actions.Optional().Replay()->name(), "Replay");
    // The action's own name contains a slash, so the path has to be split at the first one:
    // "Vehicle" and "Start/Stop Engine". Split at the last, it would ask for "Stop Engine".
    EXPECT_EQ(actions.FindAction("Vehicle/Start/Stop Engine"), actions.m_Vehicle_StartStopEngine);
    EXPECT_TRUE(actions.Vehicle().enabled() && actions.Camera().enabled() && actions.Optional().enabled());

    // Must come before the first G920Scheme() call, because that call looks the scheme up and
    // stores its index, turning -1 into 2.
    EXPECT_EQ(actions.m_G920SchemeIndex, -1);
    EXPECT_EQ(actions.G920Scheme().name, "G920");
    EXPECT_EQ(actions.m_G920SchemeIndex, 2);
    EXPECT_EQ(actions.KeyboardMouseScheme().bindingGroup, "Keyboard Mouse");
    ASSERT_EQ(actions.KeyboardMouseScheme().devices.size(), 1u);
    EXPECT_EQ(actions.KeyboardMouseScheme().devices[0].devicePath, "<Keyboard>");
    EXPECT_TRUE(actions.GamepadScheme().devices.empty());
    // Asked again, the accessor trusts its cached index instead of looking the name up.
    actions.m_OculusQuestSchemeIndex = 1;
    EXPECT_EQ(actions.OculusQuestScheme().name, "Gamepad");
}

TEST_F(KavoInputActions, ConstructionLogsNothing) {
    // The capture starts after the fixture has built its own actions, so a second set is built
    // here under its eyes.
    LogCapture log;
    Kavo_InputActions another(system);
    EXPECT_TRUE(another.asset);
    // The streamed message is evaluated only when the expectation fails, so entries()[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
}

// Reads the key of a "<Keyboard>/…" binding the way a player presses it.
Key KeyOf(const std::string& path) {
    const std::string name = path.substr(std::string("<Keyboard>/").size());
    // A binding to "shift" or "ctrl" names no side, so the left key stands for it. Other names go
    // through KeyFromName.
    if (name == "shift") return Key::LeftShift;
    if (name == "ctrl") return Key::LeftCtrl;
    const std::optional<Key> key = KeyFromName(name);
    // A function that returns a value cannot use ASSERT, so an unknown name is recorded as a
    // failure with its path and Key::Count is returned.
    EXPECT_TRUE(key) << path;
    return key.value_or(Key::Count);
}

TEST_F(KavoInputActions, EveryKeyboardBindingOfVehicleActuatesItsActionAlone) {
    int tested = 0;
    for (const InputBinding& b : actions.m_Vehicle->bindings()) {
        // Bindings of other devices are skipped, and so is any entry whose path does not start
        // with the keyboard prefix.
        if (b.path.rfind("<Keyboard>/", 0) != 0) continue;
        ++tested;
        InputAction* own = actions.m_Vehicle->FindAction(b.action);
        ASSERT_TRUE(own) << b.path;
        const Key key = KeyOf(b.path);
        devices->SetKey(key, true);
        Frame();
        // The negative half of a two-key axis pulls the value down: A alone steers to -1 and D
        // alone to 1. A plain key reads 1.
        const float expected = b.part == CompositePart::Negative ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(Value(own), expected) << b.path;
        EXPECT_TRUE(own->triggered()) << b.path;
        EXPECT_TRUE(own->WasPressedThisFrame()) << b.path;
        // Walks the actions of all the maps, so a key shared with a camera or optional action
        // shows up as well as one used twice in the vehicle map.
        for (InputAction* other : actions) {
            if (other != own) {
                EXPECT_FALSE(other->triggered()) << b.path << " also moved " << other->name();
            }
        }
        // Release and step before the next binding. A key still held would keep its action up and
        // could cancel the opposite half of an axis.
        devices->SetKey(key, false);
        Frame();
        EXPECT_FLOAT_EQ(Value(own), 0.0f) << b.path;
        EXPECT_FALSE(own->IsPressed()) << b.path;
    }
    // Without this count the loop would pass even if no path matched the prefix.
    EXPECT_EQ(tested, 20);
}

TEST_F(KavoInputActions, PedalsReadZeroAtRestAndOneFullyPressed) {
    const int pad = devices->AddGamepad();
    struct Case {
        InputAction* action;
        Key key;
        GamepadAxis trigger;   ///< LeftX: none
        GamepadButton button;  ///< Count: none
    };
    const Case cases[] = {
        {actions.m_Vehicle_Throttle, Key::W, GamepadAxis::RightTrigger, GamepadButton::Count},
        {actions.m_Vehicle_Throttle, Key::UpArrow, GamepadAxis::LeftX, GamepadButton::Count},
        {actions.m_Vehicle_Brake, Key::S, GamepadAxis::LeftTrigger, GamepadButton::Count},
        {actions.m_Vehicle_Brake, Key::DownArrow, GamepadAxis::LeftX, GamepadButton::Count},
        {actions.m_Vehicle_Handbrake, Key::Space, GamepadAxis::LeftX, GamepadButton::South},
        {actions.m_Vehicle_NOS, Key::F, GamepadAxis::LeftX, GamepadButton::East},
    };
    // Each row tries its sources one at a time, letting go of one before the next is pressed, so a
    // reading of 1 can come only from the source under test.
    for (const Case& c : cases) {
        const std::string name = c.action->name();
        Frame();
        EXPECT_FLOAT_EQ(Value(c.action), 0.0f) << name << " at rest";
        devices->SetKey(c.key, true);
        Frame();
        EXPECT_FLOAT_EQ(Value(c.action), 1.0f) << name << " by key";
        devices->SetKey(c.key, false);
        if (c.trigger != GamepadAxis::LeftX) {
            devices->SetGamepadAxis(pad, c.trigger, 0.35f);
            Frame();
            EXPECT_FLOAT_EQ(Value(c.action), 0.35f) << name << ": a trigger is read linearly";
            devices->SetGamepadAxis(pad, c.trigger, 1.0f);
            Frame();
            EXPECT_FLOAT_EQ(Value(c.action), 1.0f) << name << " by trigger";
            // Back to 0 without a frame of its own: the next Frame() samples this together with
            // whatever is set after it.
            devices->SetGamepadAxis(pad, c.trigger, 0.0f);
        }
        if (c.button != GamepadButton::Count) {
            devices->SetGamepadButton(pad, c.button, true);
            Frame();
            EXPECT_FLOAT_EQ(Value(c.action), 1.0f) << name << " by button";
            devices->SetGamepadButton(pad, c.button, false);
        }
        // This one step takes in the releases of the key, the trigger and the button, so the
        // action must be back at 0.
        Frame();
        EXPECT_FLOAT_EQ(Value(c.action), 0.0f) << name << " released";
    }
}

TEST_F(KavoInputActions, Steering) {
    // Opposite halves of the same axis held together cancel to 0. Releasing D then leaves A's -1.
    devices->SetKey(Key::A, true);
    devices->SetKey(Key::D, true);
    Frame();
    EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Steering), 0.0f) << "A and D together";
    devices->SetKey(Key::D, false);
    Frame();
    EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Steering), -1.0f);
    // No step is needed here. The release and the stick's -0.4 are sampled by the same Frame()
    // below, so the key no longer hides the stick.
    devices->SetKey(Key::A, false);

    const int pad = devices->AddGamepad();
    devices->SetGamepadAxis(pad, GamepadAxis::LeftX, -0.4f);
    Frame();
    EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Steering), -0.4f);
    devices->SetGamepadAxis(pad, GamepadAxis::LeftX, 0.0f);

    const int wheel = devices->AddJoystick(kWheelName, 4, 20, 1);
    // A raw 0.1 times 5 gives 0.5. The small turn keeps the product below 1, so the factor itself
    // is what gets measured.
    devices->SetJoystickAxis(wheel, 0, 0.1f);
    Frame();
    EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Steering), 0.5f) << "the wheel's turn is scaled by 5";
}

// The wheel's pedals (axes 1, 2, 3) rest at +1 and read −1 fully pressed; each one's action
// reads 0 released and 1 fully pressed, in proportion over the whole travel, while the other
// pedals rest. (The brake read 0 all the way down and the accelerator only moved over the
// second half of its travel.)
TEST_F(KavoInputActions, TheG920PedalsReadTheirWholeTravel) {
    struct Pedal {
        InputAction* action;
        int axis;
    };
    const Pedal pedals[] = {
        {actions.m_Vehicle_Throttle, 1}, {actions.m_Vehicle_Brake, 2}, {actions.m_Vehicle_Clutch, 3}};
    // With no wheel attached the pedals must read 0. A missing axis taken as raw 0 would come out
    // half pressed, since (1 - 0) / 2 is 0.5.
    Frame();
    for (const Pedal& p : pedals) EXPECT_FLOAT_EQ(Value(p.action), 0.0f) << p.action->name() << ": no wheel";
    const int wheel = devices->AddJoystick(kWheelName, 4, 20, 1);
    // Puts all three pedals at rest first, because rest is +1 on these axes and 0 is half way
    // down.
    for (const Pedal& p : pedals) devices->SetJoystickAxis(wheel, p.axis, 1.0f);
    for (const Pedal& p : pedals) {
        for (int eighth = 0; eighth <= 8; ++eighth) {
            // The raw value falls by a quarter per eighth of travel: +1 at 0, 0 at 4 and -1 at 8.
            // The action should read 0, 0.5 and 1 there.
            devices->SetJoystickAxis(wheel, p.axis, 1.0f - 0.25f * static_cast<float>(eighth));
            Frame();
            for (const Pedal& other : pedals) {
                // Compares addresses in the same array, so only the pedal being pressed expects a
                // value and the other two must stay at 0.
                const float expected = &other == &p ? 0.125f * static_cast<float>(eighth) : 0.0f;
                EXPECT_NEAR(Value(other.action), expected, 1e-5f)
                    << p.action->name() << " pressed " << eighth << "/8: " << other.action->name();
            }
        }
        // Back to rest before the next pedal's turn, or this one would break the expectation that
        // the others read 0.
        devices->SetJoystickAxis(wheel, p.axis, 1.0f);
    }
}

// Any other joystick still drives through the generic stick: centred it gives no throttle and
// no brake, pushed forward full throttle.
TEST_F(KavoInputActions, AGenericJoystickThrottlesOnlyWithItsStickForward) {
    const int stick = devices->AddJoystick("Thrustmaster T.16000M", 4, 16, 1);
    // Pairs of raw y and expected throttle. Pulled back to 0.5 the stick gives 0, not a negative
    // throttle. Pushed forward to -0.5 it gives 0.5.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {-0.5f, 0.5f}, {-1.0f, 1.0f}};
    for (const auto& [raw, throttle] : cases) {
        devices->SetJoystickAxis(stick, 1, raw);  // raw y: forward is negative
        Frame();
        EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Throttle), throttle) << "y " << raw;
        EXPECT_FLOAT_EQ(Value(actions.m_Vehicle_Brake), 0.0f) << "y " << raw;
    }
}

TEST_F(KavoInputActions, TheG920ShifterSelectsGears) {
    const int wheel = devices->AddJoystick(kWheelName, 4, 20, 1);
    Kavo_InputActions::VehicleActions v = actions.Vehicle();
    // Button numbers here count from 1, while the devices count from 0, hence the "button - 1"
    // below: first gear's 13 is set as index 12.
    const std::pair<int, InputAction*> gears[] = {{13, v._1stGear()}, {14, v._2ndGear()}, {15, v._3rdGear()},
                                                  {16, v._4thGear()}, {17, v._5thGear()}, {18, v._6thGear()},
                                                  {12, v.RGear()}};
    for (const auto& [button, gear] : gears) {
        devices->SetJoystickButton(wheel, button - 1, true);
        Frame();
        EXPECT_TRUE(gear->triggered()) << gear->name();
        devices->SetJoystickButton(wheel, button - 1, false);
        Frame();
    }
}

TEST_F(KavoInputActions, CameraOrbitAndZoomApplyTheirProcessors) {
    // The orbit takes a quarter of the mouse movement, so (8, -4) becomes (2, -1).
    devices->MoveMouse({8, -4});
    devices->Scroll({0, 120});
    Frame();
    EXPECT_EQ(actions.m_Camera_Orbit->ReadValue<Vector2>(), (Vector2{2, -1}));
    const Vector2 zoom = actions.m_Camera_Zoom->ReadValue<Vector2>();
    EXPECT_FLOAT_EQ(zoom.x, 0.0f);
    EXPECT_FLOAT_EQ(zoom.y, -0.12f) << "one notch × 0.001, inverted";
    EXPECT_TRUE(actions.m_Camera_Zoom->triggered());
    // -240 × 0.001, inverted, is 0.24. Had the earlier 120 been kept, the sum of -120 would give
    // 0.12, so scroll counts for one frame only.
    devices->Scroll({0, -240});
    Frame();
    EXPECT_FLOAT_EQ(actions.m_Camera_Zoom->ReadValue<Vector2>().y, 0.24f);
    // A frame without new scrolling reads zero again.
    Frame();
    EXPECT_EQ(actions.m_Camera_Zoom->ReadValue<Vector2>(), (Vector2{0, 0}));

    const int pad = devices->AddGamepad();
    devices->SetGamepadAxis(pad, GamepadAxis::RightX, 0.1f);
    Frame();
    EXPECT_EQ(actions.m_Camera_Orbit->ReadValue<Vector2>(), (Vector2{0, 0})) << "inside the stick dead zone";
    devices->SetGamepadAxis(pad, GamepadAxis::RightX, 0.0f);
    // Full deflection still reaches -1, so the dead zone does not shorten the stick's range. The
    // tolerance allows for rounding on the way.
    devices->SetGamepadAxis(pad, GamepadAxis::RightY, -1.0f);
    Frame();
    EXPECT_NEAR(actions.m_Camera_Orbit->ReadValue<Vector2>().y, -1.0f, 1e-6f);
}

TEST_F(KavoInputActions, WithoutADeviceOfTheSchemeNothingMoves) {
    for (const char* scheme : {"Gamepad", "G920", "Oculus Quest"}) {
        // The mask limits the actions to one scheme's bindings. No pad, wheel or headset is
        // attached, so the keys and mouse below have nothing to move.
        actions.set_bindingMask(scheme);
        for (int k = 0; k < kKeyCount; ++k) devices->SetKey(static_cast<Key>(k), true);
        devices->MoveMouse({10, 10});
        devices->Scroll({0, 120});
        Frame();
        for (InputAction* a : actions) {
            EXPECT_EQ(a->ReadValue<Vector2>(), (Vector2{0, 0})) << scheme << ": " << a->name();
            EXPECT_FALSE(a->triggered()) << scheme << ": " << a->name();
        }
        // Let everything go and step once, so the next scheme starts from rest.
        for (int k = 0; k < kKeyCount; ++k) devices->SetKey(static_cast<Key>(k), false);
        Frame();
    }
}

TEST_F(KavoInputActions, AMalformedDocumentIsRefusedWithOneLine) {
    std::string text(Kavo_InputActions::Document());
    const std::size_t at = text.find("Scale(factor=5)");
    ASSERT_NE(at, std::string::npos);
    // Swaps five letters for five others, so the text stays valid JSON and only the processor's
    // name is wrong.
    text.replace(at, 5, "Scael");
    LogCapture log;
    EXPECT_FALSE(InputActionAsset::FromJson(text, system));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(
        log.entries()[0].message,
        "Input action document \"Kavo_InputActions\": map \"Vehicle\", action \"Steering\", binding 43: "
        "unknown processor \"Scael\"");
    // Emptied so that the next count of 1 covers the second refusal alone.
    log.Clear();
    // Cut after 5000 characters the document is no longer complete JSON, so it fails in parsing
    // and not on a name inside it.
    EXPECT_FALSE(
        InputActionAsset::FromJson(std::string(Kavo_InputActions::Document()).substr(0, 5000), system));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("does not parse"), std::string::npos);
}

TEST(KavoInputActionsDocument, IdentifiersAreUniqueGuids) {
    const nlohmann::json doc = nlohmann::json::parse(Kavo_InputActions::Document());
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::vector<std::string> ids;
    for (const auto& map : doc["maps"]) {
        ids.push_back(map["id"]);
        for (const auto& a : map["actions"]) ids.push_back(a["id"]);
        for (const auto& b : map["bindings"]) ids.push_back(b["id"]);
    }
    // Three maps, 29 actions and 93 + 16 + 2 = 111 bindings make 143 identifiers.
    EXPECT_EQ(ids.size(), 3u + 29u + 93u + 16u + 2u);
    for (const std::string& id : ids) EXPECT_TRUE(std::regex_match(id, guid)) << id;
    // A set drops repeats, so its size matches the list's only if no identifier occurs twice, even
    // across maps.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

// Writes "<method> <S|P|C>" for every call.
struct VehicleListener : Kavo_InputActions::IVehicleActions {
    std::vector<std::string> calls;
    void Note(const char* method, const Kavo_InputActions::Context& c) {
        // A call that is neither started nor performed is written as C.
        calls.push_back(std::string(method) + (c.started() ? " S" : c.performed() ? " P" : " C"));
    }
// The # turns the method's name into text, so KAVO_ON(OnNOS) defines OnNOS and records "OnNOS S"
// when it starts.
#define KAVO_ON(method) \
    void method(const Kavo_InputActions::Context& c) override { Note(#method, c); }
    KAVO_ON(OnThrottle)
    KAVO_ON(OnBrake) KAVO_ON(OnSteering) KAVO_ON(OnHandbrake) KAVO_ON(OnStartStopEngine)
        KAVO_ON(OnLowBeamLights) KAVO_ON(OnHighBeamLights) KAVO_ON(OnIndicatorRight) KAVO_ON(OnIndicatorLeft)
            KAVO_ON(OnIndicatorHazard) KAVO_ON(OnGearShiftUp) KAVO_ON(OnGearShiftDown) KAVO_ON(OnNOS)
                KAVO_ON(OnTrailerDetach) KAVO_ON(OnNGear) KAVO_ON(On_1stGear) KAVO_ON(On_2ndGear)
                    KAVO_ON(On_3rdGear) KAVO_ON(On_4thGear) KAVO_ON(On_5thGear) KAVO_ON(On_6thGear)
                        KAVO_ON(OnRGear) KAVO_ON(OnClutch)
#undef KAVO_ON
};

TEST_F(KavoInputActions, CallbackListenersRegisterOnceAndCanBeCleared) {
    VehicleListener a, b;
    Kavo_InputActions::VehicleActions v = actions.Vehicle();
    v.AddCallbacks(&a);
    // Added a second time on purpose: the press below must still reach this listener as two calls,
    // not four.
    v.AddCallbacks(&a);
    v.AddCallbacks(&b);
    devices->SetKey(Key::I, true);
    Frame();
    // One press reports started and performed within the same frame. The cancelled call comes with
    // the release.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"OnStartStopEngine S", "OnStartStopEngine P"}));
    EXPECT_EQ(b.calls.size(), 2u);
    devices->SetKey(Key::I, false);
    Frame();
    EXPECT_EQ(a.calls.back(), "OnStartStopEngine C");

    v.RemoveCallbacks(&b);
    EXPECT_EQ(actions.m_VehicleActionsCallbackInterfaces,
              std::vector<Kavo_InputActions::IVehicleActions*>{&a});
    // Passing null clears the whole list and adds nobody, so the press of L below goes unheard.
    v.SetCallbacks(nullptr);
    EXPECT_TRUE(actions.m_VehicleActionsCallbackInterfaces.empty());
    a.calls.clear();
    b.calls.clear();
    devices->SetKey(Key::L, true);
    Frame();
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(b.calls.empty());

    // The listener joins while L is still held. It hears only the release, as the press is not
    // replayed to a newcomer.
    v.SetCallbacks(&b);
    devices->SetKey(Key::L, false);
    Frame();
    EXPECT_EQ(b.calls, std::vector<std::string>{"OnLowBeamLights C"});
}

TEST_F(KavoInputActions, DisposeDropsTheAsset) {
    // The stored action pointers and the map view go empty together with the asset, and iteration
    // finds nothing.
    actions.Dispose();
    EXPECT_FALSE(actions.asset);
    EXPECT_FALSE(actions.m_Vehicle_Throttle);
    EXPECT_FALSE(actions.Vehicle().Get());
    EXPECT_EQ(actions.begin(), actions.end());
    Frame();  // the input system no longer knows the asset
}

}  // namespace

namespace {

// Handbrake and boost are bound to face buttons; a button pressed part way (a pressure-
// sensitive pad, or a scripted drive) reaches the action as that value, not cut to 0 or 1.
TEST_F(KavoInputActions, PartPressedFaceButtonsReachHandbrakeAndBoostAsTheyAre) {
    const int pad = devices->AddGamepad("Pad");
    for (const float v : {0.0f, 0.3f, 0.55f, 1.0f}) {
        devices->SetGamepadButtonValue(pad, GamepadButton::South, v);
        // The two buttons get opposite values, 0.3 against 0.7 for example, so an action wired to
        // the wrong one would show.
        devices->SetGamepadButtonValue(pad, GamepadButton::East, 1.0f - v);
        Frame();
        EXPECT_FLOAT_EQ(Value(actions.Vehicle().Handbrake()), v);
        EXPECT_FLOAT_EQ(Value(actions.Vehicle().NOS()), 1.0f - v);
    }
    // Down from half way, like any button with the default press point.
    devices->SetGamepadButtonValue(pad, GamepadButton::South, 0.49f);
    // Asks the devices directly, with no frame in between. The press point is inclusive: 0.49 is
    // up and 0.5 is down.
    EXPECT_FALSE(devices->GamepadButtonDown(pad, GamepadButton::South));
    devices->SetGamepadButtonValue(pad, GamepadButton::South, 0.5f);
    EXPECT_TRUE(devices->GamepadButtonDown(pad, GamepadButton::South));
}

}  // namespace
