/*
 * Keeps a small table of axes, searched by name from front to back. Update turns each axis's keys
 * into a target, moves the smoothed key value towards it, reads the analog source and stores both
 * a smoothed and a raw result. Get and GetRaw only return what the last Update stored, so their
 * answers do not change within a frame.
 */
#include "platform/input/named_axes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input_parameters.h"

namespace platform {
namespace {

constexpr float kPedalRate = 3.0f;         ///< 1/s: full travel in a third of a second
constexpr float kClutchRate = 5.0f;        ///< 1/s: the clutch is kicked faster than a pedal is fed
constexpr float kTriggerDeadZone = 0.05f;  ///< triggers rest close to 0
constexpr float kStickDeadZone = 0.15f;    ///< worn sticks drift this far from the centre
constexpr float kMouseScale = 0.1f;        ///< axis units per pixel

float MoveTowards(float current, float target, float rate, float dt) {
    if (rate <= 0.0f) return target;
    const float step = rate * dt;
    return std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
}

}  // namespace

// Entries are filled by position, so their order must follow the fields of NamedAxis. Where the
// source is not Gamepad, the LeftX entry is a filler that Update does not read.
std::vector<NamedAxis> NamedAxes::DefaultTable() {
    using A = NamedAxis::Analog;
    std::vector<NamedAxis> t;
    t.push_back({"Kavo_Throttle",
                 {},
                 {Key::W, Key::UpArrow},
                 {},
                 A::Gamepad,
                 GamepadAxis::RightTrigger,
                 1.0f,
                 kTriggerDeadZone,
                 kPedalRate,
                 kPedalRate,
                 false});
    // Both sources pull the same way: the keys are negative keys and the scale is −1, so a trigger
    // at 0.8 reads −0.8.
    t.push_back({"Kavo_Brake",
                 {Key::S, Key::DownArrow},
                 {},
                 {},
                 A::Gamepad,
                 GamepadAxis::LeftTrigger,
                 -1.0f,
                 kTriggerDeadZone,
                 kPedalRate,
                 kPedalRate,
                 false});
    t.push_back({"Kavo_Steering",
                 {Key::A, Key::LeftArrow},
                 {Key::D, Key::RightArrow},
                 {},
                 A::Gamepad,
                 GamepadAxis::LeftX,
                 1.0f,
                 kStickDeadZone,
                 kPedalRate,
                 kPedalRate,
                 true});
    t.push_back({"Kavo_Clutch",
                 {},
                 {Key::X},
                 {},
                 A::None,
                 GamepadAxis::LeftX,
                 1.0f,
                 0.0f,
                 kClutchRate,
                 kClutchRate,
                 false});
    t.push_back({"Kavo_Handbrake",
                 {},
                 {Key::Space},
                 {GamepadButton::South},
                 A::None,
                 GamepadAxis::LeftX,
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 false});
    t.push_back({"Kavo_Nos",
                 {},
                 {Key::F},
                 {GamepadButton::East},
                 A::None,
                 GamepadAxis::LeftX,
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 false});
    t.push_back({"Mouse X", {}, {}, {}, A::MouseX, GamepadAxis::LeftX, kMouseScale, 0.0f, 0.0f, 0.0f, false});
    t.push_back({"Mouse Y", {}, {}, {}, A::MouseY, GamepadAxis::LeftX, kMouseScale, 0.0f, 0.0f, 0.0f, false});
    return t;
}

NamedAxes::NamedAxes() {
    for (NamedAxis& axis : DefaultTable()) Set(std::move(axis));
}

void NamedAxes::Set(NamedAxis axis) {
    for (State& s : states_) {
        if (s.axis.name == axis.name) {
            // Replacing an axis builds a fresh State, so its smoothed key value restarts from 0
            // while its place in the table stays.
            s = State{std::move(axis)};
            return;
        }
    }
    states_.push_back(State{std::move(axis)});
}

// The pointer leads into `states_`; adding an axis with Set may move the storage and leave it
// dangling.
const NamedAxis* NamedAxes::Find(std::string_view name) const {
    const State* s = Lookup(name);
    return s ? &s->axis : nullptr;
}

const NamedAxes::State* NamedAxes::Lookup(std::string_view name) const {
    for (const State& s : states_) {
        if (s.axis.name == name) return &s;
    }
    return nullptr;
}

void NamedAxes::Update(const InputDevices& devices, float deltaTime) {
    for (State& s : states_) {
        const NamedAxis& a = s.axis;
        auto anyKey = [&devices](const std::vector<Key>& keys) {
            return std::any_of(keys.begin(), keys.end(), [&devices](Key k) { return devices.KeyDown(k); });
        };
        bool positive = anyKey(a.positiveKeys);
        for (int pad = 0; pad < devices.GamepadCount(); ++pad) {
            for (GamepadButton b : a.positiveButtons)
                positive = positive || devices.GamepadButtonDown(pad, b);
        }
        // Opposite keys held together cancel to 0.
        const float target = (positive ? 1.0f : 0.0f) - (anyKey(a.negativeKeys) ? 1.0f : 0.0f);
        if (a.snap && target * s.keys < 0.0f) s.keys = 0.0f;
        // Growing or reversing uses the rise rate, anything else the fall rate. From −0.6 with
        // target 1 the product is negative, so sensitivity applies; from 0.6 with target 0 gravity
        // does.
        const float rate =
            std::abs(target) > std::abs(s.keys) || target * s.keys < 0.0f ? a.sensitivity : a.gravity;
        s.keys = MoveTowards(s.keys, target, rate, deltaTime);

        float analog = 0.0f;
        switch (a.analog) {
            case NamedAxis::Analog::None: break;
            case NamedAxis::Analog::MouseX: analog = devices.MouseDelta().x; break;
            case NamedAxis::Analog::MouseY: analog = devices.MouseDelta().y; break;
            case NamedAxis::Analog::Gamepad:
                for (int pad = 0; pad < devices.GamepadCount(); ++pad) {
                    const float v = devices.GamepadAxisValue(pad, a.gamepadAxis);
                    // The strongest deflection among the pads wins with its sign kept; on a tie
                    // the lower pad index stays.
                    if (std::abs(v) > std::abs(analog)) analog = v;
                }
                break;
        }
        // The dead zone is tested before scaling and the rest is not stretched: with a zone of
        // 0.15 a stick jumps from 0 to 0.15. Mouse values are not limited to 1, so 12 pixels read
        // 1.2.
        analog = std::abs(analog) < a.deadZone ? 0.0f : analog * a.analogScale;
        s.value = std::abs(analog) > std::abs(s.keys) ? analog : s.keys;
        s.raw = std::abs(analog) > std::abs(target) ? analog : target;
    }
}

float NamedAxes::Get(std::string_view name) const {
    if (const State* s = Lookup(name)) return s->value;
    // Readers may ask every frame, so names already reported are remembered to keep the log short.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Input axis \"", name, "\" does not exist; it reads 0");
    }
    return 0.0f;
}

float NamedAxes::GetRaw(std::string_view name) const {
    if (const State* s = Lookup(name)) return s->raw;
    // An unknown name goes through Get so that both readers share one warning.
    return Get(name);
}

}  // namespace platform
