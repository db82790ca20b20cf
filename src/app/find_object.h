#pragma once
// Finding scene objects by name anywhere in a scene (spawn points, zones).

#include <string>

#include "platform/core/scene.h"

namespace app {

// The first object called `name` in a depth-first walk of the scene's roots, or null.
platform::SceneObject* FindInScene(const platform::Scene& scene, const std::string& name);

}  // namespace app
