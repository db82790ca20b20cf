/*
 * Collects SDL events into live and pending state, then publishes one consistent snapshot per Poll
 * for keys, mouse buttons, mouse movement, scroll and touches. Gamepad and joystick values skip
 * the snapshot and are read from SDL when asked. The device list follows SDL's connect and
 * disconnect events. The Push methods put synthetic events on SDL's own queue, so they take the
 * same path as real input and show up once the queue is drained. Open has to succeed before Poll
 * does anything.
 */
#include "platform/input/sdl_input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/device_motion.h"

namespace platform {
namespace {

// The same mask starts and stops the subsystems, which keeps SDL's reference counts balanced.
constexpr Uint32 kSubsystems =
    SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
constexpr float kAxisFull = 32767.0f;  ///< SDL axis value at full deflection
constexpr float kWheelUnit = 120.0f;   ///< our scroll units per wheel notch

// Scancodes name physical positions, so the W key stays in place on any keyboard layout. The range
// arithmetic relies on Key starting with A to Z at 0 and on Digit1 to Digit9 and F1 to F12 being
// consecutive; D, for example, gives 3. SDL places 0 after 9, so it needs its own case.
std::optional<Key> KeyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

// Searches the forward mapping instead of keeping a second table, so the two directions cannot
// disagree. A key without a scancode gives SDL_SCANCODE_UNKNOWN, which HandleEvent then ignores.
SDL_Scancode ScancodeFromKey(Key key) {
    for (int s = SDL_SCANCODE_UNKNOWN; s < SDL_NUM_SCANCODES; ++s) {
        if (KeyFromScancode(static_cast<SDL_Scancode>(s)) == key) return static_cast<SDL_Scancode>(s);
    }
    return SDL_SCANCODE_UNKNOWN;
}

std::optional<MouseButton> MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_X1: return MouseButton::Back;
        case SDL_BUTTON_X2: return MouseButton::Forward;
        default: return std::nullopt;
    }
}

// The table is indexed by the enum's value without a range check, so the button must be below
// Count.
Uint8 SdlFromMouseButton(MouseButton button) {
    constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                  SDL_BUTTON_X2};
    return kButtons[static_cast<int>(button)];
}

// Indexed by GamepadButton, so the order must follow that enum; the assertion below catches a
// wrong length but not swapped entries.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
static_assert(std::size(kPadButtons) == static_cast<std::size_t>(GamepadButton::Count));

// Indexed by GamepadAxis, under the same ordering rule as the buttons.
constexpr SDL_GameControllerAxis kPadAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
static_assert(std::size(kPadAxes) == static_cast<std::size_t>(GamepadAxis::Count));

// SDL's range is lopsided: −32768 / 32767 falls just below −1, and the clamp brings it back.
float FromSdlAxis(Sint16 v) { return std::clamp(static_cast<float>(v) / kAxisFull, -1.0f, 1.0f); }
// Clamping first keeps the product within Sint16. The fraction is cut off, so 0.5 becomes 16383.
Sint16 ToSdlAxis(float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * kAxisFull); }

// SDL gives wheels controller mappings too (every virtual one, and a real one that its database
// or its own guess covers), putting the pedals on the triggers and sticks. A pedal rests
// at +1, which a trigger reads as fully in: a released brake pedal would brake through the
// gamepad bindings. A wheel is therefore only ever a joystick.
bool MapsAsGamepad(int deviceIndex) {
    return SDL_IsGameController(deviceIndex) &&
           SDL_JoystickGetDeviceType(deviceIndex) != SDL_JOYSTICK_TYPE_WHEEL;
}

}  // namespace

struct SdlInputDevices::Impl {
    // Plain handles without a destructor: copying a Device does not open anything, and dropping
    // one does not close anything. Removed and the outer destructor do the closing. A gamepad
    // holds both handles, a wheel only the joystick.
    struct Device {
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;  ///< when SDL has a mapping for it
        SDL_JoystickID instance = -1;
        JoystickInfo info;
    };
    // One contact from press to lift. `began` and `ended` stay set until FinishFrame has reported
    // them, so a contact shorter than a frame is not lost.
    struct Finger {
        std::int64_t id;
        Vector2 position;
        Vector2 pendingDelta{0.0f};
        float pressure = 1.0f;
        bool began = true;
        bool ended = false;
    };

