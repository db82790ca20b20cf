#include "app/scenario_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>

#include "app/find_object.h"
#include "app/scenario.h"
#include "app/telemetry.h"
#include "input/input_manager.h"
#include "input/vehicle_input.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/math/rotation.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"

namespace app {

using namespace platform;

namespace {

constexpr const char* kPlayerCar = "kavo_default_car";
constexpr const char* kClutchWheel = "Logitech G920 Driving Force Racing Wheel for Xbox One";
constexpr int kClutchAxis = 3;  // rz

// What a command's action name does: the operation the action map's performed callback runs.
const std::map<std::string, void (Kavo_InputManager::*)()>& Commands() {
    static const std::map<std::string, void (Kavo_InputManager::*)()> table = {
        {"Start/Stop Engine", &Kavo_InputManager::StartEngine},
        {"Low Beam Lights", &Kavo_InputManager::LowBeamHeadlights},
        {"High Beam Lights", &Kavo_InputManager::HighBeamHeadlights},
        {"Change Camera", &Kavo_InputManager::ChangeCamera},
        {"Indicator Left", &Kavo_InputManager::IndicatorLeftlights},
        {"Indicator Right", &Kavo_InputManager::IndicatorRightlights},
        {"Indicator Hazard", &Kavo_InputManager::Indicatorlights},
        {"Gear Shift Up", &Kavo_InputManager::GearShiftUp},
        {"Gear Shift Down", &Kavo_InputManager::GearShiftDown},
        {"Record", &Kavo_InputManager::Record},
        {"Replay", &Kavo_InputManager::Replay},
        {"Look Back", &Kavo_InputManager::LookBackCameraPerformed},
        {"Trailer Detach", &Kavo_InputManager::TrailDetach},
    };
    return table;
}

}  // namespace

int RunScenario(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Scenario> loaded = LoadScenario(options.scenario, error);
    if (!loaded) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    Scenario s = *loaded;
    for (std::size_t i = 0; i < s.commands.size(); ++i) {
        if (!Commands().count(s.commands[i].action)) {
            err << "kavodrive: " << options.scenario << ".commands[" << i << "].do: no action named '"
                << s.commands[i].action << "'\n";
            return 1;
        }
    }
    if (options.seconds) s.seconds = *options.seconds;

    Application::isHeadless = true;
    Kavo_Settings::Reset();
    auto devices = std::make_shared<HeadlessInputDevices>();
    const int pad = devices->AddGamepad("Scenario Gamepad");
    // The action map reads a clutch pedal only from the G920 wheel (its rz axis: 1 released,
    // −1 pressed), so the scenario's clutch comes through one of those with its other
    // pedals and wheel at rest.
    const int wheel = devices->AddJoystick(kClutchWheel, 7, 16, 1);
    InputSystem::Main().SetDevices(devices);

    Scene scene;
    const bool isFile = s.scene.size() > 5 && s.scene.substr(s.scene.size() - 5) == ".json";
    const LoadResult sceneLoad = isFile ? SceneLoader::LoadFile(scene, s.scene) : SceneLoader::LoadNamed(scene, s.scene);
    if (!sceneLoad.ok) {
        err << "kavodrive: " << sceneLoad.error << '\n';
        return 1;
    }
    Vector3 position = s.spawnPosition;
    Quaternion rotation = Euler(0.0f, s.spawnYaw, 0.0f);
    if (!s.spawnName.empty()) {
        SceneObject* point = FindInScene(scene, s.spawnName);
        if (!point) {
            err << "kavodrive: " << options.scenario << ".spawn: the scene has no spawn point '" << s.spawnName << "'\n";
            return 1;
        }
        position = point->transform().position();
        rotation = point->transform().rotation();
    }
    auto prefab = Prefab::Load(kPlayerCar);
    SceneObject* car = prefab ? Instantiate(*prefab, position, rotation) : nullptr;
    if (!car) {
        err << "kavodrive: the player car '" << kPlayerCar << "' could not be made\n";
        return 1;
    }
    if (!car->GetComponentInChildren<Kavo_Input>(true)) scene.CreateObject("Kavo_Input", &car->transform())->AddComponent<Kavo_Input>();
    auto* recorder = car->AddComponent<TelemetryRecorder>();
    if (s.preset) Kavo_SceneManager::SetBehavior(*s.preset);

    FrameLoop loop(scene);
    std::size_t nextInput = 0, nextCommand = 0;
    float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0, nos = 0;
    while (Time::unscaledTimeAsDouble + 1e-9 < s.seconds) {
        const double now = Time::unscaledTimeAsDouble;
        for (; nextInput < s.inputs.size() && s.inputs[nextInput].t <= now + 1e-9; ++nextInput) {
            const ScenarioInput& in = s.inputs[nextInput];
            throttle = in.throttle.value_or(throttle);
            brake = in.brake.value_or(brake);
            steer = in.steer.value_or(steer);
            handbrake = in.handbrake.value_or(handbrake);
            clutch = in.clutch.value_or(clutch);
            nos = in.nos.value_or(nos);
        }
        devices->SetGamepadAxis(pad, GamepadAxis::RightTrigger, throttle);
        devices->SetGamepadAxis(pad, GamepadAxis::LeftTrigger, brake);
        devices->SetGamepadAxis(pad, GamepadAxis::LeftX, steer);
        devices->SetGamepadButton(pad, GamepadButton::South, handbrake >= 0.5f);
        devices->SetGamepadButton(pad, GamepadButton::East, nos >= 0.5f);
        devices->SetJoystickAxis(wheel, kClutchAxis, 1.0f - 2.0f * clutch);
        for (; nextCommand < s.commands.size() && s.commands[nextCommand].t <= now + 1e-9; ++nextCommand) {
            if (Kavo_InputManager* manager = Kavo_InputManager::Instance()) {
                (manager->*Commands().at(s.commands[nextCommand].action))();
            }
        }
        const float dt = SimulatedFrameDelta();
        loop.Tick(dt);
    }

    std::string written;
    if (!options.telemetry.empty()) {
        if (!recorder->WriteCsv(options.telemetry)) {
            err << "kavodrive: " << options.telemetry << ": cannot be written\n";
            return 1;
        }
        written = ", telemetry " + std::to_string(recorder->rows.size()) + " rows in " + options.telemetry;
    }
    auto* controller = car->GetComponent<Kavo_CarController>();
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "kavodrive: scenario ran %.2f s: top speed %.1f km/h, final speed %.1f km/h, highest gear %d, "
                  "at (%.1f, %.1f, %.1f)",
                  Time::unscaledTimeAsDouble, recorder->topSpeed, controller->speed, recorder->topGear + 1,
                  car->transform().position().x, car->transform().position().y, car->transform().position().z);
    out << summary << written << '\n';
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    return 0;
}

}  // namespace app
