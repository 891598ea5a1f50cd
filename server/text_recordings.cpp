#include "server/text_recordings.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "server/demo_archive.h"
#include "server/receipt_lines.h"

namespace ostrel::server {

namespace {

std::int32_t timeCodeOf(int seconds) {
    return seconds / 3600 * 10000000 + seconds / 60 % 60 * 100000 + seconds % 60 * 1000;
}

bool notAfter(DateTimeCodes a, DateTimeCodes b) {
    return std::tie(a.dateCode, a.timeCode) <= std::tie(b.dateCode, b.timeCode);
}

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::vector<RecordedLine> recordedTextLines(const SourceConfig& source, std::int32_t today,
                                            DateTimeCodes from, DateTimeCodes to) {
    std::vector<RecordedLine> lines;
    if (source.kind != SourceKind::Text) return lines;
    const int first = kRecordingFirstHour * 3600;
    const int end = first + kRecordingHours * 3600;
    for (const std::int32_t day : {dayBefore(today), today}) {
        for (int second = first; second < end; second += kRecordedLineSeconds) {
            const DateTimeCodes at{day, timeCodeOf(second)};
            if (!notAfter(from, at) || !notAfter(at, to)) continue;
            // Numbered through the days, so every recorded moment has its own line.
            const std::int64_t n = static_cast<std::int64_t>(day) * (86400 / kRecordedLineSeconds) +
                                   second / kRecordedLineSeconds;
            // The till prints its own number, as in the live feed, so what a
            // text search or count finds in the recordings is what the live
            // tile showed.
            lines.push_back({at, receiptLine(source.till, n)});
        }
    }
    return lines;
}

bool textMatches(std::string_view line, std::string_view definition, bool caseSensitive) {
    if (caseSensitive) return line.find(definition) != std::string_view::npos;
    const auto it = std::search(line.begin(), line.end(), definition.begin(), definition.end(),
                                [](char a, char b) { return folded(a) == folded(b); });
    return it != line.end() || definition.empty();
}

}  // namespace ostrel::server
