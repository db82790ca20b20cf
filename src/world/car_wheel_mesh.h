#pragma once
// The visible wheel: tyre and spoked rim in one mesh, told apart by vertex colours, centred
// on the hub with the axle along x. The rim's face looks toward +x times `outerSide`
// (+1 for a right wheel, −1 for a left one). Spokes and the dark gaps between them make the
// spin visible.

#include <memory>

#include "platform/render/mesh.h"

struct CarWheelLook {
    float radius = 0.32f;  ///< tyre's outer radius (m)
    float width = 0.205f;  ///< tread width (m)
    int spokes = 5;
    platform::Color tyre{0.07f, 0.07f, 0.075f, 1.0f};  ///< sRGB
    platform::Color rim{0.78f, 0.79f, 0.8f, 1.0f};     ///< sRGB
};

std::shared_ptr<platform::Mesh> BuildCarWheel(const CarWheelLook& look, float outerSide);
