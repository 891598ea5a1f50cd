/*
 * Turns an error into one text line, appends it to a log file and keeps the same error in memory.
 * LogError reads the clock once, so the ring record and the written line carry the same moment. It
 * fills the ring and the last error text before it opens the file, so a failed open costs only the
 * line. The formatting functions keep no state and get the date and seconds as arguments.
 */
#include "client/foundation/core/error_log.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "base/date_time_lib.h"
#include "client/foundation/core/code_page.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/host_name.h"

namespace ostrel {

namespace {

constexpr std::u16string_view kEstonianMonths[12] = {
    u"jaanuar", u"veebruar", u"märts",     u"aprill",   u"mai",      u"juuni",
    u"juuli",   u"august",   u"september", u"oktoober", u"november", u"detsember",
};

std::string pad2(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

// Widens byte by byte, which is right only for ASCII; here it gets nothing but formatted numbers.
std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

std::string ErrorDescription(std::int32_t number) {
    if (number == kSettingsErrorNumber) return "Invalid file format";
    return "Error " + std::to_string(number);
}

std::u16string FormatLongDateEt(double date) {
    if (!std::isfinite(date)) return std::u16string();
    const double day = std::floor(date);
    // Tested before the cast and the month lookup, so DayNumberToCivil gets only day numbers
    // within the supported years.
    if (day < -657434 || day > 2958465) return std::u16string();
    const auto civil = DateTimeLib::DayNumberToCivil(static_cast<std::int64_t>(day));
    char year[16];
    std::snprintf(year, sizeof year, "%04d", civil.year);
    return ascii(pad2(civil.day)) + u". " + std::u16string(kEstonianMonths[civil.month - 1]) +
           u" " + ascii(year);
}

ByteString FormatErrorLogLine(ByteView computerName, ByteView procName, double date, double seconds,
                              std::string_view description, ByteView message) {
    long long s = std::isfinite(seconds) ? static_cast<long long>(std::floor(seconds)) : 0;
    // A time outside one day is logged as midnight, not wrapped into another hour.
    if (s < 0 || s >= 86400) s = 0;
    ByteString line;
    line += '<';
    line += computerName;
    line += ">\t";
    line += procName;
    line += " , ";
    line += textToBytes(FormatLongDateEt(date));
    line += " kell ";
    // For example, s = 3725 gives 1, 62 % 60 = 2 and 5, so "01:02:05".
    line += pad2(s / 3600) + ":" + pad2(s / 60 % 60) + ":" + pad2(s % 60);
    line += "\t(";
    line += description;
    line += " - ";
    line += message;
    line += ") \r\n";
    return line;
}

ErrorLog::ErrorLog(std::filesystem::path defaultPath) : defaultPath_(std::move(defaultPath)) {}

std::filesystem::path ErrorLog::defaultPath() const {
    return defaultPath_.empty() ? dataFilePath("Ostrel2.err") : defaultPath_;
}

void ErrorLog::LogError(std::int32_t number, ByteView message, ByteView procName,
                        const std::filesystem::path& logPath) {
    double date = 0;
    double seconds = 0;
    DateTimeLib::GetNowParts(date, seconds);

    // Moves on before storing, so ringIndex_ names the newest record. The first error goes to slot
    // 1; slot 0 is first filled by the 257th, as (256 + 1) % 257 = 0.
    ringIndex_ = (ringIndex_ + 1) % kRingSize;
    ring_[ringIndex_] = ErrorRecord{number,
                                    ByteString(message),
                                    ByteString(procName),
                                    ByteString(),
                                    0,
                                    date + seconds / DateTimeLib::kSecondsPerDay};
    const std::string description = ErrorDescription(number);
    lastErrorText_ = description + " - " + ByteString(message);

    const std::filesystem::path path = logPath.empty() ? defaultPath() : logPath;
    // Binary mode keeps the line's own CR LF as it is.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return;
    const ByteString line =
        FormatErrorLogLine(GetComputerNameText(), procName, date, seconds, description, message);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

ErrorLog& errorLog() {
    static ErrorLog log;
    return log;
}

}  // namespace ostrel
