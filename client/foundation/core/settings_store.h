#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/byte_string.h"
#include "client/foundation/core/file_replacer.h"

namespace ostrel {

class ErrorLog;

// The client's settings: text values by name in a file of our own.
//
// File format: one "Name=Value" line per setting, in the code page's bytes;
// "\\", "\n", "\r" and "\0" escape a backslash, line feed, carriage return
// and NUL, and "\=" an "=" inside a name. Names match without regard to
// ASCII case. Lines that are blank, start with "#" or ";", or hold no "="
// are kept as they are and otherwise ignored. When a name occurs twice, the
// last line wins.
//
// An absent value and an empty one stay distinct. Every write reads the file
// afresh, writes the whole of it to a temporary file beside it and renames
// that over the old file, so a crash leaves either the old or the new file.
// A failure to read (other than a missing file) or to write appends one line
// to the error log with the number 321 and returns as if the value were
// absent, or false.
class SettingsStore {
public:
    // `log` null: the client's error log.
    explicit SettingsStore(std::filesystem::path file, ErrorLog* log = nullptr);

    const std::filesystem::path& file() const { return file_; }

    std::optional<ByteString> value(std::string_view name) const;
    ByteString value(std::string_view name, ByteView defaultValue) const;
    bool setValue(std::string_view name, ByteView value);
    bool removeValue(std::string_view name);

private:
    std::optional<ByteString> readFile(std::string_view nameForLog) const;
    bool writeFile(const ByteString& contents, std::string_view name, ByteView value);
    bool update(std::string_view name, const std::optional<ByteString>& value);
    ErrorLog& log() const;

    std::filesystem::path file_;
    ErrorLog* log_;
};

// $OSTREL2_CONFIG when set and not empty, else
// $XDG_CONFIG_HOME/Qelmo/Ostrel2.conf, else ~/.config/Qelmo/Ostrel2.conf.
std::filesystem::path defaultSettingsFile();

// How old a temporary file beside the settings file must be before a sweep
// removes it. Writing the settings takes a moment; the age spares a write in
// progress by whoever does not hold the folder's lock (a client of an earlier
// version, a profile file given by path into that folder).
inline constexpr std::chrono::minutes kSettingsLeftoverAge{10};

// The sweep of the settings file's folder at start-up, under the lock rule of
// LeftoverSweep: every client holds the lock file `Ostrel2.lock` in that
// folder while it runs (the folder is made when missing, so the lock is there
// before the first write), and one that finds no other holder removes the
// temporary files there at least kSettingsLeftoverAge old. Clients with
// different data folders may share the settings folder, and a settings
// folder may be a data folder too: the lock file has the same name in both,
// so any client that writes into the folder holds the one lock.
LeftoverSweep SweepSettingsFolder(const std::filesystem::path& settingsFile);

// The stored value, or `defaultValue` when it is absent or cannot be read.
ByteString GetAppSetting(std::string_view name, ByteView defaultValue);
// Writes the value; a failure is logged, never reported.
void PutAppSetting(std::string_view name, ByteView value);

// Sets the active code page from the "CodePage" setting ("1250", "1251",
// "1252", "1257", also as "cp1251" or "windows-1251"); Windows-1252 when the
// value is absent or unknown.
void ApplyCodePageSetting();

}  // namespace ostrel
