#include "platform/render/light.h"

#include "detail/render_registry.h"
#include "platform/core/type_registry.h"

namespace platform {

Light::~Light() { detail::EnabledLights().Remove(this); }

void Light::OnEnable() { detail::EnabledLights().Add(this); }

void Light::OnDisable() { detail::EnabledLights().Remove(this); }

KAVO_REGISTER_COMPONENT_NAMED(Light, "Light") {
    // "type" names the component in a document, so the field goes by another name there.
    builder.Field("lightType", &Light::type);
    KAVO_FIELD(color);
    KAVO_FIELD(intensity);
    KAVO_FIELD(range);
    KAVO_FIELD(spotAngle);
    KAVO_FIELD(innerSpotAngle);
    KAVO_FIELD(shadows);
    KAVO_FIELD(shadowStrength);
    KAVO_FIELD_RANGE(renderMode, 0, 2);
}

}  // namespace platform
