#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/byte_string.h"

namespace ostrel {

// The debug log. Each entry carries a level that says how much it matters:
// 1 connection steps, 3 messages received, 4 and 5 protocol results and
// receiver time-outs, 6 messages sent and receiver set-up, 10 errors and
// session time-outs. An entry is written when its level is at least the
// configured level (default 6), so level 0 keeps everything and 255 keeps
// only entries of level 255.
//
// Lines look like "2026-12-17 04:55:56.123\t6\ttext\n"; the text is written
// as raw bytes. When the file would grow past the size limit (megabytes) it
// is renamed to "<path>.old" (replacing an older one) and a new file starts.
// With the delay flag entries are kept in memory and written in batches
// (every 64 KiB, at flush() and when the logger goes away); without it each
// entry goes to the file at once. A log that cannot be opened drops entries
// silently.
//
// The callers keep passwords and password digests out of the texts; the
// logger does not look at them.
class DebugLogger {
public:
    static constexpr std::uint8_t kDefaultLevel = 6;
    static constexpr std::int32_t kDefaultSizeMb = 10;

    DebugLogger();
    DebugLogger(const DebugLogger&) = delete;
    DebugLogger& operator=(const DebugLogger&) = delete;
    ~DebugLogger();

    void SetLevel(std::uint8_t level);
    // An empty path gives the default; a relative one is taken inside the
    // data folder.
    void SetLogPath(const std::filesystem::path& path);
    // Megabytes; values below 1 give the default.
    void SetLogSize(std::int32_t sizeMb);
    void SetDelay(bool delay);
    void WriteEntry(std::uint8_t level, ByteView text);

    void flush();

    std::uint8_t level() const { return level_; }
    const std::filesystem::path& logPath() const { return path_; }
    std::int32_t logSizeMb() const { return sizeMb_; }
    bool delay() const { return delay_; }

    // <data folder>/Ostrel2.log
    static std::filesystem::path defaultLogPath();

private:
    void writeOut(ByteView bytes);
    void rotateIfNeeded(std::uintmax_t incoming);

    std::uint8_t level_ = kDefaultLevel;
    std::filesystem::path path_;
    std::int32_t sizeMb_ = kDefaultSizeMb;
    bool delay_ = false;
    ByteString pending_;
    std::ofstream file_;
    std::uintmax_t fileSize_ = 0;
};

}  // namespace ostrel
