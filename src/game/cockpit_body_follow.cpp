/*
 * Copies the transform's local x and y into the RectTransform's anchored position each LateUpdate,
 * dropping z.
 */
#include "game/cockpit_body_follow.h"

#include "platform/core/type_registry.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

void CockpitBodyFollow::LateUpdate() {
    if (auto* rect = GetComponent<ui::RectTransform>()) {
        const Vector3 at = transform().localPosition();
        rect->anchoredPosition = {at.x, at.y};
    }
}

KAVO_REGISTER_COMPONENT(CockpitBodyFollow) {}
