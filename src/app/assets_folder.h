#pragma once
// The check every mode makes before it loads anything from the assets folder.

#include <string>

namespace app {

// True when the assets folder was found; otherwise false with `error` set to one line naming
// the missing folder, the places looked in and how to point at one.
bool AssetsFolderFound(std::string& error);

}  // namespace app
