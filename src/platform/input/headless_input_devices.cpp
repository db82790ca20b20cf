/*
 * Input devices whose state is set by calls instead of hardware. Keys, buttons, axes and hats show
 * a new value at once, while mouse movement, scrolling and touches wait until Poll hands them out
 * as one frame's worth. The setters here renew a stamp, so a reader can tell that something may
 * have changed. Gamepads live in their own list and also appear among the joysticks, through an
 * entry that refers back to the pad. Unknown indices are ignored when writing and read as neutral
 * values.
 */
#include "platform/input/headless_input_devices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// A part-pressed button counts as down from here: the press point of button actions.
constexpr float kButtonPressPoint = 0.5f;

template <typename T>
bool InRange(const std::vector<T>& v, int i) {
    // The size is cast to int so that a negative index is compared as signed.
    return i >= 0 && i < static_cast<int>(v.size());
}

}  // namespace

void HeadlessInputDevices::SetKey(Key key, bool down) {
    // Renewed before the check, so an ignored key also gives a new stamp: a new stamp does not
    // prove that a value differs.
    Changed();
    if (key < Key::Count) keys_[static_cast<int>(key)] = down;
}

bool HeadlessInputDevices::SetKey(std::string_view name, bool down) {
    const std::optional<Key> key = KeyFromName(name);
    if (!key) return false;
    SetKey(*key, down);
    return true;
}

void HeadlessInputDevices::SetMouseButton(MouseButton button, bool down) {
    Changed();
    if (button < MouseButton::Count) mouseButtons_[static_cast<int>(button)] = down;
}

// Returns the index among the gamepads, which can differ from the one among the joysticks: after
// one plain joystick, the first pad is gamepad 0 but joystick 1.
int HeadlessInputDevices::AddGamepad(std::string name) {
    Changed();
    pads_.emplace_back();
    Stick stick;
    stick.info = JoystickInfo{std::move(name), true, static_cast<int>(GamepadAxis::Count),
                              static_cast<int>(GamepadButton::Count), 0};
    // The link by which the joystick queries read this pad's values; AddGamepad leaves the entry's
    // own axis, button and hat lists unfilled.
    stick.pad = static_cast<int>(pads_.size()) - 1;
    joysticks_.push_back(std::move(stick));
    return static_cast<int>(pads_.size()) - 1;
}

void HeadlessInputDevices::SetGamepadAxis(int pad, GamepadAxis axis, float value) {
    Changed();
    // Stored as given: axis values are not clamped, unlike button values below.
    if (InRange(pads_, pad) && axis < GamepadAxis::Count) pads_[pad].axes[static_cast<int>(axis)] = value;
}

void HeadlessInputDevices::SetGamepadButton(int pad, GamepadButton button, bool down) {
    Changed();
    SetGamepadButtonValue(pad, button, down ? 1.0f : 0.0f);
}

void HeadlessInputDevices::SetGamepadButtonValue(int pad, GamepadButton button, float value) {
    Changed();
    if (!InRange(pads_, pad) || button >= GamepadButton::Count) return;
    // Non-finite values are tested separately because clamp would let NaN through.
    pads_[pad].buttons[static_cast<int>(button)] =
        std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Returns the index among all joysticks, gamepad entries included.
int HeadlessInputDevices::AddJoystick(std::string name, int axes, int buttons, int hats) {
    Changed();
    Stick stick;
    stick.info = JoystickInfo{std::move(name), false, axes, buttons, hats};
    // A negative count would convert to an enormous size, so it becomes an empty list.
    stick.axes.assign(std::max(axes, 0), 0.0f);
    stick.buttons.assign(std::max(buttons, 0), false);
    stick.hats.assign(std::max(hats, 0), kHatCentered);
    joysticks_.push_back(std::move(stick));
    return static_cast<int>(joysticks_.size()) - 1;
}

// Sets plain joysticks only: a gamepad's entry has no axes of its own here, so its values must go
// through SetGamepadAxis.
void HeadlessInputDevices::SetJoystickAxis(int index, int axis, float value) {
    Changed();
    if (InRange(joysticks_, index) && InRange(joysticks_[index].axes, axis))
        joysticks_[index].axes[axis] = value;
}

void HeadlessInputDevices::SetJoystickButton(int index, int button, bool down) {
    Changed();
    if (InRange(joysticks_, index) && InRange(joysticks_[index].buttons, button)) {
        joysticks_[index].buttons[button] = down;
    }
}

void HeadlessInputDevices::SetJoystickHat(int index, int hat, std::uint8_t bits) {
    Changed();
    if (InRange(joysticks_, index) && InRange(joysticks_[index].hats, hat))
        joysticks_[index].hats[hat] = bits;
}

void HeadlessInputDevices::RemoveAllControllers() {
    Changed();
    // Both lists must go together, since joystick entries hold indices into pads_. Indices handed
    // out earlier no longer refer to the same devices.
    pads_.clear();
    joysticks_.clear();
}

void HeadlessInputDevices::SetTouch(std::int64_t id, Vector2 position, float pressure) {
    Changed();
    // A finger that has ended but was not yet reported is passed over, so reusing its id starts a
    // new touch and the old one still gets its Ended phase.
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [id](const Finger& f) { return f.id == id && !f.ended; });
    if (it == fingers_.end()) {
        fingers_.push_back(Finger{id, position, Vector2{0.0f}, pressure});
        return;
    }
    // Adds up over several calls between polls: moving x from 0 to 3 and then to 5 gives one delta
    // of 5.
    it->pendingDelta += position - it->position;
    it->position = position;
    it->pressure = pressure;
}