    bool open = false;
    bool quit = false;
    // Live is the state after the latest event, tapped remembers a press since the last frame, and
    // the third array is the published result that the getters read.
    std::array<bool, kKeyCount> keysLive{}, keysTapped{}, keys{};
    std::array<bool, static_cast<int>(MouseButton::Count)> buttonsLive{}, buttonsTapped{}, buttons{};
    Vector2 mousePosition{0.0f};
    Vector2 pendingDelta{0.0f}, delta{0.0f};
    Vector2 pendingScroll{0.0f}, scroll{0.0f};
    // The position in this list is the public joystick index, so removing a device shifts the
    // later ones down by one.
    std::vector<Device> devices;
    std::vector<Finger> fingers;
    std::vector<TouchFinger> touches;
    // −1 means SDL offers no accelerometer, which sends the sensor methods to the device motion
    // functions instead.
    int accelerometerIndex = -1;
    SDL_Sensor* accelerometer = nullptr;

    // Gives null for an index out of range. The pointer is good only until the device list
    // changes.
    const Device* At(int index) const {
        return index >= 0 && index < static_cast<int>(devices.size()) ? &devices[index] : nullptr;
    }
    // Counts only devices with a controller, since `pad--` runs only after that test passes. With
    // a wheel, pad A and pad B in the list, index 1 skips the wheel, drops to 0 at A and returns
    // B. A negative index runs through to null.
    SDL_GameController* Pad(int pad) const {
        for (const Device& d : devices) {
            if (d.controller && pad-- == 0) return d.controller;
        }
        return nullptr;
    }
    void Added(int deviceIndex);
    void Removed(SDL_JoystickID instance);
    void ControllerAdded(int deviceIndex);
    void OnFinger(const SDL_TouchFingerEvent& e, Uint32 type);
    void FinishFrame();
};

void SdlInputDevices::Impl::Added(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The device index can change as devices come and go, while the instance id stays with the
    // connection. Checking it stops a repeated event from opening and listing the same device
    // twice.
    if (std::any_of(devices.begin(), devices.end(),
                    [instance](const Device& d) { return d.instance == instance; })) {
        return;
    }
    Device d;
    d.joystick = SDL_JoystickOpen(deviceIndex);
    if (!d.joystick) {
        Log::Warning("Input: joystick ", deviceIndex, " could not be opened: ", SDL_GetError());
        return;
    }
    d.instance = SDL_JoystickInstanceID(d.joystick);
    // If the controller cannot be opened the handle stays null and the device still serves as a
    // plain joystick.
    if (MapsAsGamepad(deviceIndex)) d.controller = SDL_GameControllerOpen(deviceIndex);
    const char* name = SDL_JoystickName(d.joystick);
    // SDL may return a null name, which a std::string must not be built from. The counts stored
    // here are the bounds for later axis, button and hat reads.
    d.info = JoystickInfo{name ? name : "", d.controller != nullptr, SDL_JoystickNumAxes(d.joystick),
                          SDL_JoystickNumButtons(d.joystick), SDL_JoystickNumHats(d.joystick)};
    devices.push_back(d);
}

// Upgrades a listed joystick that had no controller when it was added, for instance because its
// mapping came later. When Added has already opened the controller, the null test makes this do
// nothing, so no extra SDL reference is taken.
void SdlInputDevices::Impl::ControllerAdded(int deviceIndex) {
    if (!MapsAsGamepad(deviceIndex)) return;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (Device& d : devices) {
        if (d.instance == instance && !d.controller) {
            d.controller = SDL_GameControllerOpen(deviceIndex);
            d.info.isGamepad = d.controller != nullptr;
        }
    }
}

