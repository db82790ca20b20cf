/*
 * Checks key and button names and the headless devices that other input tests rely on. Setters
 * record a change, and Poll starts a frame: it hands out gathered movement, drops the last
 * frame's, and moves touches on to their next phase. StateStamp lets a reader skip work when
 * nothing changed, so it has to differ after each visible change and hold still otherwise.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/input/headless_input_devices.h"

using namespace platform;

namespace {

TEST(InputDevices, KeyNamesRoundTrip) {
    // Casts each index to a Key, so the enum values must run from 0 without gaps, and two keys
    // sharing a name would fail here. The checks after the loop show that case is ignored.
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("LEFTARROW"), Key::LeftArrow);
    EXPECT_EQ(KeyFromName("digit7"), Key::Digit7);
    EXPECT_FALSE(KeyFromName("shift")) << "either-side names belong to control paths, not to keys";
    EXPECT_FALSE(KeyFromName(""));
    EXPECT_EQ(GamepadButtonFromName("dpad/left"), GamepadButton::DpadLeft);
    EXPECT_FALSE(GamepadButtonFromName("buttonMiddle"));
}

TEST(InputDevices, HeadlessMovementsLastOneFrame) {
    HeadlessInputDevices d;
    d.MoveMouse({2, 1});
    d.MoveMouse({3, 1});
    d.Scroll({0, 120});
    EXPECT_EQ(d.MouseDelta(), (Vector2{0, 0})) << "nothing before the frame starts";
    // The two moves add up, (2, 1) + (3, 1) = (5, 2), and the next Poll clears them.
    d.Poll();
    EXPECT_EQ(d.MouseDelta(), (Vector2{5, 2}));
    EXPECT_EQ(d.MouseScroll(), (Vector2{0, 120}));
    d.Poll();
    EXPECT_EQ(d.MouseDelta(), (Vector2{0, 0}));
    EXPECT_EQ(d.MouseScroll(), (Vector2{0, 0}));
}

// The stamp must change with everything a read can see, across a Poll too, and stay put
// over frames where nothing happens.
TEST(InputDevices, HeadlessStateStampFollowsEveryChange) {
    HeadlessInputDevices d;
    const int pad = d.AddGamepad();
    const int stick = d.AddJoystick("Stick", 4, 4, 1);
    // The order matters. An entry with an empty body changes nothing itself: it checks what the
    // Poll alone does to the entry before it, such as taking back a movement or moving a lifted
    // finger on.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"key", [&] { d.SetKey(Key::A, true); }},
        {"mouse button", [&] { d.SetMouseButton(MouseButton::Left, true); }},
        {"mouse position",
         [&] {
             d.SetMousePosition({3, 4});
         }},
        {"mouse moved, seen at the Poll",
         [&] {
             d.MoveMouse({1, 0});
         }},
        {"movement handed out, gone at the next Poll", [] {}},
        {"scroll",
         [&] {
             d.Scroll({0, 120});
         }},
        {"scroll gone", [] {}},
        {"pad axis", [&] { d.SetGamepadAxis(pad, GamepadAxis::LeftX, 0.5f); }},
        {"pad button", [&] { d.SetGamepadButtonValue(pad, GamepadButton::South, 0.3f); }},
        {"joystick axis", [&] { d.SetJoystickAxis(stick, 2, 0.5f); }},
        {"joystick button", [&] { d.SetJoystickButton(stick, 1, true); }},
        {"joystick hat", [&] { d.SetJoystickHat(stick, 0, kHatUp); }},
        {"touch",
         [&] {
             d.SetTouch(1, {0.5f, 0.5f});
         }},
        {"touch lifted", [&] { d.EndTouch(1); }},
        {"touch listed as ended", [] {}},
        {"accelerometer",
         [&] {
             d.SetAccelerometer({0, -1, 0});
         }},
        {"accelerometer on", [&] { d.SetAccelerometerEnabled(true); }},
        {"controllers gone", [&] { d.RemoveAllControllers(); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = d.StateStamp();
        change();
        // Some changes become visible only here, so the stamp is compared after the Poll.
        d.Poll();
        EXPECT_NE(d.StateStamp(), before) << what;
    }
    const std::uint64_t still = d.StateStamp();
    for (int i = 0; i < 3; ++i) d.Poll();
    EXPECT_EQ(d.StateStamp(), still) << "quiet frames";
    // Two untouched instances differ as well, so replacing the devices shows up as a change.
    EXPECT_NE(HeadlessInputDevices().StateStamp(), HeadlessInputDevices().StateStamp());
    EXPECT_NE(d.StateStamp(), 0u);
}

TEST(InputDevices, HeadlessTouchPhases) {
    HeadlessInputDevices d;
    // Lists id and phase in the order of Touches(), which the comparisons below depend on.
    auto phases = [&d] {
        std::vector<std::pair<std::int64_t, TouchPhase>> out;
        for (const TouchFinger& t : d.Touches()) out.emplace_back(t.id, t.phase);
        return out;
    };
    using P = TouchPhase;
    d.SetTouch(1, {0.1f, 0.1f});
    d.Poll();
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{1, P::Began}}));
    d.SetTouch(1, {0.2f, 0.1f});
    d.SetTouch(2, {0.9f, 0.9f});
    d.Poll();
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{1, P::Moved}, {2, P::Began}}));
    EXPECT_FLOAT_EQ(d.Touches()[0].delta.x, 0.1f);
    d.EndTouch(1);
    d.Poll();
    // A lifted finger stays in the list for one frame as Ended, then drops out. Finger 2 did not
    // move, so it is Stationary.
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{1, P::Ended}, {2, P::Stationary}}));
    d.Poll();
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{2, P::Stationary}}));

    // A tap that starts and ends between two frames still shows both.
    d.SetTouch(3, {0.5f, 0.5f});
    // Lifted before any Poll has shown the finger. The end is held back one frame, so Began comes
    // first and Ended with the next Poll. Finger 2 is still down, hence back() for the newest
    // entry.
    d.EndTouch(3);
    d.Poll();
    EXPECT_EQ(phases().back(), (std::pair<std::int64_t, P>{3, P::Began}));
    d.Poll();
    EXPECT_EQ(phases().back(), (std::pair<std::int64_t, P>{3, P::Ended}));
}

}  // namespace
