/*
 * Connects two cockpit buttons to two animations: Awake subscribes the handlers, and a click then
 * plays a fixed state on the matching player.
 */
#include "game/air_control.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

using namespace platform;

void AirControl::Awake() {
    // Without a button its handler is not subscribed, but can still be called directly.
    if (dusurButton) lower_ = dusurButton->onClick.Subscribe([this] { AraciDusur(); });
    if (yukseltButton) raise_ = yukseltButton->onClick.Subscribe([this] { AraciYukselt(); });
}

void AirControl::AraciDusur() {
    // An unset animation is skipped silently; only a failed Play warns.
    if (AraciDusurr && !AraciDusurr->Play(kLowerState))
        Log::Warning(gameObject().name, ": AraciDusurr has no state '", kLowerState, "'");
}

void AirControl::AraciYukselt() {
    if (AraciYukseltt && !AraciYukseltt->Play(kRaiseState))
        Log::Warning(gameObject().name, ": AraciYukseltt has no state '", kRaiseState, "'");
}

KAVO_REGISTER_COMPONENT(AirControl) {
    KAVO_FIELD(AraciDusurr);
    KAVO_FIELD(AraciYukseltt);
    KAVO_FIELD(dusurButton);
    KAVO_FIELD(yukseltButton);
}
