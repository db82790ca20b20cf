/*
 * Parses composite bindings such as "1DAxis(minValue=0)" and computes their value from the values
 * of their parts. Parse fixes the kind and its settings once, PartFromName tells which role a part
 * binding plays in that kind, and Evaluate combines the part values without changing any state.
 * Evaluate relies on the ranges that Parse has checked.
 */
#include "platform/input/input_composite.h"

#include <algorithm>

#include "platform/input/input_parameters.h"

namespace platform {
namespace {

constexpr float kDigitalPressPoint = 0.5f;  ///< a part counts as pressed from here in the digital modes

// The roles of CompositePart double as indices into the array of part values.
float Part(const CompositePartValues& parts, CompositePart role) { return parts[static_cast<int>(role)]; }

}  // namespace

// Names ignore case. On failure the result is empty and `error` is there for the caller to report.
std::optional<InputComposite> InputComposite::Parse(std::string_view path, std::string& error) {
    std::optional<NamedParameters> entry = ParseNameAndParameters(path, error);
    if (!entry) return std::nullopt;
    InputComposite c;
    ParameterReader r(*entry, error);
    if (EqualsIgnoreCase(entry->name, "1DAxis")) {
        c.kind_ = Kind::Axis1D;
        c.minValue_ = r.Float("minValue", -1.0f);
        c.maxValue_ = r.Float("maxValue", 1.0f);
        c.whichSideWins_ = r.Int("whichSideWins", 0);
        // Finish comes before the range check, so a fault in the parameters themselves ends the
        // parse first.
        if (!r.Finish()) return std::nullopt;
        if (c.whichSideWins_ < 0 || c.whichSideWins_ > 2) {
            error = "whichSideWins of 1DAxis must be 0, 1 or 2";
            return std::nullopt;
        }
    } else if (EqualsIgnoreCase(entry->name, "2DVector")) {
        c.kind_ = Kind::Vector2D;
        c.mode_ = r.Int("mode", 0);
        if (!r.Finish()) return std::nullopt;
        if (c.mode_ < 0 || c.mode_ > 2) {
            error = "mode of 2DVector must be 0, 1 or 2";
            return std::nullopt;
        }
    } else {
        error = "unknown composite \"" + entry->name + "\"";
        return std::nullopt;
    }
    return c;
}

// Only the roles of the composite's own kind are known: "up" gives nothing for a 1DAxis, and the
// document reader turns that into an error.
std::optional<CompositePart> InputComposite::PartFromName(std::string_view name) const {
    if (kind_ == Kind::Axis1D) {
        if (EqualsIgnoreCase(name, "negative")) return CompositePart::Negative;
        if (EqualsIgnoreCase(name, "positive")) return CompositePart::Positive;
        return std::nullopt;
    }
    constexpr std::pair<std::string_view, CompositePart> kParts[] = {{"up", CompositePart::Up},
                                                                     {"down", CompositePart::Down},
                                                                     {"left", CompositePart::Left},
                                                                     {"right", CompositePart::Right}};
    for (const auto& [n, part] : kParts) {
        if (EqualsIgnoreCase(name, n)) return part;
    }
    return std::nullopt;
}

InputValue InputComposite::Evaluate(const CompositePartValues& parts) const {
    if (kind_ == Kind::Axis1D) {
        float n = Part(parts, CompositePart::Negative);
        float p = Part(parts, CompositePart::Positive);
        // A side is dropped only while both are pressed, so either one still works alone.
        if (n > 0.0f && p > 0.0f && whichSideWins_ == 1) n = 0.0f;
        if (n > 0.0f && p > 0.0f && whichSideWins_ == 2) p = 0.0f;
        // The bounds are sorted because std::clamp needs low <= high, while minValue may be the
        // larger one. With minValue=1 and maxValue=-1 the rest is 0 and a full positive part gives
        // -1, a reversed axis. With 0.2 and 1 the rest is 0.2, and p = 0.5 gives 0.2 + 0.8 * 0.5 =
        // 0.6.
        const float rest = std::clamp(0.0f, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
        return InputValue::Axis(rest + (maxValue_ - rest) * p - (rest - minValue_) * n);
    }
    float right = Part(parts, CompositePart::Right), left = Part(parts, CompositePart::Left);
    float up = Part(parts, CompositePart::Up), down = Part(parts, CompositePart::Down);
    if (mode_ != 2) {
        for (float* part : {&right, &left, &up, &down}) *part = *part >= kDigitalPressPoint ? 1.0f : 0.0f;
    }
    Vector2 v{right - left, up - down};
    // A zero vector has no direction and normalizing it would divide by zero. It also occurs with
    // parts pressed, when up and down cancel. Up and right together go from (1, 1) to about (0.71,
    // 0.71).
    if (mode_ == 0 && v != Vector2{0.0f}) v = glm::normalize(v);
    return InputValue::Vector(v);
}

}  // namespace platform
