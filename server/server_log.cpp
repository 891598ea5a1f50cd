/*
 * Converts level names to LogLevel values and back, and passes each enabled line either to the
 * caller's sink or, when there is none, to standard error under a local time stamp; one mutex
 * covers both ways out.
 */
#include "server/server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ostrel::server {

std::optional<LogLevel> parseLogLevel(const std::string& text) {
    if (text == "error") return LogLevel::Error;
    if (text == "warning") return LogLevel::Warning;
    if (text == "info") return LogLevel::Info;
    if (text == "debug") return LogLevel::Debug;
    return std::nullopt;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Info:
            return "info";
        case LogLevel::Debug:
            return "debug";
    }
    return "?";
}

ServerLog::ServerLog(LogLevel level, LogSink sink) : level_(level), sink_(std::move(sink)) {}

void ServerLog::write(LogLevel level, const std::string& text) {
    if (!enabled(level)) return;
    // Taken after the level check, so a suppressed line costs no lock. The sink runs with the
    // mutex held: its calls never overlap, and it must not write an enabled line to this same log,
    // because the mutex is not recursive.
    std::lock_guard lock(mutex_);
    if (sink_) {
        sink_(level, text);
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    localtime_r(&seconds, &parts);
    std::fprintf(stderr, "%02d:%02d:%02d.%03d %-7s %s\n", parts.tm_hour, parts.tm_min, parts.tm_sec,
                 static_cast<int>(ms), logLevelName(level), text.c_str());
}

}  // namespace ostrel::server
