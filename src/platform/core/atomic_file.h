#pragma once
// AtomicFile: writes a file so that it is either complete under its name or not there at all.
//
// The bytes go to a temporary file beside the target (same folder, so the final rename stays
// on one file system); Commit flushes them, syncs them to the disk, closes the temporary and
// renames it over the target. Any failure on the way (open, write, flush, sync, close,
// rename) gives one error line naming the target and the system's reason, and the temporary
// is removed. A target that is not a regular file (a device such as /dev/null or /dev/full,
// a pipe) is written in place, since renaming over it would replace the device itself; its
// write errors are reported all the same. Destroying an uncommitted file discards it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts writing `path`; false with error() set when its temporary cannot be made.
    bool Open(const std::string& path);
    // Appends bytes (buffered); false once anything has failed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Completes the file under its name; false with error() set, the temporary removed.
    bool Commit();
    // Drops what was written; the target is left as it was.
    void Discard();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return !error_.empty(); }
    // "<path>: cannot be written: <reason>", or empty.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // Opens, writes and commits `bytes` in one go; on failure the reason is in `error`.
    static bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error);

private:
    bool Fail(const char* what, int err);
    bool FlushBuffer();

    std::string path_;    ///< the target
    std::string target_;  ///< the file renamed over: the target, or what its link names
    std::string temp_;    ///< the temporary beside it; empty when writing in place
    int fd_ = -1;
    std::vector<char> buffer_;
    std::string error_;
};

}  // namespace platform
