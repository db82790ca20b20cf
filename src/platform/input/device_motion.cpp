/*
 * Turns the browser's devicemotion events into gravity readings in g along the screen's axes. The
 * JavaScript half keeps its state in Module.kavoMotion, where the event handler overwrites one
 * latest reading. The C++ half switches listening on and off and copies that reading out when
 * polled, converting it on the way. Without Emscripten the same functions are stubs that report no
 * support and no reading.
 */
#include "platform/input/device_motion.h"

#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s² per g

}  // namespace

std::optional<Vector3> DeviceMotionToGravity(Vector3 includingGravity, double screenAngle) {
    if (!std::isfinite(includingGravity.x) || !std::isfinite(includingGravity.y) ||
        !std::isfinite(includingGravity.z)) {
        return std::nullopt;
    }
    const double turns = std::isfinite(screenAngle) ? std::round(screenAngle / 90.0) : 0.0;
    // fmod keeps the sign, so 4 is added and the remainder taken again: -90 gives -1, then 3, the
    // same quarter as 270. Working in double until the value is within 0 to 3 keeps a huge angle
    // from overflowing the int.
    const int quarter = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
    // The screen's axes are the device's turned by the screen's angle: at 90 the picture's
    // right is the device's bottom and its top the device's right.
    const float x = includingGravity.x, y = includingGravity.y;
    Vector3 screen = includingGravity;
    switch (quarter) {
        // With the angle at 90 and the device's right side up, (9.80665, 0, 0) becomes (0,
        // 9.80665, 0), and the scaling below makes it (0, -1, 0): straight down the picture.
        case 1: screen = {-y, x, includingGravity.z}; break;
        case 2: screen = {-x, -y, includingGravity.z}; break;
        case 3: screen = {y, -x, includingGravity.z}; break;
        default: break;
    }
    // The minus sign turns "away from the earth" into the direction gravity pulls.
    return screen * (-1.0f / kStandardGravity);
}

#ifdef __EMSCRIPTEN__

// clang-format off
EM_JS(int, kavo_motion_supported, (), {
    return (typeof window !== 'undefined' && typeof DeviceMotionEvent !== 'undefined') ? 1 : 0;
});

EM_JS(void, kavo_motion_listen, (int listening), {
    var m = Module.kavoMotion;
    if (!m) {
        // Created once and kept, because removeEventListener needs the very function objects that
        // were added.
        m = Module.kavoMotion = {listening: false, asking: false, reading: null};
        m.onMotion = function(e) {
            var g = e.accelerationIncludingGravity;
            // A browser may send events with empty components; they are skipped and the previous
            // reading stays.
            if (!g || g.x === null || g.y === null || g.z === null) return;
            var o = screen.orientation;
            var angle = (o && typeof o.angle === 'number') ? o.angle
                      : (typeof window.orientation === 'number' ? window.orientation : 0);
            m.reading = [g.x, g.y, g.z, angle];
        };
        m.start = function() {
            // The permission answer arrives later, and listening may have been switched off by
            // then.
            if (m.listening) window.addEventListener('devicemotion', m.onMotion);
        };
        // Safari lets a page read motion only once the player allowed it, and asks only from
        // within a gesture: the first touch, click or key press asks.
        m.gestures = ['touchend', 'click', 'keydown'];
        m.ask = function() {
            // One gesture is enough, so all three listeners go; the capture flag must match the
            // one they were added with.
            m.gestures.forEach(function(t) { window.removeEventListener(t, m.ask, true); });
            m.asking = false;
            DeviceMotionEvent.requestPermission().then(function(state) {
                if (state === 'granted') m.start();
                else console.warn('Kavo Drive: tilt steering needs motion access, which was refused');
            }, function(e) { console.warn('Kavo Drive: motion access could not be asked for: ' + e); });
        };
    }
    if (!listening) {
        m.listening = false;
        // Dropped so that a later start does not hand out a reading from before the stop.
        m.reading = null;
        window.removeEventListener('devicemotion', m.onMotion);
        return;
    }
    if (m.listening) return;
    m.listening = true;
    if (typeof DeviceMotionEvent.requestPermission !== 'function') {
        m.start();
    } else if (!m.asking) {
        // Still set if listening stops and restarts before a gesture, so the waiting listeners are
        // not added again.
        m.asking = true;
        m.gestures.forEach(function(t) { window.addEventListener(t, m.ask, true); });
    }
});

// Copies x, y, z and the angle without consuming them, so polls between events repeat the same
// reading. `out` is a byte address, hence the shift to index 4-byte floats.
EM_JS(int, kavo_motion_read, (float* out), {
    var r = Module.kavoMotion && Module.kavoMotion.listening ? Module.kavoMotion.reading : null;
    if (!r) return 0;
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = r[i];
    return 1;
});
// clang-format on

bool DeviceMotionSupported() {
    static const bool supported = kavo_motion_supported() != 0;
    return supported;
}

namespace {
bool listening = false;
}  // namespace

void SetDeviceMotionListening(bool on) {
    // Without support the flag stays false, so the JavaScript that uses DeviceMotionEvent is not
    // reached.
    if (!DeviceMotionSupported() || on == listening) return;
    listening = on;
    kavo_motion_listen(on ? 1 : 0);
}

bool DeviceMotionListening() { return listening; }

std::optional<Vector3> LatestDeviceMotion() {
    float reading[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!listening || kavo_motion_read(reading) == 0) return std::nullopt;
    return DeviceMotionToGravity(Vector3{reading[0], reading[1], reading[2]}, reading[3]);
}

#else

bool DeviceMotionSupported() { return false; }
void SetDeviceMotionListening(bool) {}
bool DeviceMotionListening() { return false; }
std::optional<Vector3> LatestDeviceMotion() { return std::nullopt; }

#endif

}  // namespace platform
