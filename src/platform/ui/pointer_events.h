#pragma once
// Pointer notifications: what the event system tells the element under a finger or the mouse.
//
// A component that wants them derives from PointerHandler as well as from Behaviour and
// overrides the notifications it cares about. For one pointer:
//   OnPointerDown   to the nearest handler (from the topmost raycast target under the pointer
//                   up through its parents) that overrides pointer down, up or click
//   OnBeginDrag     once the pointer has moved dragThreshold pixels from where it went down,
//                   to the nearest handler with drag notifications (the drag target)
//   OnDrag          every frame the pointer moves while dragging, to the drag target
//   OnPointerUp     when the pointer lifts, to the handler that got the down
//   OnPointerClick  then, if it lifts over that same handler
//   OnEndDrag       then, if a drag began
// Several pointers (fingers, the mouse) are followed at once and independently. "The nearest
// handler" is the nearest object with one: every handler on that object that takes the
// notification hears it (a pedal's own handler and its Button on one element both do).
// A pointer whose position is not a number is ignored, except that its up still lets go.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/math/types.h"

namespace platform::ui {

// The pointer of the mouse; fingers use their device id (never negative).
inline constexpr std::int64_t kMousePointerId = -1;

struct PointerEventData {
    std::int64_t pointerId = 0;
    Vector2 position{0.0f};       ///< screen pixels, origin bottom left, y up
    Vector2 delta{0.0f};          ///< pixels moved since the last notification to this pointer
    Vector2 pressPosition{0.0f};  ///< where the pointer went down
    bool dragging = false;        ///< a drag has begun
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // Which notifications this handler takes (routing looks for the nearest one that does).
    virtual bool HandlesPress() const { return true; }  ///< down, up and click
    virtual bool HandlesDrag() const { return true; }   ///< begin, drag and end of drag
};

// A dispatcher other components add listeners to (the on-screen wheel listens to its picture's).
class EventTrigger final : public Behaviour, public PointerHandler {
public:
    Event<const PointerEventData&> pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

    void OnPointerDown(const PointerEventData& e) override { pointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { pointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { pointerClick.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { beginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { drag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { endDrag.Invoke(e); }
};

}  // namespace platform::ui
