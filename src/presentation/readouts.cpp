#include "presentation/readouts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "vehicle/car_controller.h"

namespace presentation {

std::string Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    char buffer[64];
    // Whole numbers (the speed, revs and gear shown every frame) are rounded as printf rounds,
    // to the nearest with halves to even, and written as an integer: the same text for a
    // fraction of the cost of the general conversion.
    if (decimals == 0 && std::abs(value) < 1e9f) {
        const long long whole = std::llrint(static_cast<double>(value));
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
        return std::string(buffer, result.ptr);
    }
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
#else
    // A standard library without floating-point to_chars: printf's fixed format rounds the
    // same way; the game never sets a locale, so its decimal point is '.'.
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    std::string text(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
#endif
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string GearText(const Kavo_CarController& car) {
    if (car.direction != 1) return "R";
    if (car.shiftingNow) return "N";
    return F0(static_cast<float>(car.currentGear + 1));
}

}  // namespace presentation
