#pragma once
// The storage folder: what the game keeps between runs (saved progress, the player's choices).
//
// On the desktop (and in node) it is the user's data folder: $KAVO_DATA_DIR when set, else
// $XDG_DATA_HOME/kavodrive, else $HOME/.local/share/kavodrive. In a browser's page it is the
// page's IndexedDB, which the page mounts at "/kavo-data" and loads before the game starts (the
// game reads nothing until then); each file written there is synced back to IndexedDB at once.
//
// Files are named plainly, one folder deep: letters, digits, '-', '_' and '.', not starting
// with '.', at most 64 characters. Writes are atomic (AtomicFile): a file is either the old
// one or the new one, never half written.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder, made when missing; empty with `error` set when there is none to be had.
std::string StorageFolder(std::string& error);

// Whether `name` is a file name the folder takes.
bool IsStorageFileName(std::string_view name);

// Writes `bytes` as the folder's file `name` and, in a browser, syncs it to IndexedDB; false
// with `error` naming the file and the reason (a bad name, no folder, a failed write).
bool WriteStorageFile(std::string_view name, std::string_view bytes, std::string& error);

// The bytes of the folder's file `name`; nullopt when there is no such file (`error` empty)
// or it cannot be read (`error` names it and the reason).
std::optional<std::string> ReadStorageFile(std::string_view name, std::string& error);

}  // namespace platform
