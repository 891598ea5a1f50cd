#pragma once

// A small generated archive for the archive browser: recordings of every
// source (four one-hour files on each of the last two days) and two archive
// folders of older files, one per earlier month. Files can be archived
// (moved into the newest folder) and deleted while the server runs.
//
// File names are 8.3-style, "SSSMDDHH.AVI": the source number in three
// base-36 digits, the month in one hex digit, day and hour. They fit the
// browser's 12-character column and are unique across the archive (a
// player's file track finds its file by the name); the last file of each
// source's today carries a longer name, so the browser's cut shows.
//
// A file function names its file as the browser sends it:
// "SRC\<source name>\<file>" for a source's recordings, "ARC\<folder>\<file>"
// for an archive folder. A bare file name is looked up anywhere.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "server/server_config.h"

namespace ostrel::server {

struct ServerCore;

// Every source records from 08:00 for four hours on yesterday and today.
inline constexpr int kRecordingFirstHour = 8;
inline constexpr int kRecordingHours = 4;

struct ArchiveFile {
    std::string name;
    std::int32_t size = 0;  // bytes
    DateTimeCodes start;
    DateTimeCodes end;
    std::int16_t source = 0;
    std::string folder;  // empty: still with its source's recordings
};

// Results of a file function, as field 4 of its answer carries them.
enum class FileFunctionResult : std::uint8_t {
    Done = 0,
    NotFound = 1,
    AlreadyArchived = 2,
    UnknownFunction = 3,
    NotAllowed = 4,
};

struct FileFunctionOutcome {
    FileFunctionResult result = FileFunctionResult::Done;
    std::string message;
};

inline constexpr std::uint8_t kArchiveFunction = 0;
inline constexpr std::uint8_t kDeleteFunction = 1;

class DemoArchive {
public:
    // The archive of `sources` as of the day `today` (a DateCode).
    DemoArchive(const std::vector<SourceConfig>& sources, std::int32_t today);

    // The name of a source's one-hour file of that day and hour.
    static std::string ShortFileName(std::int16_t source, std::int32_t date, int hour);

    std::vector<std::string> folders() const;
    // The recordings of one source that are not archived yet.
    std::vector<ArchiveFile> sourceFiles(std::int16_t source) const;
    std::vector<ArchiveFile> folderFiles(const std::string& folder) const;
    // 0 archives the file, 1 deletes it. `path` is "SRC\<source name>\<file>",
    // "ARC\<folder>\<file>" or a bare file name. `rights` is the user's
    // rights word: archiving needs the archive right (1), deleting the
    // clean-up right (2).
    FileFunctionOutcome apply(const std::string& path, std::uint8_t function, std::int32_t rights);
    // The file of that bare name, wherever it is kept (names are unique).
    std::optional<ArchiveFile> fileNamed(const std::string& name) const;

private:
    // The file the path names, or files_.end().
    std::vector<ArchiveFile>::iterator find(const std::string& path);

    std::vector<std::pair<std::int16_t, std::string>> sourceNames_;
    mutable std::mutex mutex_;
    std::vector<std::string> folders_;
    std::vector<ArchiveFile> files_;
};

// The archive of a running server, made at its first use from the server's
// sources and today's date.
DemoArchive& demoArchiveOf(ServerCore& core);

// DateCode of today, local time.
std::int32_t todayDateCode();
// The day before, through the calendar.
std::int32_t dayBefore(std::int32_t dateCode);

}  // namespace ostrel::server
