#pragma once

// Misbehaviour on purpose, for the client's end-to-end tests. A fault script
// is chosen per connection (by the order connections arrive, or for all new
// ones) through RecordingServer, or per user in the configuration file; a
// user's script joins the connection's from that user's login request on.
//
// Text form: items separated by ';', each "name", "name:argument" or
// "name:argument@n" / "name@n" where n picks the n-th message of that code
// sent on the connection (counting from 1; without it, every one):
//
//   no-answer:0012          never answer that request code
//   empty-session-id        "0011" carries an empty session id
//   reject-login            every login is rejected
//   status-length:2         "0013" field 4 has this many bytes (0 = empty)
//   split:7                 writes of 1..7 bytes (chosen at random), a pause between
//   pack:3                  three messages per write
//   bad-version:0011        version byte 2 instead of 1
//   bad-check:0004@2        a check byte that is neither ',' nor the XOR
//   duplicate-field:0013    field 1 twice
//   negative-length:0004    payload length -1
//   huge-length:0004        payload length 0x7FFFFFF0
//   corrupt-jpeg@3          the JPEG bytes of an image frame scrambled
//                           (corrupt-jpeg:0030: of an export answer)
//   repeat-frame-id         every "0004" carries the first frame id again, and
//                           every "0030" the first one of its export
//   export-data-type:2      "0030" field 4 carries 2 (any 0..255), whatever the source
//   export-first-id:-10     the connection's first "0030" carries that id
//                           (with its JPEG)
//   huge-jpeg-header        the JPEG of "0030" claims 20000 x 20000 pixels
//   unknown-codes           "0032" to "0035" sent before every data response
//   close-after:5           close the connection after the 5th message sent
//   silence:2               send nothing after the 2nd message (0: nothing at all)
//   count-fields:4          "0028" carries 4 counts, whatever was asked
//   missing-count:2         "0028" leaves out the 2nd count (field 101)
//   progress-value:150      every "0014" carries 150
//   bad-track-entry:2       "0006": the 2nd TrackEntry is no frame
//   empty-track-entry:2     "0006": the 2nd TrackEntry is empty (its EngineEntry stays)
//   short-engine-entry:2    "0006": the 2nd TrackEntry empty, its EngineEntry 1 byte
//   track-count:0           "0006" field 5 carries 0, whatever the entries
//   surplus-tracks:2        "0006" carries 2 entries more than tracks were asked for
//   stream-list-after:0017  every request of that code is followed by the
//                           stream list "0002" again, unasked
//   short-search-answer     "0024" field 2 has 4 bytes (the time only)
//   unanswered-cancel       a cancel ends the search without any "0024"
//   short-graph-count       "0009" field 7 has 1 byte
//   graph-series-length:5   the series of "0009" have 5 bytes, whatever n is

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/byte_string.h"

namespace ostrel::server {

enum class FrameCorruption {
    BadVersion,
    BadCheck,
    DuplicateField,
    NegativeLength,
    HugeLength,
    CorruptJpeg,
};

struct CorruptionRule {
    FrameCorruption kind;
    std::string code;        // message code it applies to
    std::size_t occurrence;  // 0: every such message; n: only the n-th
    bool operator==(const CorruptionRule&) const = default;
};

struct FaultScript {
    std::set<std::string> noAnswerTo;
    bool emptySessionId = false;
    bool rejectLogin = false;
    std::optional<std::size_t> statusFieldLength;
    std::size_t splitMaxBytes = 0;  // 0: whole messages per write
    std::size_t packCount = 0;      // 0 or 1: one message per write
    std::vector<CorruptionRule> corruptions;
    bool repeatFrameId = false;
    bool unknownCodes = false;
    std::size_t closeAfter = 0;  // 0: never
    std::optional<std::size_t> silenceAfter;
    std::optional<std::size_t> countFields;
    std::optional<std::size_t> missingCount;  // 1-based
    std::optional<std::uint8_t> progressValue;
    // Track list entries, 1-based.
    std::optional<std::size_t> badTrackEntry;
    std::optional<std::size_t> emptyTrackEntry;
    std::optional<std::size_t> shortEngineEntry;
    std::optional<std::size_t> trackCount;
    std::size_t surplusTracks = 0;
    std::set<std::string> streamListAfter;
    bool shortSearchAnswer = false;
    bool unansweredCancel = false;
    bool shortGraphCount = false;
    std::optional<std::size_t> graphSeriesLength;
    std::optional<std::uint8_t> exportDataType;
    std::optional<std::int32_t> exportFirstId;
    bool hugeJpegHeader = false;

    bool empty() const { return *this == FaultScript{}; }
    bool operator==(const FaultScript&) const = default;

    // Adds the other script's faults to this one.
    void merge(const FaultScript& other);
};

struct FaultScriptParse {
    std::optional<FaultScript> script;
    std::string error;
};

FaultScriptParse parseFaultScript(const std::string& text);

// A JPEG no decoder accepts: the start-of-image marker stays, the markers
// behind it are wiped and the tail is cut off.
ByteString scrambledJpeg(ByteView jpeg);
// The same JPEG with a frame header that claims 20000 x 20000 pixels.
ByteString hugeJpegHeader(ByteView jpeg);

}  // namespace ostrel::server