// Handles are closed before the entry is erased, because the entry holds the only copy of them.
// The controller goes first, as it is built on the joystick.
void SdlInputDevices::Impl::Removed(SDL_JoystickID instance) {
    for (Device& d : devices) {
        if (d.instance != instance) continue;
        if (d.controller) SDL_GameControllerClose(d.controller);
        SDL_JoystickClose(d.joystick);
    }
    std::erase_if(devices, [instance](const Device& d) { return d.instance == instance; });
}

void SdlInputDevices::Impl::OnFinger(const SDL_TouchFingerEvent& e, Uint32 type) {
    const std::int64_t id = static_cast<std::int64_t>(e.fingerId);
    // Ended contacts are skipped so that an id reused within the same frame starts a new contact
    // instead of reviving the lifted one.
    auto it = std::find_if(fingers.begin(), fingers.end(),
                           [id](const struct Finger& f) { return f.id == id && !f.ended; });
    // A motion for an unknown finger starts a contact, as a press would, while a lift for an
    // unknown finger has nothing to end and is dropped.
    if (type == SDL_FINGERDOWN || it == fingers.end()) {
        if (type == SDL_FINGERUP) return;
        fingers.push_back({id, Vector2{e.x, e.y}, Vector2{0.0f}, e.pressure});
        return;
    }
    // Movement adds up over all events of the frame: x going from 0.20 to 0.25 and then 0.40 gives
    // a delta of 0.20. The delta must be taken before the position is overwritten.
    it->pendingDelta += Vector2{e.x, e.y} - it->position;
    it->position = Vector2{e.x, e.y};
    it->pressure = e.pressure;
    if (type == SDL_FINGERUP) it->ended = true;
}

void SdlInputDevices::Impl::FinishFrame() {
    // A key pressed and released between two polls has live false but tapped true, so it still
    // reads down for one frame.
    for (int k = 0; k < kKeyCount; ++k) keys[k] = keysLive[k] || keysTapped[k];
    keysTapped = {};
    for (std::size_t b = 0; b < buttons.size(); ++b) buttons[b] = buttonsLive[b] || buttonsTapped[b];
    buttonsTapped = {};
    // Publishes the sum and empties it in one step; a frame without motion therefore reads zero,
    // not the previous delta.
    delta = std::exchange(pendingDelta, Vector2{0.0f});
    scroll = std::exchange(pendingScroll, Vector2{0.0f});

    touches.clear();
    std::vector<std::int64_t> gone;
    for (struct Finger& f : fingers) {
        TouchPhase phase = TouchPhase::Stationary;
        // `began` is tested before `ended`: a finger that came and went within one frame reports
        // Began now and Ended in the next frame.
        if (f.began) {
            phase = TouchPhase::Began;
        } else if (f.ended) {
            phase = TouchPhase::Ended;
            gone.push_back(f.id);
        } else if (f.pendingDelta != Vector2{0.0f}) {
            phase = TouchPhase::Moved;
        }
        touches.push_back(TouchFinger{f.id, f.position, f.pendingDelta, f.pressure, phase});
        f.pendingDelta = Vector2{0.0f};
        f.began = false;
    }
    // Testing `ended` alone would also drop the short contact that has only reported Began so far,
    // so just the ids that reported Ended in this pass are removed.
    std::erase_if(fingers, [&gone](const struct Finger& f) {
        return f.ended && std::find(gone.begin(), gone.end(), f.id) != gone.end();
    });
}

SdlInputDevices::SdlInputDevices() : impl_(std::make_unique<Impl>()) {}

// Releases everything opened through SDL before its subsystems stop. If Open never succeeded there
// is nothing to give back.
SdlInputDevices::~SdlInputDevices() {
    if (!impl_->open) return;
    if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
    if (impl_->accelerometerIndex < 0) SetDeviceMotionListening(false);
    for (const Impl::Device& d : impl_->devices) {
        if (d.controller) SDL_GameControllerClose(d.controller);
        SDL_JoystickClose(d.joystick);
    }
    SDL_QuitSubSystem(kSubsystems);
}

