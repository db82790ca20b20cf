#pragma once
// Resources: assets loaded by name from assets/Resources/<name>.json, once, then cached.
//
// A document names its type and sets the fields it registered:
//   { "type": "Kavo_Settings", "fixedTimeStep": 0.02, ... }
// A missing file, a bad document or an asset of another type gives an empty result and one
// logged error line; the caller carries on without it. A failed load is remembered too: the
// file is not read again until the name is unloaded, and Failures() lists every such line.

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace platform {

// Where the game's data lives. Found once: $KAVO_ASSETS_DIR, else Search from the
// executable's folder and the working folder. Tests and tools may set it.
class AssetPaths {
public:
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // An assets folder is one holding "Resources". Looked for, first found wins: the installed
    // layout beside the executable (<prefix>/bin/kavodrive with <prefix>/share/kavodrive/assets),
    // then "assets" in the executable's folder or any folder above it (a build tree, which
    // links the source tree's assets folder into its top), then the same upward from the
    // working folder. Empty when there is none.
    static std::filesystem::path Search(const std::filesystem::path& executableFolder,
                                        const std::filesystem::path& workingFolder);
    // Whether Root() is a folder holding "Resources", as a found one always is.
    static bool Found();
    // The places Root() is looked for, in order, for the message when none has the assets:
    // "'<dir>' (KAVO_ASSETS_DIR)" when it is set, else the folders searched upward.
    static std::string WhereLooked();
    // A name from a document or the command line as a path under `folder` of the root, or
    // empty when the name could leave that folder ("..", an absolute path, a backslash).
    static std::filesystem::path Resolve(const std::string& folder, const std::string& name,
                                         const std::string& extension);
};

class Resources {
public:
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& name) {
        std::shared_ptr<Asset> asset = LoadAsset(name);
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) ReportWrongType(name, *asset, typeid(T));
        return typed;
    }

    // Loads any registered asset type; nullptr (with a logged error) on failure.
    static std::shared_ptr<Asset> LoadAsset(const std::string& name);
    // LoadAsset without the log line: on failure nullptr with the reason in `error` (a
    // document naming the resource reports it in its own error line).
    static std::shared_ptr<Asset> TryLoadAsset(const std::string& name, std::string& error);
    // The error line of every load that failed and is still remembered, oldest first (a run
    // that cannot do without its data asks after building its scene).
    static const std::vector<std::string>& Failures();
    // Records a failure of a file read outside Resources (a picture, a font) under a key (its
    // path under the assets folder): logged and listed in Failures() the first time only.
    static void ReportFailure(const std::string& key, const std::string& line);
    // Forgets every cached asset and failure (tests; a changed assets folder).
    static void UnloadAll();
    // Forgets one cached asset or failure; the next Load reads its file again.
    static void Unload(const std::string& name);

private:
    static void ReportWrongType(const std::string& name, const Asset& asset, std::type_index wanted);
};

}  // namespace platform
