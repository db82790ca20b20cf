/*
 * Turns a scenario's JSON text into a checked Scenario, or into one error line that names the
 * exact place in the document. ParseScenario hands each section to its own reader; a reader writes
 * what it accepts into the shared Scenario and throws Fail at the first thing it refuses. The
 * catch there turns that into an empty result, so no half-read scenario gets out. Screen and
 * duration must be read before the touches checked against them, and rules that span sections run
 * after all sections are read.
 */
#include "app/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/json_document.h"

#include "app/command_line.h"

namespace app {

namespace {

using Json = nlohmann::json;

// Carries the finished error line from any depth up to ParseScenario. It has no base class, so a
// handler for std::exception would not catch it; the readers must be called inside that try block.
struct Fail {
    std::string message;
};

// Spawn positions further out than this lose the precision the physics needs (a float has
// about 8 mm steps at 100 km), and anything larger soon overflows to infinity (m).
constexpr double kMaxSpawnDistance = 100000.0;
// Spawn yaw is one turn either way (degrees).
constexpr double kMaxSpawnYaw = 360.0;

double Number(const Json& j, const std::string& where) {
    if (!j.is_number()) throw Fail{where + ": expected a number"};
    const double v = j.get<double>();
    // NaN compares false with both ends of a range, so InRange would let it through without this
    // check.
    if (!std::isfinite(v)) throw Fail{where + ": not a finite number"};
    return v;
}

// Both ends are allowed. The unit is appended as given, so it brings its own leading space. A
// throttle of 1.5 in the first input of a.json reads "a.json.inputs[0].throttle: 1.5 is out of
// range [0, 1]".
double InRange(const Json& j, const std::string& where, double lo, double hi, const char* unit) {
    const double v = Number(j, where);
    if (v < lo || v > hi) {
        std::ostringstream why;
        why << where << ": " << v << " is out of range [" << lo << ", " << hi << "]" << unit;
        throw Fail{why.str()};
    }
    return v;
}

// A time on the scenario's clock: from 0 up to the longest run there can be (s).
double When(const Json& e, const std::string& where) {
    return e.contains("t") ? InRange(e["t"], where + ".t", 0.0, kMaxSimulatedSeconds, " s") : 0.0;
}

// Refuses misspelt keys, which would otherwise be ignored without a word: "throtle" fails instead
// of leaving the pedal alone. Callers check for an object first, because key() works only on
// object members. A new key has to be added to its caller's list as well as read.
void Known(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            throw Fail{where + "." + it.key() + ": unknown key"};
        }
    }
}

// A string is taken as a spawn point's name, without checking here that the point exists. In the
// object form both keys are optional, and a missing one leaves the Scenario's own value in place.
void ReadSpawn(const Json& sp, const std::string& where, Scenario& s) {
    if (sp.is_string()) {
        s.spawnName = sp.get<std::string>();
        return;
    }
    if (!sp.is_object()) throw Fail{where + ": expected a spawn point name or {position, yaw}"};
    Known(sp, {"position", "yaw"}, where);
    if (sp.contains("position")) {
        const Json& p = sp["position"];
        if (!p.is_array() || p.size() != 3) throw Fail{where + ".position: expected [x, y, z]"};
        for (int i = 0; i < 3; ++i) {
            const std::string at = where + ".position[" + std::to_string(i) + "]";
            // The range is checked as a double, before narrowing to float.
            s.spawnPosition[i] =
                static_cast<float>(InRange(p[i], at, -kMaxSpawnDistance, kMaxSpawnDistance, " m"));
        }
    }
    if (sp.contains("yaw")) {
        s.spawnYaw =
            static_cast<float>(InRange(sp["yaw"], where + ".yaw", -kMaxSpawnYaw, kMaxSpawnYaw, " degrees"));
    }
}

long long ReadPreset(const Json& j, const std::string& where) {
    // Read at full width so that a large index is refused as written, not wrapped into
    // another preset; the runner checks it against the presets there are.
    if (!j.is_number_integer()) throw Fail{where + ": expected a preset index"};
    // A value above INT64_MAX, such as 9223372036854775808, would come out negative from the
    // signed read below. A negative index as written does pass here.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        throw Fail{where + ": " + j.dump() + " is not a preset index"};
    }
    return j.get<std::int64_t>();
}

