#pragma once
// Loading the scene a mode was asked for: a name under assets/scenes or a .json file.

#include <string>

#include "platform/core/prefab.h"

namespace app {

// Loads `name` (a file when it ends in ".json") into `scene`. A failure's error line comes
// back in the result only, for the caller to report once; what a load that worked logged
// is passed on to the log.
platform::LoadResult LoadSceneByName(platform::Scene& scene, const std::string& name);

}  // namespace app
