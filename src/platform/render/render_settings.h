#pragma once
// RenderSettings: the sky, the ambient light and the fog, shared by every camera.
//
// One set for the whole game (like Time and QualitySettings): a zone sets its look when it
// loads. Colours are sRGB [0, 1]. The sky is a gradient from the horizon up to the zenith and
// down to the ground colour below the horizon, with the sun's disc where the sun is. Fog
// blends surfaces toward fogColor with their distance from the camera; give it the horizon's
// colour so far things melt into the sky.

#include "platform/math/types.h"

namespace platform {

enum class FogMode {
    Linear,              ///< none before fogStartDistance, full at fogEndDistance
    Exponential,         ///< 1 - exp(-density × d)
    ExponentialSquared,  ///< 1 - exp(-(density × d)²)
};

struct RenderSettings {
    Color skyZenithColor{0.23f, 0.45f, 0.80f, 1.0f};
    Color skyHorizonColor{0.70f, 0.80f, 0.90f, 1.0f};
    Color skyGroundColor{0.38f, 0.36f, 0.33f, 1.0f};  ///< below the horizon
    float skyExponent = 0.6f;  ///< shape of the zenith blend, (0, ∞): smaller keeps the horizon colour lower
    bool sunDisc = true;       ///< draw the sun in the sky
    float sunDiscSize = 1.5f;  ///< apparent diameter of the sun (degrees)

    Color ambientSkyColor{0.55f, 0.62f, 0.72f, 1.0f};     ///< light from above on upward faces
    Color ambientGroundColor{0.30f, 0.28f, 0.25f, 1.0f};  ///< light bounced from the ground on downward faces
    float ambientIntensity = 1.0f;                        ///< multiplies both ambient colours, [0, ∞)

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.80f, 0.90f, 1.0f};
    float fogStartDistance = 100.0f;  ///< Linear: m
    float fogEndDistance = 800.0f;    ///< Linear: m
    float fogDensity = 0.003f;        ///< exponential modes: per metre

    // The settings every camera uses.
    static RenderSettings& current();
    // Back to the defaults above.
    static void Reset() { current() = RenderSettings{}; }
};

}  // namespace platform
