/*
 * Chooses one of two anchor and position pairs by the screen's shape and writes it to the
 * element's RectTransform.
 */
#include "game/cockpit_place.h"

#include "platform/core/type_registry.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

// The comparison is strict, so a square screen takes the landscape pair.
bool CockpitPlace::Portrait() { return Screen::height > Screen::width; }

// BuildCluster and BuildStalk also call this directly, after filling in the fields.
void CockpitPlace::Place() {
    auto* rect = GetComponent<ui::RectTransform>();
    if (!rect) return;
    const bool portrait = Portrait();
    // The element's pivot stays its centre: it is placed by where that centre goes.
    rect->anchorMin = rect->anchorMax = portrait ? portraitAnchor : landscapeAnchor;
    rect->anchoredPosition = portrait ? portraitPosition : landscapePosition;
}

KAVO_REGISTER_COMPONENT(CockpitPlace) {
    KAVO_FIELD(landscapeAnchor);
    KAVO_FIELD(landscapePosition);
    KAVO_FIELD(portraitAnchor);
    KAVO_FIELD(portraitPosition);
}
