#include <gtest/gtest.h>

#include "platform/input/headless_input_devices.h"

using namespace platform;

namespace {

TEST(InputDevices, KeyNamesRoundTrip) {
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
    d.Poll();
    EXPECT_EQ(d.MouseDelta(), (Vector2{5, 2}));
    EXPECT_EQ(d.MouseScroll(), (Vector2{0, 120}));
    d.Poll();
    EXPECT_EQ(d.MouseDelta(), (Vector2{0, 0}));
    EXPECT_EQ(d.MouseScroll(), (Vector2{0, 0}));
}

TEST(InputDevices, HeadlessTouchPhases) {
    HeadlessInputDevices d;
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
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{1, P::Ended}, {2, P::Stationary}}));
    d.Poll();
    EXPECT_EQ(phases(), (std::vector<std::pair<std::int64_t, P>>{{2, P::Stationary}}));

    // A tap that starts and ends between two frames still shows both.
    d.SetTouch(3, {0.5f, 0.5f});
    d.EndTouch(3);
    d.Poll();
    EXPECT_EQ(phases().back(), (std::pair<std::int64_t, P>{3, P::Began}));
    d.Poll();
    EXPECT_EQ(phases().back(), (std::pair<std::int64_t, P>{3, P::Ended}));
}

}  // namespace
