#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/device_motion.h"
#include "platform/input/sdl_input_devices.h"

using namespace platform;

namespace {

constexpr float g = 9.80665f;

// The reading as SDL's accelerometer gives it, in the axes of the screen as turned.
TEST(InputDeviceMotion, ReadingsTurnWithTheScreenAndPointTheWayGravityPulls) {
    struct Case {
        const char* what;
        Vector3 device;  // m/s², device axes, pointing away from the earth
        double angle;    // degrees
        Vector3 want;    // g, screen axes, pointing the way gravity pulls
    };
    const Case cases[] = {
        {"flat on its back", {0.0f, 0.0f, g}, 0.0, {0.0f, 0.0f, -1.0f}},
        {"upright in portrait", {0.0f, g, 0.0f}, 0.0, {0.0f, -1.0f, 0.0f}},
        {"portrait, right edge down", {-0.5f * g, 0.0f, 0.0f}, 0.0, {0.5f, 0.0f, 0.0f}},
        // Turned a quarter counter-clockwise: the picture's right is the device's bottom.
        {"landscape at 90, upright", {g, 0.0f, 0.0f}, 90.0, {0.0f, -1.0f, 0.0f}},
        {"landscape at 90, right of the picture down", {0.0f, 0.5f * g, 0.0f}, 90.0, {0.5f, 0.0f, 0.0f}},
        {"landscape at 270, right of the picture down", {0.0f, -0.5f * g, 0.0f}, 270.0, {0.5f, 0.0f, 0.0f}},
        {"upside down", {0.5f * g, g, 0.0f}, 180.0, {0.5f, 1.0f, 0.0f}},
        {"-90 is 270", {0.0f, -0.5f * g, 0.0f}, -90.0, {0.5f, 0.0f, 0.0f}},
        {"450 is 90", {0.0f, 0.5f * g, 0.0f}, 450.0, {0.5f, 0.0f, 0.0f}},
        {"an angle off a quarter snaps to the nearest", {0.0f, 0.5f * g, 0.0f}, 80.0, {0.5f, 0.0f, 0.0f}},
        {"a non-finite angle is 0", {-0.5f * g, 0.0f, 0.0f}, std::nan(""), {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const std::optional<Vector3> got = DeviceMotionToGravity(c.device, c.angle);
        ASSERT_TRUE(got.has_value()) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], c.want[i], 1e-6f) << c.what << ", axis " << i;
    }
}

TEST(InputDeviceMotion, AReadingWithANonFiniteComponentIsDropped) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    for (const Vector3 bad : {Vector3{nan, 0.0f, g}, Vector3{0.0f, inf, 0.0f}, Vector3{0.0f, 0.0f, -inf}})
        EXPECT_FALSE(DeviceMotionToGravity(bad, 0.0).has_value());
}

// Off the browser there is no device motion: a computer without a sensor has no accelerometer,
// whatever the tilt controller asks for.
TEST(InputDeviceMotion, TheDesktopHasNoDeviceMotionToFallBackOn) {
    EXPECT_FALSE(DeviceMotionSupported());
    SetDeviceMotionListening(true);
    EXPECT_FALSE(DeviceMotionListening());
    EXPECT_FALSE(LatestDeviceMotion().has_value());

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlInputDevices sdl;
    ASSERT_TRUE(sdl.Open());
    if (sdl.HasAccelerometer()) GTEST_SKIP() << "this machine has a real accelerometer";
    sdl.SetAccelerometerEnabled(true);
    EXPECT_FALSE(sdl.AccelerometerEnabled());
    EXPECT_EQ(sdl.Acceleration(), Vector3{0.0f});
}

}  // namespace
