#pragma once
// Light: the sun (directional) or a lamp (point or spot).
//
// A light shines along its transform's forward axis (directional and spot lights). Point and
// spot light fades smoothly to nothing at `range`. The brightest enabled directional light
// of a scene is its sun and the only light that casts a shadow; point and spot lights do not.
// Each camera takes up to RenderQuality::maxLocalLights point and spot lights, the ones
// nearest to it among those that reach into its view.

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

namespace platform {

enum class LightType { Directional, Point, Spot };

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

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
