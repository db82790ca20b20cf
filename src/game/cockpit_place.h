#pragma once
// CockpitPlace: where a cockpit element sits on a landscape and on a portrait screen. Every
// frame it sets the element's anchor and anchored position for the screen's shape
// now, so a phone that turns gets the other layout at once.

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

class CockpitPlace final : public platform::Behaviour {
public:
    platform::Vector2 landscapeAnchor{0.5f, 0.5f};    ///< anchor on a wide screen, [0, 1] each
    platform::Vector2 landscapePosition{0.0f, 0.0f};  ///< from that anchor, reference units
    platform::Vector2 portraitAnchor{0.5f, 0.5f};     ///< anchor on a tall screen, [0, 1] each
    platform::Vector2 portraitPosition{0.0f, 0.0f};   ///< from that anchor, reference units

    // Whether the screen is taller than it is wide now.
    static bool Portrait();

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
};
