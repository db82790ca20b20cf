#pragma once
// Material: how a surface looks. Shared between renderers like a mesh.
//
// Colours are sRGB values as a designer picks them; lighting happens in linear space. The
// surface colour is color × the texture × the mesh's vertex colour. Lit surfaces take the
// sun, the point and spot lights, the sky's ambient light and the sun's shadow; unlit ones
// show their colour as it is (lamp glass, dashboard screens). Emission adds light of its own
// either way and is not shadowed. Every surface is opaque.

#include <memory>

#include "platform/core/asset.h"
#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace platform {

class Material : public Asset {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};          ///< base colour, sRGB [0, 1]; alpha unused
    std::shared_ptr<Texture> texture;             ///< optional; multiplies the colour
    Vector2 textureScale{1.0f, 1.0f};             ///< repeats of the texture across the mesh's UV range
    Vector2 textureOffset{0.0f, 0.0f};            ///< shift of the texture, in texture widths
    Color emissionColor{0.0f, 0.0f, 0.0f, 1.0f};  ///< sRGB [0, 1]
    float emissionIntensity = 1.0f;               ///< multiplies emissionColor, [0, ∞)
    bool lit = true;                              ///< false: colour shown without lighting
    float smoothness = 0.2f;                      ///< [0, 1]: 0 matte, 1 a sharp bright highlight
    bool doubleSided = false;                     ///< draw back faces too (thin sheets, leaves)

    static std::shared_ptr<Material> Lit(const Color& color);
    static std::shared_ptr<Material> Unlit(const Color& color);
    // Unlit and glowing: lamps, brake lights.
    static std::shared_ptr<Material> Emissive(const Color& color, float intensity);
};

}  // namespace platform
