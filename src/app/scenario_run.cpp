#include "app/scenario_run.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

#include "app/assets_folder.h"
#include "app/broken_assets.h"
#include "app/cockpit_mode.h"
#include "app/drive_sound.h"
#include "app/find_object.h"
#include "app/game_world.h"
#include "app/picture.h"
#include "app/player_car.h"
#include "app/scenario.h"
#include "app/scenario_controls.h"
#include "app/scenario_touches.h"
#include "app/scene_file.h"
#include "app/state_guard.h"
#include "app/telemetry.h"
#include "app/touch_mode.h"
#include "input/input_manager.h"
#include "input/vehicle_input.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/math/rotation.h"
#include "platform/render/screen.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "world/night_look.h"

namespace app {

using namespace platform;

namespace {

constexpr int kClutchAxis = 3;       // rz: 1 released, −1 pressed
constexpr int kAcceleratorAxis = 1;  // y, at rest +1 like the clutch
constexpr int kBrakeAxis = 2;        // z, at rest +1 like the clutch

// What the scripted drive drives with. The pad's triggers, left stick and two face buttons
// carry throttle, brake, steering, handbrake and boost; its face buttons report how far they
// are pressed, so a handbrake or boost of 0.3 reaches the car as 0.3. The action map reads a
// clutch pedal only from the G920 wheel, so the clutch comes through one of those, with its
// other pedals and wheel at rest.
struct ScriptDevices {
    std::shared_ptr<HeadlessInputDevices> devices = std::make_shared<HeadlessInputDevices>();
    int pad = devices->AddGamepad("Scenario Gamepad");
    int wheel = devices->AddJoystick(kScriptWheel, kScriptWheelAxes, kScriptWheelButtons, kScriptWheelHats);

    void Drive(float throttle, float brake, float steer, float handbrake, float clutch, float nos) {
        devices->SetGamepadAxis(pad, GamepadAxis::RightTrigger, throttle);
        devices->SetGamepadAxis(pad, GamepadAxis::LeftTrigger, brake);
        devices->SetGamepadAxis(pad, GamepadAxis::LeftX, steer);
        devices->SetGamepadButtonValue(pad, GamepadButton::South, handbrake);
        devices->SetGamepadButtonValue(pad, GamepadButton::East, nos);
        devices->SetJoystickAxis(wheel, kClutchAxis, 1.0f - 2.0f * clutch);
        // The wheel's accelerator (axis 1) and brake (axis 2) pedals rest like its clutch, at +1.
        for (const int pedal : {kAcceleratorAxis, kBrakeAxis}) devices->SetJoystickAxis(wheel, pedal, 1.0f);
    }
};

// The scenario's settings against what this build has: the preset index and the commands'
// action names. An empty result when all is well, else the error line.
std::string CheckAgainstGame(const Scenario& s, const std::string& label,
                             const std::map<std::string, PressableControl>& commands) {
    if (s.preset) {
        const Kavo_Settings* settings = Kavo_Settings::Instance();
        const long long count = settings ? static_cast<long long>(settings->behaviorTypes.size()) : 0;
        if (*s.preset < 0 || *s.preset >= count) {
            return label + ".preset: " + std::to_string(*s.preset) + " is not a preset; the settings have " +
                   std::to_string(count) + (count > 0 ? " (0-" + std::to_string(count - 1) + ")" : "");
        }
    }
    for (std::size_t i = 0; i < s.commands.size(); ++i) {
        if (!commands.count(s.commands[i].action)) {
            return label + ".commands[" + std::to_string(i) + "].do: no action named '" +
                   s.commands[i].action + "'; known: " + CommandNames(commands);
        }
    }
    return {};
}

// The car at the scenario's spawn, with its input reader, telemetry and guard; null with the
// error line when it cannot be placed.
Kavo_CarController* PlaceCar(Scene& scene, const Scenario& s, const std::string& label, std::string& error) {
    Vector3 position = s.spawnPosition;
    Quaternion rotation = Euler(0.0f, s.spawnYaw, 0.0f);
    if (!s.spawnName.empty()) {
        SceneObject* point = FindInScene(scene, s.spawnName);
        if (!point) {
            error = label + ".spawn: the scene has no spawn point '" + s.spawnName + "'";
            return nullptr;
        }
        position = point->transform().position();
        rotation = point->transform().rotation();
    }
    Kavo_CarController* car = SpawnPlayerCar(position, rotation, error);
    if (!car) return nullptr;
    SceneObject& body = car->gameObject();
    if (!body.GetComponentInChildren<Kavo_Input>(true)) {
        scene.CreateObject("Kavo_Input", &body.transform())->AddComponent<Kavo_Input>();
    }
    body.AddComponent<StateGuard>();
    body.AddComponent<TelemetryRecorder>();
    return car;
}

// Runs the timelines to the end; the error line when the run has to stop.
std::string Drive(const Scenario& s, FrameLoop& loop, ScriptDevices& script,
                  const std::map<std::string, PressableControl>& commands, const StateGuard& guard,
                  const TelemetryRecorder& recorder, DriveSound* sound) {
    std::size_t nextInput = 0;
    float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0, nos = 0;
    CommandPlayer player(s.commands, commands);
    TouchPlayer fingers(s.touches, s.screenWidth, s.screenHeight);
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
        script.Drive(throttle, brake, steer, handbrake, clutch, nos);
        player.Frame(now, *script.devices, script.pad, script.wheel);
        fingers.Frame(now, *script.devices);
        const float dt = SimulatedFrameDelta();
        loop.Tick(dt);
        if (sound) sound->AfterFrame(dt);
        if (std::string why = BrokenAssetsMessage(); !why.empty()) return why;
        if (!guard.fault.empty()) return guard.fault;
        if (recorder.failed()) return recorder.error();
    }
    return {};
}

// The command line's settings over the scenario's: touches and a steering mode show the
// on-screen controls.
RunSettings ScenarioSettings(const Options& options, const Scenario& s) {
    RunSettings run = RunSettingsOf(options);
    run.showControls = run.showControls || !s.touches.empty() || s.mobileController.has_value();
    if (!run.controller) run.controller = s.mobileController;
    if (!run.telemetryWindow) run.telemetryWindow = s.useTelemetry;
    return run;
}

int Fail(std::ostream& err, const std::string& message) {
    err << "kavodrive: " << message << '\n';
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    return 1;
}

// The picture of the drive's last frame, when one is asked for: `--size`, else the
// scenario's screen. Null with the error already written when it cannot be drawn.
std::unique_ptr<Picture> OpenScenarioPicture(const Options& options, const Scenario& s, std::ostream& err) {
    const int width = options.sizeGiven ? options.width : s.screenWidth;
    const int height = options.sizeGiven ? options.height : s.screenHeight;
    return OpenPicture(width, height, options.quality, err);
}

// Draws the scene as it stands after the drive and saves it, adding its figures to
// `summary`; false after one error line on `err`.
bool SaveLastFrame(Picture& picture, Scene& scene, const std::string& file, std::ostream& err,
                   std::string& summary) {
    picture.renderer->Render(scene);
    if (!SavePicture(picture, file, err)) return false;
    summary += "; " + std::to_string(picture.context->width()) + "x" +
               std::to_string(picture.context->height()) + " picture: " + RenderFigures(picture) +
               "; saved " + file;
    return true;
}

}  // namespace

