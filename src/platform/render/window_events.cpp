/*
 * Drains SDL's event queue and turns what it finds into application state or device input. Quit
 * and window events end in their own branches; the rest pass the back-key test and go on to the
 * devices when there are any.
 */
#include "platform/render/window_events.h"

#include <SDL.h>

#include "platform/core/application.h"
#include "platform/input/sdl_input_devices.h"
#include "platform/render/graphics_context.h"

namespace platform {

namespace {

void SetFocused(bool focused) {
    if (Application::isFocused == focused) return;
    // Set before the event is raised, so listeners already read the new focus state; a repeated
    // focus event has returned above and raises nothing.
    Application::isFocused = focused;
    Application::onPause().Invoke(!focused);
}

bool IsBackKey(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode == SDL_SCANCODE_ESCAPE || key.keysym.scancode == SDL_SCANCODE_AC_BACK ||
           key.keysym.sym == SDLK_AC_BACK;
}

}  // namespace

void WindowEvents::Pump(GraphicsContext& context, SdlInputDevices* devices) const {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocused(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(true); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: context.RefreshSize(); break;
                default: break;
            }
            continue;
        }
        // Auto-repeats of a held key are left out, so one press asks to quit once.
        if (backKeyQuits && e.type == SDL_KEYDOWN && e.key.repeat == 0 && IsBackKey(e.key))
            Application::Quit();
        if (devices) devices->HandleEvent(&e);
    }
}

}  // namespace platform
