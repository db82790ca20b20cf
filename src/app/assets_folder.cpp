/*
 * Asks the asset paths whether a folder was found and otherwise composes the one-line error; on
 * success `error` stays untouched.
 */
#include "app/assets_folder.h"

#include "platform/core/resources.h"

namespace app {

bool AssetsFolderFound(std::string& error) {
    using platform::AssetPaths;
    if (AssetPaths::Found()) return true;
    error = "no assets folder (one holding Resources, prefabs and scenes): looked at " +
            AssetPaths::WhereLooked() + "; set KAVO_ASSETS_DIR to the game's assets folder";
    return false;
}

}  // namespace app
