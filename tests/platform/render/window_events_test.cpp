// The window's event pump, driven through SDL's own event queue: what quits, what pauses and
// what reaches the input devices.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/input/sdl_input_devices.h"
#include "platform/render/graphics_context.h"
#include "platform/render/window_events.h"

namespace {

using namespace platform;

// Each test pushes synthetic events into SDL's queue, calls Pump and then looks at the Application
// flags, the pause events and the devices.
class WindowEventPump : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the context is created, because SDL picks its video driver when video starts;
        // the 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 64;
        o.height = 48;
        o.offscreen = true;
        o.vsync = false;
        ContextResult c = GraphicsContext::Create(o);
        // Skipping returns from SetUp here, with no context or devices made. TearDown still runs,
        // so it touches nothing but the static flags.
        if (!c) GTEST_SKIP() << "no GL context here: " << c.error;
        context = std::move(c.context);
        devices = std::make_shared<SdlInputDevices>();
        ASSERT_TRUE(devices->Open());
        // The fixture's pump reads the queue and is given the devices, so they must not drain it
        // themselves.
        devices->drainsEventQueue = false;
        // These flags are static and outlive a test, hence the reset here and again in TearDown.
        Application::quitRequested = false;
        Application::isFocused = true;
        pauses = Application::onPause().Subscribe([this](bool paused) { pauseEvents.push_back(paused); });
    }
    void TearDown() override {
        Application::quitRequested = false;
        Application::isFocused = true;
    }

    static void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure, so anything but 1 fails the test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Pump() {
        // Events go first, so that the poll after them already sees the keys pushed by the test.
        events.Pump(*context, devices.get());
        devices->Poll();
    }

    // Members are destroyed in reverse order, so the devices let go of their reference before the
    // context goes.
    std::unique_ptr<GraphicsContext> context;
    std::shared_ptr<SdlInputDevices> devices;
    WindowEvents events;
    std::vector<bool> pauseEvents;
    // Declared after pauseEvents and so destroyed before it, since the callback writes to that
    // vector.
    Subscription pauses;
};

TEST_F(WindowEventPump, EscapeAndTheBackButtonQuitAndStillReachTheDevices) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
    };
    // The last case has no known scancode, so the key can be recognised by its keycode alone.
    for (const Case c : {Case{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, Case{SDL_SCANCODE_AC_BACK, SDLK_AC_BACK},
                         Case{SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK}}) {
        // Cleared for each case, or the first quit would make the later ones pass.
        Application::quitRequested = false;
        PushKey(c.scancode, c.sym);
        Pump();
        EXPECT_TRUE(Application::quitRequested) << SDL_GetScancodeName(c.scancode) << " / " << c.sym;
    }
    EXPECT_TRUE(devices->KeyDown(Key::Escape));
    EXPECT_TRUE(pauseEvents.empty()) << "quitting is not a pause by itself";
}

TEST_F(WindowEventPump, OtherKeysDriveAndQuitNothing) {
    PushKey(SDL_SCANCODE_W, SDLK_w);
    Pump();
    EXPECT_FALSE(Application::quitRequested);
    EXPECT_TRUE(devices->KeyDown(Key::W));
}

TEST_F(WindowEventPump, WithTheBackKeyTurnedOffEscapeIsJustAKey) {
    events.backKeyQuits = false;
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Pump();
    EXPECT_FALSE(Application::quitRequested);
    EXPECT_TRUE(devices->KeyDown(Key::Escape));
}

TEST_F(WindowEventPump, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Pump();
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(WindowEventPump, FocusChangesPauseOnceEachWay) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_FALSE(Application::isFocused);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_TRUE(Application::isFocused);
    // Two losses in one pump give a single true, and the gain gives a single false.
    EXPECT_EQ(pauseEvents, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Application::quitRequested);
}

}  // namespace
