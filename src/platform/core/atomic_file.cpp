/*
 * Writes a file through a temporary beside the target, so the old content stays in place until the
 * new is complete. Open makes the temporary, Write gathers bytes in a buffer, and Commit flushes,
 * syncs, closes and renames it over the target. A failure stores its reason and discards the
 * temporary, after which Write and Commit refuse until the next Open. Existing targets that are
 * neither regular files nor directories, such as devices, are written in place.
 */
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Writes are gathered into blocks of this size; a telemetry row is ~150 bytes.
constexpr std::size_t kBufferBytes = 64 * 1024;
// Names tried for the temporary before giving up (another run may hold one).
constexpr int kTemporaryAttempts = 16;

std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // The process id separates running processes and the counter separates files within one:
    // data.csv may become data.csv.tmp-812-0.
    return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(int fd, const char* data, std::size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // One call may take only part: 4096 of 10000 bytes leaves 5904 for the next round.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

// The error code comes in as an argument because Discard closes and unlinks, which can change
// errno.
bool AtomicFile::Fail(const char* what, int err) {
    if (error_.empty()) error_ = path_ + ": cannot be written: " + what + ": " + std::strerror(err);
    Discard();
    return false;
}

bool AtomicFile::Open(const std::string& path) {
    Discard();
    path_ = path;
    error_.clear();
    if (path.empty()) {
        error_ = "cannot write a file with an empty name";
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return Fail("open", EISDIR);
        // temp_ stays empty on this path, which tells Commit to skip the sync and the rename.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return Fail("open", errno);
        buffer_.reserve(kBufferBytes);
        return true;
    }
    // A symbolic link keeps pointing where it did: the file it names is the one replaced.
    char resolved[4096];
    const ssize_t len = ::readlink(path.c_str(), resolved, sizeof resolved - 1);
    std::string target = path;
    if (len > 0) {
        resolved[len] = '\0';
        const std::string link(resolved);
        const std::size_t slash = path.rfind('/');
        // A relative link counts from its own directory: out/log naming run1/log gives
        // out/run1/log.
        target = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    for (int attempt = 0; attempt < kTemporaryAttempts && fd_ < 0; ++attempt) {
        temp_ = TemporaryName(target);
        // O_EXCL refuses a name already in use; only that error is worth another name.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int err = errno;
        // Cleared before Fail, or Discard would unlink a file that another run may own.
        temp_.clear();
        return Fail("open", err);
    }
    target_ = target;
    buffer_.reserve(kBufferBytes);
    return true;
}

bool AtomicFile::FlushBuffer() {
    int err = 0;
    if (!buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size(), err)) return Fail("write", err);
    buffer_.clear();
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed()) return false;
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferBytes && !FlushBuffer()) return false;
    // A block this large skips the buffer, which is empty by now, so bytes keep their order.
    if (size >= kBufferBytes) {
        int err = 0;
        return WriteAll(fd_, bytes, size, err) || Fail("write", err);
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0 || failed()) {
        if (error_.empty()) error_ = path_ + ": cannot be written: the file was not open";
        return false;
    }
    if (!FlushBuffer()) return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (!temp_.empty() && ::fsync(fd_) != 0) return Fail("sync", errno);
    const int fd = fd_;
    // Given up before the close, so Discard does not close the same descriptor again if it fails.
    fd_ = -1;
    if (::close(fd) != 0) return Fail("close", errno);
    if (!temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("rename", errno);
    // The temporary no longer exists under this name, so the destructor must find nothing to
    // unlink.
    temp_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
}

bool AtomicFile::WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    AtomicFile file;
    const bool ok = file.Open(path) && file.Write(bytes) && file.Commit();
    if (!ok) error = file.error();
    return ok;
}

}  // namespace platform
