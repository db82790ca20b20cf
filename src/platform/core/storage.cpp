/*
 * Resolves one folder for the game's data, then writes and reads whole files in it by plain name.
 * Both directions check the name first and then ask StorageFolder for the path, which is worked
 * out anew on each call, so nothing is cached between calls. Failures come back as text in
 * `error`, not as exceptions of this code's own. A write ends with a sync to the page's store when
 * there is a host page.
 */
#include "platform/core/storage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/atomic_file.h"
#include "platform/core/host_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

// Where the page mounts its IndexedDB (tools/web/shell.html mounts the same folder).
constexpr const char* kPageFolder = "/kavo-data";
constexpr std::size_t kMaxNameLength = 64;  // characters

// A variable that is set but empty counts as unset, so DesktopFolder moves on to its next choice.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

fs::path DesktopFolder(std::string& error) {
    if (const char* dir = Env("KAVO_DATA_DIR")) return fs::path(dir);
    if (const char* dir = Env("XDG_DATA_HOME")) return fs::path(dir) / "kavodrive";
    if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / "kavodrive";
    error = "storage: no folder for the game's data: neither KAVO_DATA_DIR, XDG_DATA_HOME nor HOME is set";
    return {};
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, kavo_storage_sync, (), {
    FS.syncfs(false, function(err) {
        // The sync finishes after WriteStorageFile has returned, so a failure here can only be
        // logged; the caller has already been told true.
        if (err) console.error('[error] storage: the page could not keep its data: ' + err);
    });
});
// clang-format on
#endif

void SyncToPage() {
#ifdef __EMSCRIPTEN__
    if (HasHostPage()) kavo_storage_sync();
#endif
}

}  // namespace

std::string StorageFolder(std::string& error) {
    error.clear();
    const fs::path folder = HasHostPage() ? fs::path(kPageFolder) : DesktopFolder(error);
    if (folder.empty()) return {};
    std::error_code ec;
    fs::create_directories(folder, ec);
    // If creation failed, the short circuit keeps its `ec` for the message; is_directory would
    // overwrite it.
    if (ec || !fs::is_directory(folder, ec)) {
        error = "storage: the folder " + folder.string() +
                " cannot be made: " + (ec ? ec.message() : std::string("something else is in its place"));
        return {};
    }
    return folder.string();
}

bool IsStorageFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and the set below has no separator, so a name
    // cannot lead out of the folder.
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

bool WriteStorageFile(std::string_view name, std::string_view bytes, std::string& error) {
    if (!IsStorageFileName(name)) {
        error = "storage: '" + std::string(name) + "' is no file name the storage folder takes";
        return false;
    }
    const std::string folder = StorageFolder(error);
    if (folder.empty()) return false;
    if (!AtomicFile::WriteWhole((fs::path(folder) / name).string(), bytes, error)) return false;
    SyncToPage();
    return true;
}

std::optional<std::string> ReadStorageFile(std::string_view name, std::string& error) {
    error.clear();
    if (!IsStorageFileName(name)) {
        error = "storage: '" + std::string(name) + "' is no file name the storage folder takes";
        return std::nullopt;
    }
    const std::string folder = StorageFolder(error);
    if (folder.empty()) return std::nullopt;
    const fs::path path = fs::path(folder) / name;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing file leaves `error` empty, which is how callers tell it from a failed read.
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    if (status.type() != fs::file_type::regular) {
        error = "storage: " + path.string() + " cannot be read: " + (ec ? ec.message() : "it is not a file");
        return std::nullopt;
    }
    // Cleared so that a code left by an earlier call is not reported as the reason below.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = "storage: " + path.string() + " cannot be read: " +
                (errno ? std::string(std::strerror(errno)) : std::string("the read failed"));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
