#pragma once

// The recorded text of the sources, as the text search and the text count
// read it: a text source recorded one receipt line every 12 seconds through
// each recording hour (08:00 to 12:00 on yesterday and today); every other
// source recorded no text. Like the live content it is a pure function of
// the source and the moment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "server/server_config.h"

namespace ostrel::server {

inline constexpr int kRecordedLineSeconds = 12;

struct RecordedLine {
    DateTimeCodes at;
    std::string text;
};

// The source's recorded lines from `from` to `to` (both included), oldest
// first; `today` is the DateCode the recordings are counted back from.
std::vector<RecordedLine> recordedTextLines(const SourceConfig& source, std::int32_t today,
                                            DateTimeCodes from, DateTimeCodes to);

// Whether a recorded line matches a search definition: it contains the
// definition, compared case-sensitively only when asked (ASCII letters fold
// otherwise). An empty definition matches every line.
bool textMatches(std::string_view line, std::string_view definition, bool caseSensitive);

}  // namespace ostrel::server
