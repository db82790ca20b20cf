#pragma once
// The browser's device motion: the accelerometer of a phone or tablet that runs the game in
// its browser, where SDL has no sensor. SdlInputDevices falls back on it, so the tilt
// controller reads the same accelerometer input as on a phone's own build.
//
// The browser reports accelerationIncludingGravity in m/s² in the device's axes in its natural
// orientation (x right, y to the top, z out of the screen), pointing away from the earth at
// rest, as SDL does on a phone. A page can be turned, though, and the game drives in the
// screen's axes: the reading is turned with the screen, so that x is always to the right of
// the picture the player sees.

#include <optional>

#include "platform/math/types.h"

namespace platform {

// The browser's reading (m/s², device axes) as SdlInputDevices::Acceleration gives it: in g,
// pointing the way gravity pulls, in the axes of the screen turned by `screenAngle` (degrees,
// the browser's screen orientation angle: 90 when the device is turned a quarter
// counter-clockwise). The angle is taken to the nearest quarter turn; a non-finite angle is 0.
// A reading with a non-finite component gives nullopt.
std::optional<Vector3> DeviceMotionToGravity(Vector3 includingGravity, double screenAngle);

// Whether the page can report device motion: true in a browser that has device motion events
// (a desktop browser has them too, and never sends one), false on the desktop and in node.
bool DeviceMotionSupported();

// Starts or stops listening for device motion. Where the browser asks the player first (Safari),
// the request goes out with the next touch, click or key press, as the browser demands.
void SetDeviceMotionListening(bool listening);
bool DeviceMotionListening();

// The latest reading, turned with the screen as DeviceMotionToGravity does; nullopt while not
// listening and until the browser sent its first reading.
std::optional<Vector3> LatestDeviceMotion();

}  // namespace platform
