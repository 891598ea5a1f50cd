#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/byte_string.h"

namespace ostrel {

// The error number every settings-store failure is logged with.
inline constexpr std::int32_t kSettingsErrorNumber = 321;

// The fixed description of an error number, as part of a log line.
std::string ErrorDescription(std::int32_t number);

// The Estonian long date of a day number, "05. märts 2024"; the empty text
// for a value that is no date (not finite, or outside years 100..9999).
std::u16string FormatLongDateEt(double date);

// One line of the error log, in the active code page, ended by CR LF:
// "<" computer ">" TAB procedure " , " long date " kell " HH:MM:SS TAB
// "(" description " - " message ") " CR LF.
ByteString FormatErrorLogLine(ByteView computerName, ByteView procName, double date, double seconds,
                              std::string_view description, ByteView message);

// One remembered error of the in-memory ring.
struct ErrorRecord {
    std::int32_t number = 0;
    ByteString message;
    ByteString procName;
    ByteString extra;
    std::int16_t flag = 0;
    double date = 0;  // day number with the time as fraction
};

// The append-only error log "Ostrel2.err" in the data folder, and a ring of
// the last 257 errors. A failure to write the log is ignored: the caller
// goes on.
class ErrorLog {
public:
    static constexpr std::size_t kRingSize = 257;

    // `defaultPath` empty: <data folder>/Ostrel2.err, found at each call.
    explicit ErrorLog(std::filesystem::path defaultPath = {});

    // Remembers the error and appends one line to `logPath`, or to the
    // default path when that is empty.
    void LogError(std::int32_t number, ByteView message, ByteView procName,
                  const std::filesystem::path& logPath = {});

    std::filesystem::path defaultPath() const;
    const ErrorRecord& ringSlot(std::size_t slot) const { return ring_[slot % kRingSize]; }
    std::size_t ringIndex() const { return ringIndex_; }
    const ByteString& lastErrorText() const { return lastErrorText_; }

private:
    std::filesystem::path defaultPath_;
    std::array<ErrorRecord, kRingSize> ring_{};
    std::size_t ringIndex_ = 0;
    ByteString lastErrorText_;
};

// The client's one error log.
ErrorLog& errorLog();

}  // namespace ostrel
