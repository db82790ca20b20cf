#pragma once
// The window's event pump, run once a frame before input is read.
//
// It empties SDL's event queue. The window's own events are handled here: closing the window
// asks the application to quit, losing and regaining focus set Application::isFocused and
// raise Application::onPause (true going to the background), a resize makes the context read
// its new size. Every other event goes to the input devices.
//
// Until the game has menus, Escape and a phone's back button (SDL's AC Back key) leave the
// game: they ask the application to quit as closing the window does. The key press still
// reaches the input devices.

namespace platform {

class GraphicsContext;
class SdlInputDevices;

struct WindowEvents {
    bool backKeyQuits = true;  ///< Escape and the back button ask the application to quit

    // Handles every event waiting in the queue. `devices` may be null: input is then dropped.
    // The devices should not drain the queue themselves (SdlInputDevices::drainsEventQueue).
    void Pump(GraphicsContext& context, SdlInputDevices* devices) const;
};

}  // namespace platform