// Adds one entry per array element in file order; ParseScenario sorts them by time afterwards.
void ReadInputs(const Json& list, const std::string& label, Scenario& s) {
    if (!list.is_array()) throw Fail{label + ".inputs: expected an array"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string where = label + ".inputs[" + std::to_string(i) + "]";
        if (!e.is_object()) throw Fail{where + ": expected an object"};
        Known(e, {"t", "throttle", "brake", "steer", "handbrake", "clutch", "nos"}, where);
        ScenarioInput in;
        in.t = When(e, where);
        // A missing key leaves the optional untouched, so "not mentioned" stays distinct from an
        // explicit 0. Only steer has a negative side.
        auto read = [&](const char* key, std::optional<float>& out, double lo) {
            if (e.contains(key)) out = static_cast<float>(InRange(e[key], where + "." + key, lo, 1.0, ""));
        };
        read("throttle", in.throttle, 0.0);
        read("brake", in.brake, 0.0);
        read("steer", in.steer, -1.0);
        read("handbrake", in.handbrake, 0.0);
        read("clutch", in.clutch, 0.0);
        read("nos", in.nos, 0.0);
        s.inputs.push_back(in);
    }
}

void ReadCommands(const Json& list, const std::string& label, Scenario& s) {
    if (!list.is_array()) throw Fail{label + ".commands: expected an array"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string where = label + ".commands[" + std::to_string(i) + "]";
        if (!e.is_object()) throw Fail{where + ": expected an object"};
        Known(e, {"t", "do", "hold"}, where);
        // The contains test must come first: operator[] on a const object requires the key to be
        // present.
        if (!e.contains("do") || !e["do"].is_string()) throw Fail{where + ".do: expected an action name"};
        ScenarioCommand c;
        c.t = When(e, where);
        // The action name is taken as written; only its type is checked here.
        c.action = e["do"].get<std::string>();
        if (e.contains("hold")) c.hold = InRange(e["hold"], where + ".hold", 0.0, kMaxSimulatedSeconds, " s");
        s.commands.push_back(c);
    }
}

// A whole number within [lo, hi]; `what` says what it counts in the error line.
long long Whole(const Json& j, const std::string& where, long long lo, long long hi, const char* what) {
    // A number written as 100.0 is a float in JSON terms and is refused, although its value is
    // whole.
    if (!j.is_number_integer()) throw Fail{where + ": expected " + what};
    // Compared at full width, so that a huge number is refused as written, not wrapped.
    const bool inRange = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                                                      static_cast<long long>(j.get<std::uint64_t>()) >= lo
                                                : j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
    // hi was cast to unsigned for the comparison above, so callers must not pass a negative one.
    // Testing against hi first also means the cast to long long sees only values that fit.
    if (!inRange) {
        throw Fail{where + ": " + j.dump() + " is out of range [" + std::to_string(lo) + ", " +
                   std::to_string(hi) + "]"};
    }
    return j.get<std::int64_t>();
}

void ReadScreen(const Json& j, const std::string& where, Scenario& s) {
    if (!j.is_array() || j.size() != 2) throw Fail{where + ": expected [width, height] in pixels"};
    // Each side is checked on its own before the two are multiplied, so an oversized side is
    // reported as such and never reaches the product.
    const long long w = Whole(j[0], where + "[0]", 1, kMaxSizeSide, "a width in whole pixels");
    const long long h = Whole(j[1], where + "[1]", 1, kMaxSizeSide, "a height in whole pixels");
    // Two sides that are each allowed can still make too large an area together.
    if (w * h > kMaxSizePixels) {
        throw Fail{where + ": " + std::to_string(w) + "x" + std::to_string(h) + " is more than " +
                   std::to_string(kMaxSizePixels / (1024 * 1024)) + " Mpixel in all"};
    }
    s.screenWidth = static_cast<int>(w);
    s.screenHeight = static_cast<int>(h);
}

// A point on the scenario's screen, edges included (pixels).
platform::Vector2 ReadPoint(const Json& p, const std::string& where, const Scenario& s) {
    if (!p.is_array() || p.size() != 2) throw Fail{where + ": expected [x, y] in pixels"};
    // The limits come from the scenario read so far, so a screen section must already have been
    // handled; without one, the Scenario's own size applies.
    const double x = InRange(p[0], where + "[0]", 0.0, s.screenWidth, " pixels (the screen's width)");
    const double y = InRange(p[1], where + "[1]", 0.0, s.screenHeight, " pixels (the screen's height)");
    return {static_cast<float>(x), static_cast<float>(y)};
}

