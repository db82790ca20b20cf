#include "app/scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/json_document.h"

namespace app {

namespace {

using Json = nlohmann::json;

struct Fail {
    std::string message;
};

double Number(const Json& j, const std::string& where) {
    if (!j.is_number()) throw Fail{where + ": expected a number"};
    return j.get<double>();
}

void Known(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            throw Fail{where + "." + it.key() + ": unknown key"};
        }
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
        if (j.contains("spawn")) {
            const Json& sp = j["spawn"];
            if (sp.is_string()) {
                s.spawnName = sp.get<std::string>();
            } else if (sp.is_object()) {
                Known(sp, {"position", "yaw"}, label + ".spawn");
                if (sp.contains("position")) {
                    const Json& p = sp["position"];
                    if (!p.is_array() || p.size() != 3) throw Fail{label + ".spawn.position: expected [x, y, z]"};
                    for (int i = 0; i < 3; ++i) {
                        s.spawnPosition[i] = static_cast<float>(Number(p[i], label + ".spawn.position"));
                    }
                }
                if (sp.contains("yaw")) s.spawnYaw = static_cast<float>(Number(sp["yaw"], label + ".spawn.yaw"));
            } else {
                throw Fail{label + ".spawn: expected a spawn point name or {position, yaw}"};
            }
        }
        if (j.contains("seconds")) {
            s.seconds = Number(j["seconds"], label + ".seconds");
            if (!(s.seconds > 0.0)) throw Fail{label + ".seconds: must be positive"};
        }
        if (j.contains("preset")) {
            if (!j["preset"].is_number_integer()) throw Fail{label + ".preset: expected a preset index"};
            s.preset = j["preset"].get<int>();
        }
        if (j.contains("inputs")) {
            if (!j["inputs"].is_array()) throw Fail{label + ".inputs: expected an array"};
            for (std::size_t i = 0; i < j["inputs"].size(); ++i) {
                const Json& e = j["inputs"][i];
                const std::string where = label + ".inputs[" + std::to_string(i) + "]";
                if (!e.is_object()) throw Fail{where + ": expected an object"};
                Known(e, {"t", "throttle", "brake", "steer", "handbrake", "clutch", "nos"}, where);
                ScenarioInput in;
                in.t = e.contains("t") ? Number(e["t"], where + ".t") : 0.0;
                auto read = [&](const char* key, std::optional<float>& out, float lo) {
                    if (!e.contains(key)) return;
                    const double v = Number(e[key], where + "." + key);
                    if (v < lo || v > 1.0) throw Fail{where + "." + key + ": out of range"};
                    out = static_cast<float>(v);
                };
                read("throttle", in.throttle, 0.0f);
                read("brake", in.brake, 0.0f);
                read("steer", in.steer, -1.0f);
                read("handbrake", in.handbrake, 0.0f);
                read("clutch", in.clutch, 0.0f);
                read("nos", in.nos, 0.0f);
                s.inputs.push_back(in);
            }
        }
        if (j.contains("commands")) {
            if (!j["commands"].is_array()) throw Fail{label + ".commands: expected an array"};
            for (std::size_t i = 0; i < j["commands"].size(); ++i) {
                const Json& e = j["commands"][i];
                const std::string where = label + ".commands[" + std::to_string(i) + "]";
                if (!e.is_object()) throw Fail{where + ": expected an object"};
                Known(e, {"t", "do"}, where);
                if (!e.contains("do") || !e["do"].is_string()) throw Fail{where + ".do: expected an action name"};
                s.commands.push_back({e.contains("t") ? Number(e["t"], where + ".t") : 0.0, e["do"].get<std::string>()});
            }
        }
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
