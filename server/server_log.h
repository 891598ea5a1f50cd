#pragma once

// The server's log: one line per event, with a level. Thread-safe. Nothing
// secret ever reaches it: no passwords, no password digests, no login proofs.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace ostrel::server {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

std::optional<LogLevel> parseLogLevel(const std::string& text);
const char* logLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel, const std::string&)>;

class ServerLog {
public:
    // Without a sink, lines go to standard error with a time stamp.
    ServerLog(LogLevel level, LogSink sink);

    bool enabled(LogLevel level) const { return level <= level_; }
    void write(LogLevel level, const std::string& text);

private:
    LogLevel level_;
    LogSink sink_;
    std::mutex mutex_;
};

}  // namespace ostrel::server
