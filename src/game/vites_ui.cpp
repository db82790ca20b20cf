/*
 * Adds each drag movement to the velocity of the knob's 2D body; Awake looks up both components
 * once, and a handler whose component is absent does nothing.
 */
#include "game/vites_ui.h"

#include "platform/core/type_registry.h"

using namespace platform;
using namespace platform::ui;

void VitesUi::Awake() {
    rigidbody = GetComponent<Rigidbody2D>();
    canvasGroup = GetComponent<CanvasGroup>();
}

void VitesUi::OnBeginDrag(const PointerEventData&) {
    if (canvasGroup) canvasGroup->alpha = kDraggedAlpha;
}

void VitesUi::OnDrag(const PointerEventData& e) {
    if (rigidbody) rigidbody->SetVelocity(rigidbody->velocity() + e.delta * speed);
}

KAVO_REGISTER_COMPONENT(VitesUi) { KAVO_FIELD_RANGE(speed, 0, platform::kNoLimit); }