ScenarioTouch ReadTouch(const Json& e, const std::string& where, const Scenario& s) {
    if (!e.is_object()) throw Fail{where + ": expected an object"};
    Known(e, {"t", "id", "down", "move", "up"}, where);
    ScenarioTouch touch;
    touch.t = When(e, where);
    // A touch at exactly the last second is accepted. This relies on s.seconds having been read
    // already.
    if (touch.t > s.seconds) {
        std::ostringstream why;
        why << where << ".t: " << touch.t << " s is after the end of the scenario (" << s.seconds << " s)";
        throw Fail{why.str()};
    }
    if (!e.contains("id")) throw Fail{where + ".id: missing; every touch names its finger"};
    touch.id = Whole(e["id"], where + ".id", 0, 0x7fffffff, "a finger id (a whole number)");
    // The bools add up as integers: an entry with both down and move gives 2, one with only t and
    // id gives 0, and both are refused.
    const int kinds = static_cast<int>(e.contains("down")) + e.contains("move") + e.contains("up");
    if (kinds != 1) throw Fail{where + ": expected exactly one of down, move or up"};
    if (e.contains("up")) {
        // Lifting a finger has no position, so the value can only be true; false is refused rather
        // than read as no lift.
        if (!e["up"].is_boolean() || !e["up"].get<bool>()) throw Fail{where + ".up: expected true"};
        touch.kind = ScenarioTouch::Kind::Up;
        return touch;
    }
    touch.kind = e.contains("down") ? ScenarioTouch::Kind::Down : ScenarioTouch::Kind::Move;
    const char* key = e.contains("down") ? "down" : "move";
    touch.position = ReadPoint(e[key], where + "." + key, s);
    return touch;
}

// Touches after the screen and the duration they are checked against.
void ReadTouches(const Json& list, const std::string& label, Scenario& s) {
    if (!list.is_array()) throw Fail{label + ".touches: expected an array"};
    std::map<std::int64_t, std::size_t> down;  // finger id: the touch that put it down
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = label + ".touches[" + std::to_string(i) + "]";
        const ScenarioTouch touch = ReadTouch(list[i], where, s);
        // Touches are refused when out of order instead of being sorted like inputs, since the
        // finger checks below follow the list. Equal times are fine and keep their file order.
        if (!s.touches.empty() && touch.t < s.touches.back().t) {
            std::ostringstream why;
            why << where << ".t: " << touch.t << " s is before the touch above it (" << s.touches.back().t
                << " s); touches go in the order they happen";
            throw Fail{why.str()};
        }
        const std::string finger = "finger " + std::to_string(touch.id);
        const auto held = down.find(touch.id);
        // A finger must be lifted before it goes down again: down, move, up, down is accepted for
        // one id, while down, down is not. Different ids are independent.
        if (touch.kind == ScenarioTouch::Kind::Down && held != down.end()) {
            throw Fail{where + ".down: " + finger + " is already down (since touches[" +
                       std::to_string(held->second) + "])"};
        }
        if (touch.kind != ScenarioTouch::Kind::Down && held == down.end()) {
            throw Fail{where + (touch.kind == ScenarioTouch::Kind::Up ? ".up: " : ".move: ") + finger +
                       " is not down"};
        }
        if (touch.kind == ScenarioTouch::Kind::Down) down[touch.id] = i;
        // held is a real entry here, because an up without a down was refused above. Fingers still
        // down when the list ends are accepted.
        if (touch.kind == ScenarioTouch::Kind::Up) down.erase(held);
        s.touches.push_back(touch);
    }
}