bool SdlInputDevices::Open() {
    // A repeated call must not start the subsystems again, since the destructor stops them only
    // once.
    if (impl_->open) return true;
    // Face buttons by where they sit, so "south" is the bottom button on every pad.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // Lets joystick events arrive while the window lacks focus. Like the hint above, it is set
    // before the joystick subsystem starts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Error("Input: SDL could not start its input subsystems: ", SDL_GetError());
        return false;
    }
    // Joysticks are not listed here: SDL queues an added event for those already connected, and
    // HandleEvent picks them up.
    impl_->open = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            // Only the first accelerometer's index is noted; the sensor stays closed until
            // SetAccelerometerEnabled asks for it.
            impl_->accelerometerIndex = i;
            break;
        }
    }
    return true;
}

bool SdlInputDevices::isOpen() const { return impl_->open; }

// Returns the number of mappings added, or a negative value after logging when the file cannot be
// read.
int SdlInputDevices::LoadGamepadMappings(const std::string& file) {
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0)
        Log::Error("Input: controller mappings could not be read from ", file, ": ", SDL_GetError());
    return added;
}

bool SdlInputDevices::AddGamepadMapping(const std::string& line) {
    // SDL answers 1 for a new mapping and 0 for an updated one, so both count as success.
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0) return true;
    Log::Error("Input: controller mapping refused: ", SDL_GetError());
    return false;
}

bool SdlInputDevices::quitRequested() const { return impl_->quit; }

// The pointer must lead to an SDL_Event. Returns true for the input events handled here, even when
// the key or button has no mapping, and false for the rest. Quit sets its flag but also returns
// false, so the caller can still react to it.
bool SdlInputDevices::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    Impl& s = *impl_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = KeyFromScancode(e.key.keysym.scancode);
            if (!key) return true;
            const int k = static_cast<int>(*key);
            s.keysLive[k] = e.type == SDL_KEYDOWN;
            // Recorded apart from the live state so that a release later in the same frame cannot
            // wipe out the press.
            if (e.type == SDL_KEYDOWN) s.keysTapped[k] = true;
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. Skipping them here, and for buttons and
            // the wheel, keeps a finger from counting twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            s.mousePosition = Vector2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            // SDL's y grows downwards, so the delta is negated: moving 10 pixels down gives −10.
            // The position above keeps SDL's direction.
            s.pendingDelta += Vector2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const std::optional<MouseButton> button = MouseButtonFromSdl(e.button.button);
            if (!button) return true;
            const int b = static_cast<int>(*button);
            s.mousePosition = Vector2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            s.buttonsLive[b] = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.type == SDL_MOUSEBUTTONDOWN) s.buttonsTapped[b] = true;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // The precise fields carry fractions of a notch, so half a notch gives 60 units. The
            // flip undoes a reversed scroll direction reported by the system.
            s.pendingScroll += Vector2{e.wheel.preciseX, e.wheel.preciseY} * (flip * kWheelUnit);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: s.OnFinger(e.tfinger, e.type); return true;
        // For an added device SDL sends a device index here, but for a removed one an instance id,
        // which is why the two handlers take different arguments.
        case SDL_JOYDEVICEADDED: s.Added(e.jdevice.which); return true;
        case SDL_JOYDEVICEREMOVED: s.Removed(e.jdevice.which); return true;
        case SDL_CONTROLLERDEVICEADDED: s.ControllerAdded(e.cdevice.which); return true;
        case SDL_QUIT: s.quit = true; return false;
        default: return false;
    }
}

void SdlInputDevices::Poll() {
    if (!impl_->open) return;
    // With draining off, the events have to reach HandleEvent before Poll is called, otherwise
    // they show up a frame later.
    if (drainsEventQueue) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(&e);
    }
    impl_->FinishFrame();
}

