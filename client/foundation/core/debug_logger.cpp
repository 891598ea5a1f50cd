/*
 * Writes time-stamped log lines to a file that is renamed away when it reaches its size limit. An
 * entry that passes the level test goes straight to writeOut or waits in a memory batch, which
 * flush hands to writeOut in one piece. That method opens the file when needed, has it rotated
 * first and keeps the running size.
 */
#include "client/foundation/core/debug_logger.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "client/foundation/core/data_folder.h"

namespace ostrel {

namespace {

constexpr std::size_t kDelayBatchBytes = 64 * 1024;

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    // Rounding down to whole seconds leaves a remainder of 0 to 999 milliseconds, which fits the
    // three digits of the format.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    return buffer;
}

}  // namespace

DebugLogger::DebugLogger() = default;

// Entries still held back by the delay flag would be lost without this.
DebugLogger::~DebugLogger() { flush(); }

std::filesystem::path DebugLogger::defaultLogPath() { return dataFilePath("Ostrel2.log"); }

void DebugLogger::SetLevel(std::uint8_t level) { level_ = level; }

// Flushing comes first so that waiting entries go to the old file. Closing it makes the next write
// open the new path and measure its size.
void DebugLogger::SetLogPath(const std::filesystem::path& path) {
    flush();
    file_.close();
    if (path.empty())
        path_ = defaultLogPath();
    else if (path.is_relative())
        path_ = dataFolder() / path;
    else
        path_ = path;
}

void DebugLogger::SetLogSize(std::int32_t sizeMb) {
    sizeMb_ = sizeMb >= 1 ? sizeMb : kDefaultSizeMb;
}

void DebugLogger::SetDelay(bool delay) {
    // Waiting entries are written before direct writing starts, which keeps the lines in order.
    if (!delay) flush();
    delay_ = delay;
}

void DebugLogger::WriteEntry(std::uint8_t level, ByteView text) {
    // With level 6 configured, an entry of level 5 is dropped and one of level 6 is kept.
    if (level < level_) return;
    ByteString line = timestamp();
    line += '\t';
    line += std::to_string(level);
    line += '\t';
    line += text;
    line += '\n';
    if (delay_) {
        pending_ += line;
        // Tested after the append, so a batch can exceed 64 KiB by part of its last line.
        if (pending_.size() >= kDelayBatchBytes) flush();
        return;
    }
    writeOut(line);
}

void DebugLogger::flush() {
    if (pending_.empty()) return;
    ByteString batch;
    // The batch is taken out before writing, so it is dropped if the write fails and memory does
    // not grow while the file is unavailable.
    batch.swap(pending_);
    writeOut(batch);
}

void DebugLogger::rotateIfNeeded(std::uintmax_t incoming) {
    const std::uintmax_t limit = static_cast<std::uintmax_t>(sizeMb_) * 1024 * 1024;
    // An empty file is never rotated, so a batch larger than the whole limit is still written.
    // With 10 MB the limit is 10485760 bytes: reaching it exactly is allowed, one byte more
    // rotates.
    if (fileSize_ == 0 || fileSize_ + incoming <= limit) return;
    file_.close();
    std::error_code error;
    std::filesystem::path old = path_;
    old += ".old";
    std::filesystem::rename(path_, old, error);
    fileSize_ = 0;
}

void DebugLogger::writeOut(ByteView bytes) {
    if (path_.empty()) path_ = defaultLogPath();
    // The size is read before opening so that a log left by an earlier run counts towards the
    // limit; a missing file counts as 0.
    if (!file_.is_open()) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        fileSize_ = error ? 0 : size;
    }
    rotateIfNeeded(bytes.size());
    // The file is closed here on the first write and also right after a rotation, so both cases
    // share this open.
    if (!file_.is_open()) {
        file_.open(path_, std::ios::binary | std::ios::app);
        if (!file_) {
            file_.close();
            file_.clear();
            return;
        }
    }
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing the stream makes a failed write show up in the test below, before the size is
    // counted.
    file_.flush();
    if (!file_) {
        // A failed write (disk full, file gone) is retried on a fresh open.
        file_.close();
        file_.clear();
        return;
    }
    fileSize_ += bytes.size();
}

}  // namespace ostrel
