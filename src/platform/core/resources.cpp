/*
 * Locates the assets folder and turns resource names into shared, cached assets. LoadAsset and
 * TryLoadAsset both go through LoadOnce, which answers from the cache, then from the remembered
 * failures, and only then resolves the name under the root and reads the file. The root, the cache
 * and the failure record live in function-local statics, so they last until SetRoot, Unload or
 * UnloadAll changes them. Changing the root leaves both records as they are, so call UnloadAll as
 * well to have names read from the new folder.
 */
#include "platform/core/resources.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/core/serialization.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// An empty path means the root has not been found yet; Root() fills it on the first ask.
fs::path& RootSlot() {
    static fs::path root;
    return root;
}

// The error_code overload makes an unreadable folder count as "no", where the other overload could
// throw.
bool IsAssetsFolder(const fs::path& candidate) {
    std::error_code ec;
    return fs::is_directory(candidate / "Resources", ec);
}

// From /a/b this tries /a/b/assets, /a/assets and /assets. The parent of / is / itself, so the
// second test ends an absolute walk; a relative one ends on the empty path.
fs::path FindAssetsAbove(const fs::path& start) {
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (fs::path candidate = dir / "assets"; IsAssetsFolder(candidate)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

fs::path DiscoverRoot() {
    // The variable is taken unchecked, even when its folder holds no Resources; Found() is what
    // tells.
    if (const char* env = std::getenv("KAVO_ASSETS_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe.clear();
    fs::path working = fs::current_path(ec);
    if (ec) working.clear();
    if (fs::path found = AssetPaths::Search(exe.parent_path(), working); !found.empty()) return found;
    // This relative fallback keeps the root non-empty, so Root() does not repeat the search on
    // later calls.
    return fs::path("assets");
}

std::map<std::string, std::shared_ptr<Asset>>& Cache() {
    static std::map<std::string, std::shared_ptr<Asset>> cache;
    return cache;
}

// Failed loads by name, so a bad file is read and reported once rather than on every ask.
struct FailedLoads {
    std::map<std::string, std::string> byName;
    std::vector<std::string> lines;  ///< in the order they failed
};

FailedLoads& Failed() {
    static FailedLoads failed;
    return failed;
}

// TryLoadAsset, telling whether this call is the one that found the fault.
std::shared_ptr<Asset> LoadOnce(const std::string& name, std::string& error, bool& newFailure);

}  // namespace

const fs::path& AssetPaths::Root() {
    if (RootSlot().empty()) RootSlot() = DiscoverRoot();
    return RootSlot();
}

// An empty path brings discovery back on the next Root().
void AssetPaths::SetRoot(fs::path root) { RootSlot() = std::move(root); }

fs::path AssetPaths::Search(const fs::path& executableFolder, const fs::path& workingFolder) {
    if (!executableFolder.empty()) {
        // The executable's folder is the installed bin/; its assets sit in share/ beside it.
        const fs::path installed = executableFolder.parent_path() / "share" / "kavodrive" / "assets";
        if (IsAssetsFolder(installed)) return installed;
        if (fs::path found = FindAssetsAbove(executableFolder); !found.empty()) return found;
    }
    if (!workingFolder.empty()) return FindAssetsAbove(workingFolder);
    return {};
}

bool AssetPaths::Found() {
    std::error_code ec;
    return fs::is_directory(Root() / "Resources", ec);
}

std::string AssetPaths::WhereLooked() {
    // Only the variable counts once it is set (see DiscoverRoot).
    if (const char* env = std::getenv("KAVO_ASSETS_DIR"); env && *env) {
        return "'" + std::string(env) + "' (KAVO_ASSETS_DIR)";
    }
    std::error_code ec;
    std::string where;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        where = "'" + (exe.parent_path().parent_path() / "share" / "kavodrive" / "assets").string() +
                "' (the installed layout), then 'assets' at or above '" + exe.parent_path().string() +
                "' (the program's folder), then ";
    }
    return where + "'assets' at or above '" + fs::current_path(ec).string() + "' (the working folder)";
}

fs::path AssetPaths::Resolve(const std::string& folder, const std::string& name,
                             const std::string& extension) {
    // An embedded NUL would cut the name short once it reaches the system as a C string.
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return {};
    // Whole parts are compared: "cars/../x" is refused, while "a..b" is an ordinary name.
    for (const fs::path& part : relative) {
        if (part == ".." || part == ".") return {};
    }
    // The extension is appended to the text, so "v1.2" becomes "v1.2.json"; replace_extension
    // would lose the ".2".
    return Root() / folder / (name + extension);
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& name) {
    std::string error;
    bool newFailure = false;
    std::shared_ptr<Asset> asset = LoadOnce(name, error, newFailure);
    if (newFailure) Log::Error(error);
    return asset;
}

// A failure found here is remembered too, so a later LoadAsset of the same name returns nullptr
// without logging. On a cache hit `error` is left as it was.
std::shared_ptr<Asset> Resources::TryLoadAsset(const std::string& name, std::string& error) {
    bool newFailure = false;
    return LoadOnce(name, error, newFailure);
}

namespace {

std::shared_ptr<Asset> LoadOnce(const std::string& name, std::string& error, bool& newFailure) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    FailedLoads& failed = Failed();
    if (auto it = failed.byName.find(name); it != failed.byName.end()) {
        error = it->second;
        return nullptr;
    }
    // Set `error` before calling this, since its text is copied into both records.
    auto fail = [&] {
        failed.byName[name] = error;
        failed.lines.push_back(error);
        newFailure = true;
        return nullptr;
    };

    const fs::path file = AssetPaths::Resolve("Resources", name, ".json");
    if (file.empty()) {
        error = "Resource name '" + name + "' is not a plain name under Resources";
        return fail();
    }
    // Assets naming each other in a ring would load forever; the ring is a bad document,
    // whose own failure is the one kept.
    static std::set<std::string> loading;
    // With A naming B and B naming A, the inner ask for A stops here with newFailure still false,
    // so that ask is neither logged nor remembered.
    if (!loading.insert(name).second) {
        error = "Resource '" + name + "' refers back to itself";
        return nullptr;
    }
    // Takes the name out of the set on every way out. It is created only after the insert
    // succeeded, so the refused inner call of a ring leaves the outer call's entry in place.
    struct Done {
        const std::string& name;
        ~Done() { loading.erase(name); }
    } done{name};
    std::shared_ptr<Asset> asset = ReadAssetFile(file, name, error);
    if (!asset) return fail();
    asset->name = name;
    // Only a finished asset enters the cache, so a nested ask cannot receive one that is half
    // read.
    cache[name] = asset;
    return asset;
}

}  // namespace

const std::vector<std::string>& Resources::Failures() { return Failed().lines; }

void Resources::ReportFailure(const std::string& key, const std::string& line) {
    FailedLoads& failed = Failed();
    // The first line for a key is kept. Keys share this map with resource names, so a key equal to
    // one would make LoadOnce report that resource as failed.
    if (!failed.byName.emplace(key, line).second) return;
    failed.lines.push_back(line);
    Log::Error(line);
}

void Resources::UnloadAll() {
    // This drops only the cache's own references: an asset still held elsewhere lives on, and the
    // next load makes a separate object.
    Cache().clear();
    Failed() = FailedLoads{};
}

void Resources::Unload(const std::string& name) {
    Cache().erase(name);
    FailedLoads& failed = Failed();
    const auto it = failed.byName.find(name);
    if (it == failed.byName.end()) return;
    // The line stays only while its asset is still known to be broken.
    const auto line = std::find(failed.lines.begin(), failed.lines.end(), it->second);
    if (line != failed.lines.end()) failed.lines.erase(line);
    // Erased last, since the search above reads the line's text through `it`.
    failed.byName.erase(it);
}

void Resources::ReportWrongType(const std::string& name, const Asset& asset, std::type_index wanted) {
    // typeid on the reference gives the asset's dynamic type. Either lookup may find nothing,
    // hence the fallback texts below. The mismatch is logged on each call and is not added to
    // Failures().
    const TypeInfo* have = TypeRegistry::Get().FindByType(typeid(asset));
    const TypeInfo* want = TypeRegistry::Get().FindByType(wanted);
    Log::Error("Resource '", name, "' is a ", have ? have->name : "unregistered type", ", not a ",
               want ? want->name : wanted.name());
}

}  // namespace platform
