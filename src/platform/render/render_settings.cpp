/*
 * Builds the shared settings when first asked for and registers the record's fields so they can be
 * filled by name.
 */
#include "platform/render/render_settings.h"

#include "platform/core/type_registry.h"

namespace platform {

// Returns the same object each time, so Reset() changes it in place and references to it stay
// valid.
RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

// A zone's look can come from a settings document.
KAVO_REGISTER_RECORD_NAMED(RenderSettings, "RenderSettings") {
    KAVO_FIELD(skyZenithColor);
    KAVO_FIELD(skyHorizonColor);
    KAVO_FIELD(skyGroundColor);
    KAVO_FIELD(skyExponent);
    KAVO_FIELD(sunDisc);
    KAVO_FIELD(sunDiscSize);
    KAVO_FIELD(ambientSkyColor);
    KAVO_FIELD(ambientGroundColor);
    KAVO_FIELD(ambientIntensity);
    KAVO_FIELD(fog);
    KAVO_FIELD(fogMode);
    KAVO_FIELD(fogColor);
    KAVO_FIELD(fogStartDistance);
    KAVO_FIELD(fogEndDistance);
    KAVO_FIELD(fogDensity);
}

}  // namespace platform