// The settings a scenario may set for its run, by the names the settings file uses.
void ReadSettings(const Json& j, const std::string& where, Scenario& s) {
    if (!j.is_object()) throw Fail{where + ": expected an object"};
    Known(j, {"mobileController", "useTelemetry"}, where);
    if (j.contains("mobileController")) {
        const Json& mode = j["mobileController"];
        // The error text below spells out these same names, so a new mode belongs in both places.
        static constexpr MobileController kModes[] = {MobileController::TouchScreen, MobileController::Gyro,
                                                      MobileController::SteeringWheel,
                                                      MobileController::Joystick};
        for (const MobileController m : kModes) {
            if (mode.is_string() && mode.get<std::string>() == MobileControllerName(m))
                s.mobileController = m;
        }
        // A value that is not a string matches no mode and ends here too. The test relies on the
        // field being empty when the function is entered.
        if (!s.mobileController) {
            throw Fail{where +
                       ".mobileController: expected TouchScreen, Gyro, SteeringWheel or Joystick, got " +
                       mode.dump()};
        }
    }
    if (j.contains("useTelemetry")) {
        if (!j["useTelemetry"].is_boolean()) throw Fail{where + ".useTelemetry: expected true or false"};
        s.useTelemetry = j["useTelemetry"].get<bool>();
    }
}

}  // namespace

std::optional<Scenario> ParseScenario(const std::string& text, const std::string& label, std::string& error) {
    Json j;
    if (!platform::ParseJson(text, label, j, error)) return std::nullopt;
    if (!j.is_object()) {
        error = label + ": not a JSON object";
        return std::nullopt;
    }
    Scenario s;
    try {
        Known(j,
              {"scene", "spawn", "seconds", "preset", "inputs", "commands", "screen", "touches", "settings",
               "cockpit"},
              label);
        if (j.contains("scene")) {
            if (!j["scene"].is_string()) throw Fail{label + ".scene: expected a scene name"};
            s.scene = j["scene"].get<std::string>();
        }
        if (j.contains("spawn")) ReadSpawn(j["spawn"], label + ".spawn", s);
        if (j.contains("seconds")) {
            s.seconds = Number(j["seconds"], label + ".seconds");
            // The message spells the limit out as 86400, so it has to change together with
            // kMaxSimulatedSeconds.
            if (!(s.seconds > 0.0) || s.seconds > kMaxSimulatedSeconds) {
                throw Fail{label + ".seconds: must be above 0 and at most 86400 (24 h)"};
            }
        }
        if (j.contains("preset")) s.preset = ReadPreset(j["preset"], label + ".preset");
        if (j.contains("inputs")) ReadInputs(j["inputs"], label, s);
        if (j.contains("commands")) ReadCommands(j["commands"], label, s);
        if (j.contains("screen")) ReadScreen(j["screen"], label + ".screen", s);
        // Must stay after seconds and screen: read earlier, touches would be measured against the
        // Scenario's initial duration and size instead of the file's.
        if (j.contains("touches")) ReadTouches(j["touches"], label, s);
        if (j.contains("settings")) ReadSettings(j["settings"], label + ".settings", s);
        if (j.contains("cockpit")) {
            if (!j["cockpit"].is_boolean()) throw Fail{label + ".cockpit: expected true or false"};
            s.cockpit = j["cockpit"].get<bool>();
        }
        // Checked once everything is read, so the result does not depend on the order of keys in
        // the file. An empty array of either kind causes no conflict.
        if (!s.touches.empty() && !s.inputs.empty()) {
            throw Fail{label +
                       ".touches: with touches the car drives from the on-screen controls alone, so " +
                       label + ".inputs would go unheard; drop one or the other"};
        }
        if (s.mobileController && !s.inputs.empty()) {
            throw Fail{label + ".settings.mobileController: shows the on-screen controls, which then drive " +
                       "the car alone, so " + label + ".inputs would go unheard; drop one or the other"};
        }
    } catch (const Fail& f) {
        error = f.message;
        return std::nullopt;
    }
    auto byTime = [](const auto& a, const auto& b) { return a.t < b.t; };
    // The stable sort keeps file order among equal times: entries at 2, 0, 2 come out as 0, then
    // the first 2, then the second. Touches need no sorting, as ReadTouches insists on their
    // order.
    std::stable_sort(s.inputs.begin(), s.inputs.end(), byTime);
    std::stable_sort(s.commands.begin(), s.commands.end(), byTime);
    return s;
}

// The file name doubles as the label, so each error line from parsing starts with the file it came
// from. An empty file is passed on as empty text.
std::optional<Scenario> LoadScenario(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be opened";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScenario(text.str(), file, error);
}

}  // namespace app
