#include "app/window_run.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "app/demo_drive.h"
#include "app/drive_sound.h"
#include "app/game_world.h"
#include "app/overlays.h"
#include "app/touch_mode.h"
#include "input/camera.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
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

int RunWindowed(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = false;
    Application::quitRequested = false;
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    ContextResult context = GraphicsContext::Create(window);
    if (!context) {
        err << "kavodrive: no display could be opened (" << context.error
            << "); running the headless demo drive instead\n";
        return RunDemoDrive(options, out, err);
    }
    RendererResult renderer = Renderer::Create(*context.context);
    if (!renderer) {
        err << "kavodrive: the renderer could not start: " << renderer.error << '\n';
        return 1;
    }
    if (options.quality) QualitySettings::SetQualityLevel(*options.quality);

    auto devices = std::make_shared<SdlInputDevices>();
    devices->drainsEventQueue = false;  // the window's pump hands the devices their events
    if (!devices->Open()) err << "kavodrive: no input devices; the car cannot be driven\n";
    InputSystem::Main().SetDevices(devices);

    std::string error;
    const MobileControlsForRun touch(RunSettingsOf(options));
    std::unique_ptr<GameWorld> world = BuildGameWorld(options, error);
    if (!world) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    renderer.renderer->AttachTo(*world->scene, world->loop.get());
    // The sound is heard from the vehicle camera; without a sound device the game says so
    // once and runs silently.
    AudioDevice::Open(AudioBackend::Default);
    if (world->car) GiveCarItsSound(*world->car);
    if (world->camera) {
        if (auto* eye = world->camera->GetComponentInChildren<Camera>(true))
            eye->gameObject().AddComponent<AudioListener>();
    }
    out << "kavodrive: driving at '" << world->zone << "' of '" << world->sceneName << "' ("
        << context.context->description() << "); Escape or closing the window quits\n";

    const WindowEvents events;
    RealClock clock;
    const double endTime = options.seconds.value_or(-1.0);  // --seconds: quit after that long
    while (!Application::quitRequested && (endTime < 0.0 || Time::unscaledTimeAsDouble < endTime)) {
        events.Pump(*context.context, devices.get());
        float dt = clock.NextFrameDelta();
        if (!Application::isFocused) {
            // In the background the game stands still and leaves the CPU alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        world->loop->Tick(dt);
        DrawOverlays(*renderer.renderer);
        context.context->Present();
    }
    // Quitting counts as going to the background: whatever is kept on disk is flushed now.
    Application::onPause().Invoke(true);
    world.reset();
    AudioDevice::Close();
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    renderer.renderer.reset();
    return 0;
}

}  // namespace app
