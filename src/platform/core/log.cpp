/*
 * Hands each line to every live LogCapture and then, unless one of them silences it, to stderr if
 * its level is high enough. Captures enter a shared list when constructed and leave it when
 * destroyed, so their lifetime decides what they collect.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <iostream>

namespace platform {

namespace {

// Built on first use, so a line logged while other globals are being initialised still finds the
// list.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

LogLevel& StderrLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::SetStderrLevel(LogLevel minimum) { StderrLevel() = minimum; }

void Log::Write(LogLevel level, std::string message) {
    LogEntry entry{level, std::move(message)};
    bool silenced = false;
    // The loop goes on after a silencing capture, since later ones need the line too. One
    // silencing capture is enough to keep it off stderr, even inside an outer capture that lets
    // lines through.
    for (LogCapture* capture : Captures()) {
        capture->entries_.push_back(entry);
        silenced = silenced || capture->silence_;
    }
    if (!silenced && level >= StderrLevel()) {
        std::cerr << '[' << LevelName(level) << "] " << entry.message << '\n';
    }
}

LogCapture::LogCapture(bool silence) : silence_(silence) { Captures().push_back(this); }

LogCapture::~LogCapture() {
    // Removal goes by address, not from the back, so captures may end in any order.
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace platform
