#include "app/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/core/json_document.h"

#include "app/command_line.h"

namespace app {

namespace {

using Json = nlohmann::json;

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
    if (!std::isfinite(v)) throw Fail{where + ": not a finite number"};
    return v;
}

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

void Known(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            throw Fail{where + "." + it.key() + ": unknown key"};
        }
    }
}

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
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        throw Fail{where + ": " + j.dump() + " is not a preset index"};
    }
    return j.get<std::int64_t>();
}

void ReadInputs(const Json& list, const std::string& label, Scenario& s) {
    if (!list.is_array()) throw Fail{label + ".inputs: expected an array"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string where = label + ".inputs[" + std::to_string(i) + "]";
        if (!e.is_object()) throw Fail{where + ": expected an object"};
        Known(e, {"t", "throttle", "brake", "steer", "handbrake", "clutch", "nos"}, where);
        ScenarioInput in;
        in.t = When(e, where);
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
        if (!e.contains("do") || !e["do"].is_string()) throw Fail{where + ".do: expected an action name"};
        ScenarioCommand c;
        c.t = When(e, where);
        c.action = e["do"].get<std::string>();
        if (e.contains("hold")) c.hold = InRange(e["hold"], where + ".hold", 0.0, kMaxSimulatedSeconds, " s");
        s.commands.push_back(c);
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
        Known(j, {"scene", "spawn", "seconds", "preset", "inputs", "commands"}, label);
        if (j.contains("scene")) {
            if (!j["scene"].is_string()) throw Fail{label + ".scene: expected a scene name"};
            s.scene = j["scene"].get<std::string>();
        }
        if (j.contains("spawn")) ReadSpawn(j["spawn"], label + ".spawn", s);
        if (j.contains("seconds")) {
            s.seconds = Number(j["seconds"], label + ".seconds");
            if (!(s.seconds > 0.0) || s.seconds > kMaxSimulatedSeconds) {
                throw Fail{label + ".seconds: must be above 0 and at most 86400 (24 h)"};
            }
        }
        if (j.contains("preset")) s.preset = ReadPreset(j["preset"], label + ".preset");
        if (j.contains("inputs")) ReadInputs(j["inputs"], label, s);
        if (j.contains("commands")) ReadCommands(j["commands"], label, s);
    } catch (const Fail& f) {
        error = f.message;
        return std::nullopt;
    }
    auto byTime = [](const auto& a, const auto& b) { return a.t < b.t; };
    std::stable_sort(s.inputs.begin(), s.inputs.end(), byTime);
    std::stable_sort(s.commands.begin(), s.commands.end(), byTime);
    return s;
}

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