void SdlInputDevices::PushKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void SdlInputDevices::PushMouseMotion(Vector2 pixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = static_cast<Sint32>(pixels.x);
    // Takes y upwards and turns it back to SDL's direction, which HandleEvent negates again.
    // Fractions are cut off, so 2.7 pixels move 2.
    e.motion.yrel = -static_cast<Sint32>(pixels.y);
    SDL_PushEvent(&e);
}

void SdlInputDevices::PushMouseWheel(Vector2 notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = static_cast<Sint32>(notches.x);
    e.wheel.y = static_cast<Sint32>(notches.y);
    // HandleEvent reads these precise values; the whole-number fields above lose any fraction. One
    // notch arrives as 120 units.
    e.wheel.preciseX = notches.x;
    e.wheel.preciseY = notches.y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void SdlInputDevices::PushMouseButton(MouseButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SdlFromMouseButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void SdlInputDevices::PushFinger(std::int64_t id, TouchPhase phase, Vector2 position) {
    SDL_Event e{};
    // Phases other than Began and Ended are sent as motion; with an unchanged position that adds a
    // zero delta and the finger reads Stationary.
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Ended ? SDL_FINGERUP
                                          : SDL_FINGERMOTION;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(id);
    e.tfinger.x = position.x;
    e.tfinger.y = position.y;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

bool SdlInputDevices::AttachVirtualJoystick(const std::string& name, int axes, int buttons, int hats,
                                            bool gamepad) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The wheel type makes MapsAsGamepad refuse the device, so without `gamepad` it stays a plain
    // joystick even if SDL has a mapping for it. It joins the device list once its added event has
    // been handled.
    desc.type = static_cast<Uint16>(gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_WHEEL);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name.c_str();
    if (SDL_JoystickAttachVirtualEx(&desc) >= 0) return true;
    Log::Error("Input: virtual joystick \"", name, "\" refused: ", SDL_GetError());
    return false;
}

// Takes our list index and ignores one out of range. SDL applies the value at its next joystick
// update, not at once.
void SdlInputDevices::SetVirtualAxis(int joystick, int axis, float value) {
    if (const Impl::Device* d = impl_->At(joystick))
        SDL_JoystickSetVirtualAxis(d->joystick, axis, ToSdlAxis(value));
}

void SdlInputDevices::SetVirtualButton(int joystick, int button, bool down) {
    if (const Impl::Device* d = impl_->At(joystick)) {
        SDL_JoystickSetVirtualButton(d->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void SdlInputDevices::SetVirtualHat(int joystick, int hat, std::uint8_t bits) {
    // Our hat bits are SDL's (SDL_HAT_UP 1, RIGHT 2, DOWN 4, LEFT 8).
    if (const Impl::Device* d = impl_->At(joystick)) SDL_JoystickSetVirtualHat(d->joystick, hat, bits);
}

void SdlInputDevices::DetachVirtualJoystick(int joystick) {
    const Impl::Device* d = impl_->At(joystick);
    if (!d) return;
    // SDL wants its own device index, which can differ from ours, so the shared instance id links
    // the two. Our entry stays until the removal event is handled, which keeps `d` valid during
    // the loop.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == d->instance) SDL_JoystickDetachVirtual(i);
    }
}

bool SdlInputDevices::KeyDown(Key key) const {
    return key < Key::Count && impl_->keys[static_cast<int>(key)];
}
Vector2 SdlInputDevices::MousePosition() const { return impl_->mousePosition; }
Vector2 SdlInputDevices::MouseDelta() const { return impl_->delta; }
Vector2 SdlInputDevices::MouseScroll() const { return impl_->scroll; }

bool SdlInputDevices::MouseButtonDown(MouseButton button) const {
    return button < MouseButton::Count && impl_->buttons[static_cast<int>(button)];
}

// Matches how Pad counts, so valid pad numbers run from 0 to this count minus 1.
int SdlInputDevices::GamepadCount() const {
    return static_cast<int>(std::count_if(impl_->devices.begin(), impl_->devices.end(),
                                          [](const Impl::Device& d) { return d.controller != nullptr; }));
}

float SdlInputDevices::GamepadAxisValue(int pad, GamepadAxis axis) const {
    SDL_GameController* c = impl_->Pad(pad);
    // The axis is checked before it indexes the table; a missing pad or an unknown axis reads as
    // centred.
    if (!c || axis >= GamepadAxis::Count) return 0.0f;
    const float v = FromSdlAxis(SDL_GameControllerGetAxis(c, kPadAxes[static_cast<int>(axis)]));
    // SDL's stick y grows downwards; ours grows upwards.
    return axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY ? -v : v;
}

bool SdlInputDevices::GamepadButtonDown(int pad, GamepadButton button) const {
    SDL_GameController* c = impl_->Pad(pad);
    return c && button < GamepadButton::Count &&
           SDL_GameControllerGetButton(c, kPadButtons[static_cast<int>(button)]) == SDL_PRESSED;
}

int SdlInputDevices::JoystickCount() const { return static_cast<int>(impl_->devices.size()); }

JoystickInfo SdlInputDevices::Joystick(int index) const {
    const Impl::Device* d = impl_->At(index);
    return d ? d->info : JoystickInfo{};
}

float SdlInputDevices::JoystickAxis(int index, int axis) const {
    const Impl::Device* d = impl_->At(index);
    // Bounded by the count stored at connection. Unlike the gamepad reading, no axis is flipped,
    // so the sign is SDL's own.
    return d && axis >= 0 && axis < d->info.axisCount ? FromSdlAxis(SDL_JoystickGetAxis(d->joystick, axis))
                                                      : 0.0f;
}

bool SdlInputDevices::JoystickButtonDown(int index, int button) const {
    const Impl::Device* d = impl_->At(index);
    return d && button >= 0 && button < d->info.buttonCount &&
           SDL_JoystickGetButton(d->joystick, button) == SDL_PRESSED;
}

std::uint8_t SdlInputDevices::JoystickHat(int index, int hat) const {
    const Impl::Device* d = impl_->At(index);
    return d && hat >= 0 && hat < d->info.hatCount ? SDL_JoystickGetHat(d->joystick, hat) : kHatCentered;
}

// The reference stays tied to a list that each Poll of an open device set rewrites; copy it to
// keep a frame's touches.
const std::vector<TouchFinger>& SdlInputDevices::Touches() const { return impl_->touches; }

// Without a sensor of SDL's (in a browser SDL has none), the browser's device motion stands in.
bool SdlInputDevices::HasAccelerometer() const {
    return impl_->accelerometerIndex >= 0 || DeviceMotionSupported();
}
bool SdlInputDevices::AccelerometerEnabled() const {
    return impl_->accelerometer != nullptr || DeviceMotionListening();
}

void SdlInputDevices::SetAccelerometerEnabled(bool enabled) {
    Impl& s = *impl_;
    if (s.accelerometerIndex < 0) {
        SetDeviceMotionListening(enabled);
    } else if (enabled && !s.accelerometer) {
        s.accelerometer = SDL_SensorOpen(s.accelerometerIndex);
        if (!s.accelerometer) Log::Warning("Input: the accelerometer could not be opened: ", SDL_GetError());
    } else if (!enabled && s.accelerometer) {
        SDL_SensorClose(s.accelerometer);
        s.accelerometer = nullptr;
    }
}

Vector3 SdlInputDevices::Acceleration() const {
    // Without an open SDL sensor this falls back to the latest device motion, or zero when there
    // is none.
    if (!impl_->accelerometer) return LatestDeviceMotion().value_or(Vector3{0.0f});
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (SDL_SensorGetData(impl_->accelerometer, data, 3) != 0) return Vector3{0.0f};
    // SDL reports m/s² and, at rest, the push against gravity. Dividing by −g gives units of g
    // along gravity instead: about 9.81 on an axis becomes −1.
    return Vector3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
}

}  // namespace platform
