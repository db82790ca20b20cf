#pragma once
// The texts and colours the dashboard and the telemetry window show, shared by both.
//
// Numbers use the fixed-point formats "F0" (no decimals) and "F2"/"F" (two decimals), always
// with a full stop as the decimal mark. The game never changes the C library's locale, so
// that is the current locale's mark too; the formatting does not depend on it (std::to_chars),
// so a library that switches LC_NUMERIC cannot make the dashboard read "1,5" while the
// telemetry file says "1.5". A value that rounds to zero has no minus sign ("0", not "-0"),
// so a car settling backwards by a hair does not flicker a minus on the speedometer.

#include <string>

#include "platform/math/types.h"

class Kavo_CarController;

namespace presentation {

// `value` with `decimals` digits after the mark (0 to 9), rounded to the nearest from the
// float's exact value as printf rounds; "NaN", "Infinity" and "-Infinity" for values that are
// not finite.
std::string Fixed(float value, int decimals);
inline std::string F0(float value) { return Fixed(value, 0); }
inline std::string F2(float value) { return Fixed(value, 2); }

// The gear as the driver reads it: "N" while a shift is in progress, the gear counted from 1
// ("1" in gear 0), "R" in reverse.
std::string GearText(const Kavo_CarController& car);

// A warning lamp's colour: white when on, black at 20 % opacity when off.
inline constexpr platform::Color kLampOn{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color kLampOff{0.0f, 0.0f, 0.0f, 0.2f};
inline platform::Color LampColor(bool on) { return on ? kLampOn : kLampOff; }

}  // namespace presentation
