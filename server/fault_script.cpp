/*
 * Turns the text of a fault script into a FaultScript, combines two scripts, and damages JPEG data
 * in two ways. The parser cuts the text into items, splits each into name, argument and
 * occurrence, and tries the plain faults first and the table of corruptions after them. The first
 * bad item ends the parse with an error and no script, so a caller never gets half of one. Some
 * fields are optional because 0 is a real setting there, while in the plain counts 0 means the
 * fault is off; parsing and merging both depend on that difference.
 */
#include "server/fault_script.h"

#include <algorithm>
#include <charconv>

#include "server/ini_file.h"

namespace ostrel::server {

namespace {

// Accepts digits only, and the whole text must be used up: "12" gives 12, while "", "-1", " 7",
// "12a" and a number too large for size_t give nothing.
std::optional<std::size_t> toCount(const std::string& text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Codes stay text because their leading zeros count: "0004" passes, "4" does not.
bool isMessageCode(const std::string& text) {
    if (text.size() != 4) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

struct CorruptionName {
    const char* name;
    FrameCorruption kind;
};

// The parser looks these names up after its own chain of plain faults, and they alone may carry
// "@n". A further entry is accepted by the parser without a new branch.
constexpr CorruptionName kCorruptions[] = {
    {"bad-version", FrameCorruption::BadVersion},
    {"bad-check", FrameCorruption::BadCheck},
    {"duplicate-field", FrameCorruption::DuplicateField},
    {"negative-length", FrameCorruption::NegativeLength},
    {"huge-length", FrameCorruption::HugeLength},
    {"corrupt-jpeg", FrameCorruption::CorruptJpeg},
};

}  // namespace

ByteString scrambledJpeg(ByteView jpeg) {
    // Keeps the first half, but at least 64 bytes, or the whole input if it is shorter than that:
    // 1000 bytes leave 500, 100 leave 64 and 40 leave 40.
    ByteString out(jpeg.substr(
        0, std::max<std::size_t>(jpeg.size() / 2, std::min<std::size_t>(jpeg.size(), 64))));
    // Starting at 2 spares the two bytes of the start-of-image marker.
    for (std::size_t i = 2; i < out.size() && i < 64; ++i) out[i] = 0;
    return out;
}

ByteString hugeJpegHeader(ByteView jpeg) {
    ByteString out(jpeg);
    // The frame header (SOF0..SOF2): marker, length, precision, height, width.
    for (std::size_t i = 2; i + 9 <= out.size(); ++i) {
        // A plain char may be signed, and then 0xFF would compare as -1 without the casts.
        const auto b = static_cast<std::uint8_t>(out[i + 1]);
        if (static_cast<std::uint8_t>(out[i]) != 0xFF || b < 0xC0 || b > 0xC2) continue;
        constexpr std::uint16_t kClaimed = 20000;
        // Height sits at offset 5 and width at offset 7, each with its high byte first: 20000 is
        // 0x4E20, written as 0x4E and 0x20.
        for (std::size_t at : {i + 5, i + 7}) {
            out[at] = static_cast<char>(kClaimed >> 8);
            out[at + 1] = static_cast<char>(kClaimed & 0xFF);
        }
        break;
    }
    return out;
}

// Switches add up and cannot be turned off by the other script, sets are united, and a single
// value of the other script replaces the one here. A split of 7 merged with one of 3 becomes 3,
// and stays 7 if the other has none. A new field of FaultScript needs its own line here.
void FaultScript::merge(const FaultScript& other) {
    noAnswerTo.insert(other.noAnswerTo.begin(), other.noAnswerTo.end());
    emptySessionId = emptySessionId || other.emptySessionId;
    rejectLogin = rejectLogin || other.rejectLogin;
    // This tests whether a length is present, not its value, so a length of 0 in the other script
    // still takes over.
    if (other.statusFieldLength) statusFieldLength = other.statusFieldLength;
    if (other.splitMaxBytes) splitMaxBytes = other.splitMaxBytes;
    if (other.packCount) packCount = other.packCount;
    corruptions.insert(corruptions.end(), other.corruptions.begin(), other.corruptions.end());
    repeatFrameId = repeatFrameId || other.repeatFrameId;
    unknownCodes = unknownCodes || other.unknownCodes;
    if (other.closeAfter) closeAfter = other.closeAfter;
    if (other.silenceAfter) silenceAfter = other.silenceAfter;
    if (other.countFields) countFields = other.countFields;
    if (other.missingCount) missingCount = other.missingCount;
    if (other.progressValue) progressValue = other.progressValue;
    if (other.badTrackEntry) badTrackEntry = other.badTrackEntry;
    if (other.emptyTrackEntry) emptyTrackEntry = other.emptyTrackEntry;
    if (other.shortEngineEntry) shortEngineEntry = other.shortEngineEntry;
    if (other.trackCount) trackCount = other.trackCount;
    if (other.surplusTracks) surplusTracks = other.surplusTracks;
    streamListAfter.insert(other.streamListAfter.begin(), other.streamListAfter.end());
    shortSearchAnswer = shortSearchAnswer || other.shortSearchAnswer;
    unansweredCancel = unansweredCancel || other.unansweredCancel;
    shortGraphCount = shortGraphCount || other.shortGraphCount;
    if (other.graphSeriesLength) graphSeriesLength = other.graphSeriesLength;
    if (other.exportDataType) exportDataType = other.exportDataType;
    if (other.exportFirstId) exportFirstId = other.exportFirstId;
    hugeJpegHeader = hugeJpegHeader || other.hugeJpegHeader;
}

FaultScriptParse parseFaultScript(const std::string& text) {
    FaultScript script;
    std::size_t start = 0;
    // A text ending in ';' leaves start equal to the size, where substr is still valid and gives
    // an empty item. After the last item start is one past the size, which ends the loop. An empty
    // text gives an empty script.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;

        std::string name = item;
        std::string argument;
        std::optional<std::size_t> occurrence;
        // The occurrence has to come off before the colon is looked for, or it would end up in the
        // argument. "bad-check:0004@2" leaves 2, then "0004", then "bad-check".
        if (const std::size_t at = name.find('@'); at != std::string::npos) {
            occurrence = toCount(name.substr(at + 1));
            // A 0 is refused because a stored 0 stands for every message of the code.
            if (!occurrence || *occurrence == 0)
                return {std::nullopt, "bad occurrence in '" + item + "'"};
            name = name.substr(0, at);
        }
        if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
            argument = name.substr(colon + 1);
            name = name.substr(0, colon);
        }
        auto fail = [&](const std::string& why) {
            return FaultScriptParse{std::nullopt, "'" + item + "': " + why};
        };
        // A missing argument is an empty text, so it fails here like a malformed number.
        auto needCount = [&]() { return toCount(argument); };

        bool known = true;
        if (name == "no-answer") {
            if (!isMessageCode(argument)) return fail("needs a four-digit message code");
            // Repeated items add codes to the set, whereas a repeated single value keeps the last
            // one: "split:7;split:3" leaves 3.
            script.noAnswerTo.insert(argument);
        } else if (name == "empty-session-id") {
            script.emptySessionId = true;
        } else if (name == "reject-login") {
            script.rejectLogin = true;
        } else if (name == "status-length") {
            const auto n = needCount();
            if (!n || *n > 16) return fail("needs a length of 0 to 16");
            // The optional itself is stored, so that 0, an empty field, stays distinct from no
            // fault at all.
            script.statusFieldLength = n;
        } else if (name == "split") {
            const auto n = needCount();
            if (!n || *n == 0) return fail("needs a largest piece of 1 byte or more");
            script.splitMaxBytes = *n;
        } else if (name == "pack") {
            const auto n = needCount();
            // A count of 1 would be the normal one message per write.
            if (!n || *n < 2) return fail("needs a count of 2 or more");
            script.packCount = *n;
        } else if (name == "repeat-frame-id") {
            script.repeatFrameId = true;
        } else if (name == "unknown-codes") {
            script.unknownCodes = true;
        } else if (name == "close-after") {
            const auto n = needCount();
            if (!n || *n == 0) return fail("needs a message count of 1 or more");
            script.closeAfter = *n;
        } else if (name == "silence") {
            // A bare "silence" means 0, silent from the start. The explicit optional gives both
            // branches the same type.
            const auto n = argument.empty() ? std::optional<std::size_t>(0) : needCount();
            if (!n) return fail("needs a message count");
            script.silenceAfter = n;
        } else if (name == "count-fields") {
            const auto n = needCount();
            if (!n || *n > 1000) return fail("needs a count of 0 to 1000");
            script.countFields = n;
        } else if (name == "missing-count") {
            const auto n = needCount();
            if (!n || *n == 0 || *n > 1000) return fail("needs a count position of 1 to 1000");
            script.missingCount = n;
        } else if (name == "progress-value") {
            const auto n = needCount();
            if (!n || *n > 255) return fail("needs a value of 0 to 255");
            // The range check has to precede this cast, which would turn 300 into 44.
            script.progressValue = static_cast<std::uint8_t>(*n);
        } else if (name == "bad-track-entry" || name == "empty-track-entry" ||
                   name == "short-engine-entry") {
            // The three faults share one range, and the nested choice below yields the field
            // itself, so a single assignment serves them all.
            const auto n = needCount();
            if (!n || *n == 0 || *n > 100) return fail("needs an entry position of 1 to 100");
            (name == "bad-track-entry"     ? script.badTrackEntry
             : name == "empty-track-entry" ? script.emptyTrackEntry
                                           : script.shortEngineEntry) = n;
        } else if (name == "track-count") {
            const auto n = needCount();
            if (!n || *n > 100) return fail("needs a count of 0 to 100");
            script.trackCount = n;
        } else if (name == "surplus-tracks") {
            const auto n = needCount();
            if (!n || *n == 0 || *n > 100) return fail("needs a count of 1 to 100");
            script.surplusTracks = *n;
        } else if (name == "short-search-answer") {
            script.shortSearchAnswer = true;
        } else if (name == "unanswered-cancel") {
            script.unansweredCancel = true;
        } else if (name == "short-graph-count") {
            script.shortGraphCount = true;
        } else if (name == "graph-series-length") {
            const auto n = needCount();
            if (!n || *n > 4096) return fail("needs a length of 0 to 4096");
            script.graphSeriesLength = n;
        } else if (name == "export-data-type") {
            const auto n = needCount();
            if (!n || *n > 255) return fail("needs a data type of 0 to 255");
            script.exportDataType = static_cast<std::uint8_t>(*n);
        } else if (name == "export-first-id") {
            // Frame ids may be negative, so toCount will not do. The number is read as a signed
            // 32-bit value, with the same demand that the whole argument is used up.
            std::int32_t id = 0;
            const char* end = argument.data() + argument.size();
            const auto result = std::from_chars(argument.data(), end, id);
            if (argument.empty() || result.ec != std::errc() || result.ptr != end)
                return fail("needs a frame id");
            script.exportFirstId = id;
        } else if (name == "huge-jpeg-header") {
            script.hugeJpegHeader = true;
        } else if (name == "stream-list-after") {
            if (!isMessageCode(argument)) return fail("needs a four-digit message code");
            script.streamListAfter.insert(argument);
        } else {
            known = false;
        }
        if (known) {
            // "split:7@2" fails here. The value is already in the script by then, but the script
            // is dropped with the error.
            if (occurrence) return fail("takes no @n");
            continue;
        }
        bool matched = false;
        for (const CorruptionName& corruption : kCorruptions) {
            if (name != corruption.name) continue;
            matched = true;
            std::string code = argument;
            // Only this corruption has a default code: "corrupt-jpeg@3" becomes a rule for the
            // third "0004", while "bad-check" without a code is refused.
            if (corruption.kind == FrameCorruption::CorruptJpeg && code.empty()) code = "0004";
            if (!isMessageCode(code)) return fail("needs a four-digit message code");
            // Rules are appended, so one script can damage several codes, or several messages of
            // one code. Without "@n" the occurrence is 0.
            script.corruptions.push_back({corruption.kind, code, occurrence.value_or(0)});
        }
        if (!matched) return fail("unknown fault");
    }
    // Success shows in the script being present; the error text is then empty.
    return {script, {}};
}

}  // namespace ostrel::server
