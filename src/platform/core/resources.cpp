#include "platform/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/serialization.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path& RootSlot() {
    static fs::path root;
    return root;
}

fs::path FindAssetsAbove(fs::path start) {
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = dir / "assets";
        std::error_code ec;
        if (fs::is_directory(candidate / "Resources", ec)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

fs::path DiscoverRoot() {
    if (const char* env = std::getenv("KAVO_ASSETS_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (fs::path found = FindAssetsAbove(exe.parent_path()); !found.empty()) return found;
    }
    if (fs::path found = FindAssetsAbove(fs::current_path(ec)); !found.empty()) return found;
    return fs::path("assets");
}

std::map<std::string, std::shared_ptr<Asset>>& Cache() {
    static std::map<std::string, std::shared_ptr<Asset>> cache;
    return cache;
}

}  // namespace

const fs::path& AssetPaths::Root() {
    if (RootSlot().empty()) RootSlot() = DiscoverRoot();
    return RootSlot();
}

void AssetPaths::SetRoot(fs::path root) { RootSlot() = std::move(root); }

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
    if (!ec) where = "'assets' at or above '" + exe.parent_path().string() + "' (the program's folder), then ";
    return where + "'assets' at or above '" + fs::current_path(ec).string() + "' (the working folder)";
}

fs::path AssetPaths::Resolve(const std::string& folder, const std::string& name, const std::string& extension) {
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return {};
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return {};
    for (const fs::path& part : relative) {
        if (part == ".." || part == ".") return {};
    }
    return Root() / folder / (name + extension);
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& name) {
    std::string error;
    std::shared_ptr<Asset> asset = TryLoadAsset(name, error);
    if (!asset) Log::Error(error);
    return asset;
}

std::shared_ptr<Asset> Resources::TryLoadAsset(const std::string& name, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;

    const fs::path file = AssetPaths::Resolve("Resources", name, ".json");
    if (file.empty()) {
        error = "Resource name '" + name + "' is not a plain name under Resources";
        return nullptr;
    }
    // Assets naming each other in a ring would load forever; the ring is a bad document.
    static std::set<std::string> loading;
    if (!loading.insert(name).second) {
        error = "Resource '" + name + "' refers back to itself";
        return nullptr;
    }
    struct Done {
        const std::string& name;
        ~Done() { loading.erase(name); }
    } done{name};
    std::shared_ptr<Asset> asset = ReadAssetFile(file, name, error);
    if (!asset) return nullptr;
    asset->name = name;
    cache[name] = asset;
    return asset;
}

void Resources::UnloadAll() { Cache().clear(); }

void Resources::Unload(const std::string& name) { Cache().erase(name); }

void Resources::ReportWrongType(const std::string& name, const Asset& asset, std::type_index wanted) {
    const TypeInfo* have = TypeRegistry::Get().FindByType(typeid(asset));
    const TypeInfo* want = TypeRegistry::Get().FindByType(wanted);
    Log::Error("Resource '", name, "' is a ", have ? have->name : "unregistered type", ", not a ",
               want ? want->name : wanted.name());
}

}  // namespace platform
