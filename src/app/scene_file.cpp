/*
 * Loads a scene while holding back what the loader logs, then replays those lines only if the load
 * worked.
 */
#include "app/scene_file.h"

#include <filesystem>
#include <vector>

#include "platform/core/log.h"

namespace app {

using namespace platform;

LoadResult LoadSceneByName(Scene& scene, const std::string& name) {
    // A bare ".json" is exactly 5 characters, so it counts as a scene name.
    const bool isFile = name.size() > 5 && name.ends_with(".json");
    std::vector<LogEntry> said;
    LoadResult loaded;
    {
        LogCapture quiet;
        loaded = isFile ? SceneLoader::LoadFile(scene, std::filesystem::path(name))
                        : SceneLoader::LoadNamed(scene, name);
        said = quiet.entries();
    }
    if (loaded.ok) {
        for (LogEntry& line : said) Log::Write(line.level, std::move(line.message));
    }
    return loaded;
}

}  // namespace app
