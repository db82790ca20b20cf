#pragma once
// Light: the sun (directional) or a lamp (point or spot).
//
// A light shines along its transform's forward axis (directional and spot lights). Point and
// spot light fades smoothly to nothing at `range`. The brightest enabled directional light
// of a scene is its sun and the only light that casts a shadow; point and spot lights do not.
// Each camera takes up to RenderQuality::maxLocalLights point and spot lights lit per pixel:
// the ForcePixel ones first (the lamps that must not go out, such as the player's headlamps),
// then the nearest among those that reach into its view. ForceVertex lights are the cheap
// ones (tail lamps, indicators): lit at the vertices only, never shadowed, and counted
// against a budget of their own, RenderQuality::maxVertexLights, nearest first.

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

namespace platform {

enum class LightType { Directional, Point, Spot };
// How a point or spot light is drawn. The sun ignores it.
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };

class Light final : public Behaviour {
public:
    ~Light() override;

    LightType type = LightType::Point;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< sRGB [0, 1]
    float intensity = 1.0f;               ///< multiplies the colour, [0, ∞)
    float range = 10.0f;                  ///< point and spot: distance where the light ends (m)
    float spotAngle = 30.0f;              ///< spot: full angle of the cone (degrees, (0, 179])
    float innerSpotAngle = 20.0f;         ///< spot: full angle lit at full strength (degrees, <= spotAngle)
    bool shadows = true;                  ///< sun only: cast the shadow map
    float shadowStrength = 1.0f;          ///< sun only: 0 no darkening, 1 only ambient light in shadow
    LightRenderMode renderMode = LightRenderMode::Auto;  ///< point and spot: per pixel or per vertex

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
