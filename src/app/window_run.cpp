#include "app/window_run.h"

#include <memory>
#include <ostream>
#include <utility>

#include "app/demo_drive.h"
#include "app/drive_sound.h"
#include "app/game_world.h"
#include "app/overlays.h"
#include "app/page_state.h"
#include "app/touch_mode.h"
#include "input/camera.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/host_page.h"
#include "platform/core/main_loop.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_devices.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"
#include "platform/render/window_events.h"

namespace app {

using namespace platform;

namespace {

// What the frames of a windowed run use. They own it: in a browser the loop outlives
// RunWindowed. The members go in the reverse order of their making.
struct WindowedRun {
    ContextResult context;
    RendererResult renderer;
    std::shared_ptr<SdlInputDevices> devices;
    std::unique_ptr<MobileControlsForRun> touch;
    std::unique_ptr<GameWorld> world;
    WindowEvents events;
    RealClock clock;
    double endTime = -1.0;  ///< --seconds: quit after that long (s); below 0 for never

    bool Frame() {
        if (Application::quitRequested || (endTime >= 0.0 && Time::unscaledTimeAsDouble >= endTime))
            return false;
        events.Pump(*context.context, devices.get());
        const float dt = clock.NextFrameDelta();
        if (!Application::isFocused) {
            PauseInBackground();  // in the background the game stands still
            return true;
        }
        world->loop->Tick(dt);
        DrawOverlays(*renderer.renderer);
        context.context->Present();
        if (HasHostPage()) ShowDrivingOnPage(*world);
        return true;
    }

    void Finish() {
        // Quitting counts as going to the background: whatever is kept on disk is flushed now.
        Application::onPause().Invoke(true);
        world.reset();
        AudioDevice::Close();
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        renderer.renderer.reset();
    }
};

}  // namespace

int RunWindowed(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = false;
    Application::quitRequested = false;
    auto run = std::make_shared<WindowedRun>();
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    run->context = GraphicsContext::Create(window);
    if (!run->context) {
        err << "kavodrive: no display could be opened (" << run->context.error
            << "); running the headless demo drive instead\n";
        return RunDemoDrive(options, out, err);
    }
    run->renderer = Renderer::Create(*run->context.context);
    if (!run->renderer) {
        err << "kavodrive: the renderer could not start: " << run->renderer.error << '\n';
        return 1;
    }
    if (options.quality) QualitySettings::SetQualityLevel(*options.quality);

    run->devices = std::make_shared<SdlInputDevices>();
    run->devices->drainsEventQueue = false;  // the window's pump hands the devices their events
    if (!run->devices->Open()) err << "kavodrive: no input devices; the car cannot be driven\n";
    InputSystem::Main().SetDevices(run->devices);

    std::string error;
    RunSettings settings = RunSettingsOf(options);
    // A phone's browser: the fingers drive, as the settings switch for the on-screen controls has it.
    if (HostPageHasTouchScreen()) settings.showControls = true;
    run->touch = std::make_unique<MobileControlsForRun>(settings);
    run->world = BuildGameWorld(options, error);
    if (!run->world) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    run->renderer.renderer->AttachTo(*run->world->scene, run->world->loop.get());
    // The sound is heard from the vehicle camera; without a sound device the game says so
    // once and runs silently.
    AudioDevice::Open(AudioBackend::Default);
    if (run->world->car) GiveCarItsSound(*run->world->car);
    if (run->world->camera) {
        if (auto* eye = run->world->camera->GetComponentInChildren<Camera>(true))
            eye->gameObject().AddComponent<AudioListener>();
    }
    out << "kavodrive: driving at '" << run->world->zone << "' of '" << run->world->sceneName << "' ("
        << run->context.context->description() << "); Escape or closing the window quits\n";
    run->endTime = options.seconds.value_or(-1.0);
    RunMainLoop([run] { return run->Frame(); }, [run] { run->Finish(); });
    return 0;
}

}  // namespace app