int RunScenario(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Scenario> loaded = LoadScenario(options.scenario, error);
    if (!loaded) return Fail(err, error);
    Scenario s = *loaded;
    if (options.seconds) s.seconds = *options.seconds;
    if (options.touch && !s.inputs.empty()) {
        return Fail(err, std::string(options.controller ? "--controller" : "--touch") +
                             ": the on-screen controls drive the car, so the inputs of " + options.scenario +
                             " would go unheard; drop one or the other");
    }
    if (!AssetsFolderFound(error)) return Fail(err, error);
    std::unique_ptr<Picture> picture;
    if (!options.screenshot.empty() && !(picture = OpenScenarioPicture(options, s, err))) return 1;

    Application::isHeadless = true;
    // The drive runs on the scenario's screen whatever the picture's size: its touches land
    // where they would on that screen. Rendering the picture then measures the picture.
    Screen::width = s.screenWidth;
    Screen::height = s.screenHeight;
    Kavo_Settings::Reset();
    const MobileControlsForRun touch(ScenarioSettings(options, s));
    ScriptDevices script;
    InputSystem::Main().SetDevices(script.devices);
    // The action map is made before the first frame, so that a command at 0 s is heard.
    const Kavo_InputActions* actions = Kavo_InputManager::ActionMap();
    const std::map<std::string, PressableControl> commands =
        actions ? CommandControls(*actions) : std::map<std::string, PressableControl>{};
    if (std::string why = CheckAgainstGame(s, options.scenario, commands); !why.empty())
        return Fail(err, why);

    Scene scene;
    const LoadResult sceneLoad = LoadSceneByName(scene, s.scene);
    if (!sceneLoad.ok) return Fail(err, sceneLoad.error);
    Kavo_CarController* car = PlaceCar(scene, s, options.scenario, error);
    if (!car) return Fail(err, error);
    if ((options.cockpit || s.cockpit) && !ShowCockpit(scene, error)) return Fail(err, error);
    if (picture) {
        EnsureSun(scene);
        if (options.night) world::ApplyNightLook(scene);
        if (!AttachVehicleCamera(*car, options.camera)) return Fail(err, VehicleCameraMissing());
    }
    auto* recorder = car->GetComponent<TelemetryRecorder>();
    if (!options.telemetry.empty() && !recorder->StreamTo(options.telemetry))
        return Fail(err, recorder->error());
    if (s.preset) Kavo_SceneManager::SetBehavior(static_cast<int>(*s.preset));

    std::unique_ptr<DriveSound> sound;
    if (!options.audioOut.empty()) {
        sound = std::make_unique<DriveSound>();
        if (!sound->Start(*car, options.audioOut, error)) return Fail(err, error);
    }

    if (std::string why = BrokenAssetsMessage(); !why.empty()) return Fail(err, why);
    FrameLoop loop(scene);
    if (std::string why =
            Drive(s, loop, script, commands, *car->GetComponent<StateGuard>(), *recorder, sound.get());
        !why.empty()) {
        return Fail(err, why);
    }
    std::string written;
    if (sound) {
        const double heard = sound->seconds();
        if (!sound->Finish(options.audioOut, error)) return Fail(err, error);
        char line[64];
        std::snprintf(line, sizeof line, ", %.2f s of sound in ", heard);
        written += line + options.audioOut;
    }
    if (!options.telemetry.empty()) {
        if (!recorder->Finish()) return Fail(err, recorder->error());
        written = ", telemetry " + std::to_string(recorder->rowCount) + " rows in " + options.telemetry;
    }
    if (picture && !SaveLastFrame(*picture, scene, options.screenshot, err, written)) {
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        return 1;
    }
    const Vector3 at = car->transform().position();
    char summary[256];
    std::snprintf(
        summary, sizeof summary,
        "kavodrive: scenario ran %.2f s: top speed %.1f km/h, final speed %.1f km/h, highest gear %d, "
        "at (%.1f, %.1f, %.1f)",
        Time::unscaledTimeAsDouble, recorder->topSpeed, car->speed, recorder->topGear + 1, at.x, at.y, at.z);
    out << summary << written << '\n';
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    return 0;
}

}  // namespace app