void HeadlessInputDevices::EndTouch(std::int64_t id) {
    Changed();
    for (Finger& f : fingers_) {
        // Only marked here; Poll removes the finger once it has reported the end.
        if (f.id == id) f.ended = true;
    }
}

void HeadlessInputDevices::SetAccelerometer(Vector3 g) {
    Changed();
    hasAccelerometer_ = true;
    acceleration_ = g;
}

void HeadlessInputDevices::Changed() {
    // One counter for every instance: a new set of devices never repeats another's stamp.
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order suffices: the counter only has to give distinct numbers and publishes no other
    // data.
    stamp_ = next.fetch_add(1, std::memory_order_relaxed);
}

void HeadlessInputDevices::Poll() {
    // A frame with no movement to hand out and no finger down reads as the one before.
    const Vector2 none{0.0f};
    // Last frame's values count too: after a movement the delta falls back to zero, and after the
    // last finger leaves the touch list empties, and both are changes a reader must see.
    if (mouseDelta_ != none || pendingMouseDelta_ != none || scroll_ != none || pendingScroll_ != none ||
        !fingers_.empty() || !touches_.empty()) {
        Changed();
    }
    // Hands out what has gathered and starts the next frame's sum at zero.
    mouseDelta_ = std::exchange(pendingMouseDelta_, Vector2{0.0f});
    scroll_ = std::exchange(pendingScroll_, Vector2{0.0f});

    touches_.clear();
    // A finger put down and lifted between two polls takes two frames: the first reports Began and
    // clears `began`, the second reports Ended.
    for (Finger& f : fingers_) {
        TouchPhase phase = TouchPhase::Stationary;
        if (f.began) {
            phase = TouchPhase::Began;  // a tap inside one frame still shows its start first
        } else if (f.ended) {
            phase = TouchPhase::Ended;
        } else if (f.pendingDelta != Vector2{0.0f}) {
            phase = TouchPhase::Moved;
        }
        // The delta goes out whatever the phase, so a finger that moved before its first poll
        // shows Began with a movement.
        touches_.push_back(TouchFinger{f.id, f.position, f.pendingDelta, f.pressure, phase});
        f.pendingDelta = Vector2{0.0f};
        f.began = false;
        // Follows the reported phase, not `ended`, so a finger whose end is still waiting behind
        // Began survives the erase below.
        f.gone = phase == TouchPhase::Ended;
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.gone; });
}

bool HeadlessInputDevices::KeyDown(Key key) const { return key < Key::Count && keys_[static_cast<int>(key)]; }

bool HeadlessInputDevices::MouseButtonDown(MouseButton button) const {
    return button < MouseButton::Count && mouseButtons_[static_cast<int>(button)];
}

float HeadlessInputDevices::GamepadAxisValue(int pad, GamepadAxis axis) const {
    return InRange(pads_, pad) && axis < GamepadAxis::Count ? pads_[pad].axes[static_cast<int>(axis)] : 0.0f;
}

bool HeadlessInputDevices::GamepadButtonDown(int pad, GamepadButton button) const {
    // The press point itself counts as down: 0.5 is pressed, 0.49 is not.
    return GamepadButtonValue(pad, button) >= kButtonPressPoint;
}

float HeadlessInputDevices::GamepadButtonValue(int pad, GamepadButton button) const {
    return InRange(pads_, pad) && button < GamepadButton::Count ? pads_[pad].buttons[static_cast<int>(button)]
                                                                : 0.0f;
}

JoystickInfo HeadlessInputDevices::Joystick(int index) const {
    return InRange(joysticks_, index) ? joysticks_[index].info : JoystickInfo{};
}

float HeadlessInputDevices::JoystickAxis(int index, int axis) const {
    if (!InRange(joysticks_, index)) return 0.0f;
    const Stick& s = joysticks_[index];
    // A gamepad's entry reads the pad's own state, with the enum order as axis numbers, so both
    // views of one pad agree.
    if (s.pad >= 0) {
        return axis >= 0 && axis < static_cast<int>(GamepadAxis::Count)
                   ? GamepadAxisValue(s.pad, static_cast<GamepadAxis>(axis))
                   : 0.0f;
    }
    return InRange(s.axes, axis) ? s.axes[axis] : 0.0f;
}

bool HeadlessInputDevices::JoystickButtonDown(int index, int button) const {
    if (!InRange(joysticks_, index)) return false;
    const Stick& s = joysticks_[index];
    if (s.pad >= 0) {
        // The range is checked before the cast, so a negative number never becomes a
        // GamepadButton.
        return button >= 0 && button < static_cast<int>(GamepadButton::Count) &&
               GamepadButtonDown(s.pad, static_cast<GamepadButton>(button));
    }
    return InRange(s.buttons, button) && s.buttons[button];
}

std::uint8_t HeadlessInputDevices::JoystickHat(int index, int hat) const {
    if (!InRange(joysticks_, index)) return kHatCentered;
    const Stick& s = joysticks_[index];
    // Gamepad entries have no hats and so read as centred.
    return InRange(s.hats, hat) ? s.hats[hat] : kHatCentered;
}

Vector3 HeadlessInputDevices::Acceleration() const {
    // The stored sample is kept while the accelerometer is disabled and shows again once it is
    // enabled.
    return accelerometerEnabled_ ? acceleration_ : Vector3{0.0f};
}

}  // namespace platform
