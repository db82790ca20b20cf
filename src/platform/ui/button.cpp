/*
 * Tracks which pointers hold the button and derives its tint and click from that and from whether
 * it is interactable. The state is worked out on each call, so a change in a canvas group shows
 * without any notification.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/type_registry.h"
#include "platform/ui/canvas_group.h"

namespace platform::ui {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Color Button::tint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // A repeated down from the same pointer is counted once. With two fingers down, lifting one
    // leaves pressedBy_ at 1 and the button still pressed.
    if (std::find(pressing_.begin(), pressing_.end(), e.pointerId) != pressing_.end()) return;
    pressing_.push_back(e.pointerId);
    pressedBy_ = static_cast<int>(pressing_.size());
}

void Button::OnPointerUp(const PointerEventData& e) {
    // Not gated by IsInteractable, so a press released after the button was disabled by its flag
    // or group is still forgotten.
    std::erase(pressing_, e.pointerId);
    pressedBy_ = static_cast<int>(pressing_.size());
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
    // An up may not arrive while disabled; stale pointers would leave the button looking held when
    // enabled again.
    pressing_.clear();
    pressedBy_ = 0;
}

KAVO_REGISTER_COMPONENT_NAMED(Button, "Button") {
    KAVO_FIELD(interactable);
    KAVO_FIELD_RANGE(normalColor, 0, 1);
    KAVO_FIELD_RANGE(pressedColor, 0, 1);
    KAVO_FIELD_RANGE(disabledColor, 0, 1);
}

}  // namespace platform::ui
