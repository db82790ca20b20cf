#pragma once
// Button: a clickable element with normal, pressed and disabled looks.
// The tint multiplies the Graphic on the same object. A button is interactable when its own
// flag is set and every canvas group above allows it; a button that is not ignores pointers.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/math/types.h"
#include "platform/ui/pointer_events.h"

namespace platform::ui {

class Button final : public Behaviour, public PointerHandler {
public:
    bool interactable = true;                        ///< accepts presses
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};       ///< tint at rest, each [0, 1]
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};   ///< tint while held
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< tint while not interactable
    Event<> onClick;

    bool IsInteractable() const;
    bool pressed() const { return pressedBy_ != 0; }
    Color tint() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    bool HandlesDrag() const override { return false; }
    void OnDisable() override;

private:
    int pressedBy_ = 0;                   ///< pointers down on it now
    std::vector<std::int64_t> pressing_;  ///< which they are: an up counts only for its own down
};

}  // namespace platform::ui
