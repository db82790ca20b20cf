#pragma once
// EventSystem: turns the devices' fingers and mouse into pointer notifications for UI elements.
//
// One per scene. It runs right after the frame's devices are read and before EarlyUpdate, so a
// control pressed in a frame has its notification before the vehicles read their inputs.
// Pointers come from platform::InputSystem::Main().devices(): every touch finger is its own
// pointer (its id), and the mouse's left button is one more (kMousePointerId). Positions are
// turned into UI screen coordinates (pixels of platform::Screen, origin bottom left, y up).
//
// The hit test takes canvases in sortOrder (highest first) and within a canvas the topmost
// graphic that CatchesPointers() and contains the point.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"
#include "platform/ui/pointer_events.h"

namespace platform {
class InputDevices;
}

namespace platform::ui {

class Graphic;

enum class PointerPhase { Down, Move, Up };

// One pointer's change in a frame, in UI screen coordinates.
struct PointerSample {
    std::int64_t pointerId = 0;
    PointerPhase phase = PointerPhase::Move;
    Vector2 position{0.0f};
};

class EventSystem final : public Behaviour {
public:
    float dragThreshold = 5.0f;  ///< pixels a pointer moves before a drag begins, [0, ∞)
    bool readDevices = true;     ///< take pointers from the devices each frame

    // The scene's event system, or null.
    static EventSystem* Current();

    // Routes samples to the elements (what the device pass does each frame; tests call it too).
    // A disabled event system routes nothing.
    void Submit(const std::vector<PointerSample>& samples);
    // The device pass: turns the fingers and the mouse of `devices` into samples and submits
    // them. A pointer the devices no longer list is lifted where it was last seen.
    void ReadDevices(const InputDevices& devices);
    // The topmost graphic under a screen point, or null.
    static Graphic* Raycast(Vector2 screenPosition);
    // Whether a pointer is down on a UI element now (so the 3D view can ignore it).
    bool IsPointerOverUI(std::int64_t pointerId) const;
    int pointersDown() const;

    void OnEnable() override;
    void OnDisable() override;

    struct State;
    EventSystem();
    ~EventSystem() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform::ui
