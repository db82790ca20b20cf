#pragma once
// Logging for the engine layer and the game.
//
// Lines go to stderr as "[info] ...", "[warning] ...", "[error] ...". A component's log lines
// are part of what it does, so tests install a LogCapture and read them back.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    template <typename... Parts>
    static void Info(const Parts&... parts) {
        Write(LogLevel::Info, Join(parts...));
    }
    template <typename... Parts>
    static void Warning(const Parts&... parts) {
        Write(LogLevel::Warning, Join(parts...));
    }
    template <typename... Parts>
    static void Error(const Parts&... parts) {
        Write(LogLevel::Error, Join(parts...));
    }

    static void Write(LogLevel level, std::string message);

    // Lines below this level are not written to stderr (captures still see every line).
    static void SetStderrLevel(LogLevel minimum);

    static const char* LevelName(LogLevel level);

private:
    friend class LogCapture;
    template <typename... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

// Collects every log line written while it is alive (captures nest; the innermost and all
// outer captures see each line). Lines still reach stderr unless `silence` is set.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some line of the given level (any level when omitted) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
    bool silence_;
};

}  // namespace platform
