/*
 * Builds materials in steps, each factory starting from the simpler one and changing only what
 * differs, and registers the fields under which a material is known to the type registry.
 */
#include "platform/render/material.h"

#include "platform/core/type_registry.h"

namespace platform {

std::shared_ptr<Material> Material::Lit(const Color& color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

std::shared_ptr<Material> Material::Unlit(const Color& color) {
    auto m = Lit(color);
    m->lit = false;
    return m;
}

std::shared_ptr<Material> Material::Emissive(const Color& color, float intensity) {
    auto m = Unlit(color);
    // The glow adds to the base colour, so intensity 0 still shows plain `color`.
    m->emissionColor = color;
    m->emissionIntensity = intensity;
    return m;
}

KAVO_REGISTER_ASSET_NAMED(Material, "Material") {
    KAVO_FIELD(color);
    KAVO_FIELD(texture);
    KAVO_FIELD(textureScale);
    KAVO_FIELD(textureOffset);
    KAVO_FIELD(emissionColor);
    KAVO_FIELD(emissionIntensity);
    KAVO_FIELD(lit);
    KAVO_FIELD(smoothness);
    KAVO_FIELD(doubleSided);
}

}  // namespace platform
