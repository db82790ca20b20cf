/*
 * Builds the switches on waking and keeps the pointers to them; a missing RectTransform stops the
 * build.
 */
#include "game/cockpit_switches_part.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

void AnahtarPaneli::Awake() {
    auto* screen = GetComponent<platform::ui::RectTransform>();
    if (!screen) {
        platform::Log::Error("AnahtarPaneli on '", gameObject().path(),
                             "' needs a RectTransform to build under");
        // switches_ keeps its null pointers here, so users of switches() must check them.
        return;
    }
    if (!direksiyon) {
        platform::Log::Warning("AnahtarPaneli on '", gameObject().path(),
                               "' has no wheel (direksiyon): no indicator stalk or self-cancelling");
    }
    // A null wheel leaves stalk and the triggers' pointers null.
    switches_ = game::BuildCockpitSwitches(*screen, direksiyon.get());
}

KAVO_REGISTER_COMPONENT(AnahtarPaneli) { KAVO_FIELD(direksiyon); }
