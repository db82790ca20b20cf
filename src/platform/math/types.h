#pragma once
// Vector and rotation types of the engine layer.
//
// Frame convention used everywhere: x right, y up, z forward (left-handed as seen by the
// player). Angles at the API are in degrees. A rotation built from Euler angles (x, y, z)
// is applied z first, then x, then y. Only the renderer converts to the GL frame.

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
// glm's small functions (a quaternion rotating a vector, a dot product) are always inlined:
// left to the optimiser's size limits, the physics step pays a call for each of them.
#ifndef GLM_FORCE_INLINE
#define GLM_FORCE_INLINE
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm stores w, x, y, z; construct with Quaternion(w, x, y, z)
using Matrix4 = glm::mat4;

// RGBA colour, each channel [0, 1].
using Color = glm::vec4;

inline constexpr Vector3 kVectorZero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVectorOne{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 kVectorRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVectorForward{0.0f, 0.0f, 1.0f};

inline const Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace platform
