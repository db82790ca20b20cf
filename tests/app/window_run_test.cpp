// The windowed game, run in this process on SDL's offscreen video driver: a key press that
// goes through SDL's event queue while the game runs.

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/window_run.h"
#include "platform/core/application.h"

namespace {

using namespace std::chrono_literals;

// Presses a key once the game's event queue exists, then lets it go.
void PressOnceRunning(SDL_Scancode scancode, SDL_Keycode sym) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (SDL_WasInit(SDL_INIT_VIDEO) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(500ms);  // a few frames of driving first
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

TEST(WindowRun, EscapeAndTheBackButtonLeaveTheGameCleanly) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const auto& [scancode, sym] :
         {std::pair{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, std::pair{SDL_SCANCODE_AC_BACK, SDLK_AC_BACK}}) {
        SCOPED_TRACE(SDL_GetScancodeName(scancode));
        app::Options options;
        options.seconds = 15.0;  // the game quits by itself after this long if the key did nothing
        options.width = 160;
        options.height = 90;
        std::ostringstream out, err;
        std::thread presser(PressOnceRunning, scancode, sym);
        const auto start = std::chrono::steady_clock::now();
        const int code = app::RunWindowed(options, out, err);
        const auto took = std::chrono::steady_clock::now() - start;
        presser.join();
        if (err.str().find("no display could be opened") != std::string::npos) {
            GTEST_SKIP() << "no GL window here: " << err.str();
        }
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_NE(out.str().find("driving at"), std::string::npos) << out.str();
        EXPECT_TRUE(platform::Application::quitRequested) << "the game ran out its time instead";
        EXPECT_LT(took, 10s);
    }
    platform::Application::quitRequested = false;
}

}  // namespace
