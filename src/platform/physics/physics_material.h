#pragma once
// PhysicsMaterial: the surface of a collider. Compared by identity: the tyre model's
// surface table looks a wheel's ground up by the material object itself.

#include "platform/core/asset.h"

namespace platform {

enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };

class PhysicsMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;  ///< Coulomb friction while sliding, [0, ∞)
    float staticFriction = 0.6f;   ///< Coulomb friction at rest, [0, ∞)
    float bounciness = 0.0f;       ///< restitution, [0, 1]
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;
};

}  // namespace platform
