#pragma once

// Typed QmP messages, one struct per catalogue code, with the build and parse
// functions that both the client's session owners and the bundled server use.
//
//   Building:  ByteString frame = qmp::buildMessage(qmp::LoginRequest{user, digest});
//              socket.send(frame);   // field 1 = "0012", then fields 2, 3; ',' check byte
//   Parsing:   QmPFieldMap fields;  parseQmPFrame(buffer, fields) == QmPParseOk, then
//              qmp::dispatchMessage(fields, overloaded{
//                  [&](const qmp::SessionResponse& m) { ... },
//                  [&](const qmp::LoginResponse& m) { ... }});
//              or, knowing the code: auto m = qmp::parseMessage<qmp::LoginResponse>(fields);
//
// Lifetimes: every ByteView in a message struct is a view. After parsing it
// points into the parsed frame (the receive buffer), valid until that buffer
// is next appended to, compacted or resized: copy what you keep. When
// building, it points at the caller's bytes, which need only live until
// buildMessage returns (the frame is a copy).
//
// Reading follows the catalogue's rule: a numeric field is taken only when its
// length is exactly the type's width; otherwise the value stated beside the
// member is taken (0 unless noted). Absent text fields read as empty. Lists
// are read for i = 1 .. count from field (base + i - 1); ids beyond 32767
// cannot exist and read as absent. Builders write the fields in the order the
// layout comments give, and cap lists at what the field ids can carry.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel::qmp {

// Largest number of list entries whose field ids start at `base`.
constexpr std::size_t maxListEntries(int base) {
    return static_cast<std::size_t>(32767 - base + 1);
}

// --- handshake --------------------------------------------------------------

// 0010 C>S: no fields besides the code.
struct SessionRequest {
    static constexpr MessageCode kCode = MessageCode::SessionRequest;
};

// 0011 S>C
//   2  SessionID  text, at least one byte for a usable answer
struct SessionResponse {
    static constexpr MessageCode kCode = MessageCode::SessionResponse;
    ByteView sessionId;
};

// 0012 C>S
//   2  UserName    text
//   3  LoginDigest 40 upper-case hex digits (LoginDigest() in protocol_values.h)
struct LoginRequest {
    static constexpr MessageCode kCode = MessageCode::LoginRequest;
    ByteView userName;
    ByteView loginDigest;
};

// 0013 S>C
//   4   LoginStatus  Byte; accepted only when exactly one byte of value 1
//   17  UserRights   Long (0 when absent)
struct LoginResponse {
    static constexpr MessageCode kCode = MessageCode::LoginResponse;
    std::optional<std::uint8_t> loginStatus;  // absent or not 1 byte: nothing
    std::int32_t userRights = 0;
    bool accepted() const { return loginStatus == std::uint8_t{1}; }
};

// --- live data ----------------------------------------------------------------

// 0001 C>S: no fields.
struct StreamNGNInfoRequest {
    static constexpr MessageCode kCode = MessageCode::StreamNGNInfoRequest;
};

// 0002 S>C
//   5              StreamCount  Integer n (0 when not 2 bytes; may be negative)
//   100 .. 99+n    one StreamInfoRecord each (wire form in protocol_values.h)
//   20             CorpConfig   the corporate configuration, when sent
// Built from streams.size(); a record field shorter than the record's fixed
// part reads as a default record, and so does an absent one.
struct StreamNGNInfoResponse {
    static constexpr MessageCode kCode = MessageCode::StreamNGNInfoResponse;
    std::int16_t streamCount = 0;  // as read; the builder writes streams.size()
    std::vector<StreamInfoRecord> streams;
    std::optional<ByteView> corpConfig;
    // Read: how many of the first records were sent at all. A count beyond
    // them names streams that do not exist; not written by the builder.
    std::size_t streamsPresent = 0;
};

// 0003 C>S
//   5  SrcID  Integer, the source or playback engine to push
struct DataRequest {
    static constexpr MessageCode kCode = MessageCode::DataRequest;
    std::int16_t sourceId = 0;
};

// 0004 S>C, every field may be absent
//   2   FrameData      the frame's bytes (JPEG, text, audio, event list)
//   3   FrameID        Long (-1 when not 4 bytes)
//   4   FrameDataType  Byte, a StreamDataType (0 when not 1 byte)
//   6   MotionPerc     Byte, motion percentage (0 when not 1 byte)
//   18  FrameDateTime  8 bytes: DateCode then TimeCode (nothing when not 8 bytes)
struct DataResponse {
    static constexpr MessageCode kCode = MessageCode::DataResponse;
    std::optional<ByteView> frameData;  // absent and empty differ
    std::int32_t frameId = -1;
    std::uint8_t dataType = 0;
    std::uint8_t motionPercent = 0;
    std::optional<DateTimeCodes> frameDateTime;
};

// 0031 S>C: no fields; the current frame is unchanged.
struct FrameRepeat {
    static constexpr MessageCode kCode = MessageCode::FrameRepeat;
};

// --- playback tracks ----------------------------------------------------------

// 0005 C>S
//   2  the Integer ids of the source tracks, back to back (2 bytes each)
//   3  one CountedString (Integer length, then the bytes) per file track
// The player always sends both fields (each may be empty); the text-count
// wizard sends field 2 only (withFileField false). Reading stops at an odd
// trailing byte of field 2 or a counted string that does not fit in field 3.
struct CreateTracksRequest {
    static constexpr MessageCode kCode = MessageCode::CreateTracksRequest;
    std::vector<std::int16_t> sourceIds;
    std::vector<ByteView> filePaths;
    bool withFileField = true;  // read: field 3 present
};

// One track of a TrackInfo. A TrackEntry is a whole QmPFrame nested as the
// value of field 199 + i:
//   1  track type  Byte: its first byte (1 source, 2 file); empty gives 0
//   2  type 1: source id Integer; type 2: file path text
//   3  engine source id  Integer (0 when not 2 bytes)
//   4  track name  text
//   5  type 2 only: date of the recording, Double (used only when 8 bytes)
// An EngineEntry (field 99 + i) is the engine source id as 2 bytes followed by
// the track name; it is read for an entry whose TrackEntry field is empty.
struct TrackInfoEntry {
    bool fromTrackEntry = true;  // false: read from the EngineEntry
    std::uint8_t trackType = 0;
    std::int16_t sourceId = 0;  // type 1
    ByteView filePath;          // type 2
    std::int16_t engineSourceId = 0;
    ByteView name;
    std::optional<double> recordingDate;  // type 2
};

// 0006 S>C
//   5              TrackCount  Integer n (below 1, or not 2 bytes: no tracks)
//   200 .. 199+n   TrackEntry i (nested frame), for entries from a TrackEntry
//   100 .. 99+n    EngineEntry i: engine source id Integer, then the name text
// The builder writes both the TrackEntry and the EngineEntry of every entry
// (the text-count wizard reads only field 100), and at most 100 entries: with
// more, the two id ranges would overlap.
enum class TrackListError : std::uint8_t {
    None,
    InvalidTrackInfo,   // a TrackEntry that does not parse as a frame
    InvalidEngineList,  // an empty TrackEntry and an EngineEntry under 2 bytes
};
inline constexpr std::size_t kMaxTrackInfoEntries = 100;

struct TrackInfo {
    static constexpr MessageCode kCode = MessageCode::TrackInfo;
    std::int16_t trackCount = 0;  // as read
    // Entries 1, 2, ... in order, up to (not including) the first bad one.
    std::vector<TrackInfoEntry> entries;
    TrackListError error = TrackListError::None;
};

// 0007 C>S
//   2  TimeDatePair  the position
//   4  Long          speed or step, present only when not 0
struct FrameRequest {
    static constexpr MessageCode kCode = MessageCode::FrameRequest;
    DateTimeCodes position;
    std::int32_t speed = 0;
};

// 0029 C>S
//   2  TimeDatePair  the position
//   3  Long          the last frame id received (-10 at the start)
//   5  Integer       source
struct FrameDataRequest {
    static constexpr MessageCode kCode = MessageCode::FrameDataRequest;
    DateTimeCodes position;
    std::int32_t lastFrameId = -10;  // read: 0 when not 4 bytes
    std::int16_t sourceId = 0;
};

// 0030 S>C
//   3  Long  frame number
//   4  Byte  FrameDataType, 1 (image) for a usable answer
//   2  the JPEG bytes
struct FrameDataResponse {
    static constexpr MessageCode kCode = MessageCode::FrameDataResponse;
    std::int32_t frameNumber = 0;
    std::uint8_t dataType = 0;
    ByteView jpeg;
};

// --- graph and searches ---------------------------------------------------------

// 0008 C>S
//   5  Integer  source
//   6  Byte     the client's graph setting
//   7  Integer  number of graph slots, 302
//   8  Double   start (a Date)
//   9  Double   end (a Date)
struct GraphRequest {
    static constexpr MessageCode kCode = MessageCode::GraphRequest;
    std::int16_t sourceId = 0;
    std::uint8_t graphSetting = 0;
    std::int16_t slotCount = 302;  // read: 0 when not 2 bytes
    double start = 0.0;
    double end = 0.0;
};

// 0009 S>C
//   7          Integer n
//   2, 3, 10   n bytes each: three series of the graph
struct GraphResponse {
    static constexpr MessageCode kCode = MessageCode::GraphResponse;
    std::int16_t count = 0;
    ByteView series1;  // field 2
    ByteView series2;  // field 3
    ByteView series3;  // field 10
};

// 0014 S>C, before the answer of 0008, 0023, 0026 and 0027
//   4  ProgressPercent  Byte 0..100 (larger values are for the reader to ignore)
struct ProgressIndicator {
    static constexpr MessageCode kCode = MessageCode::ProgressIndicator;
    std::optional<std::uint8_t> percent;
};

// 0023 C>S
//   2, 3     TimeDatePair  from, to
//   4        Byte
//   5        Integer       source
//   6        Byte          2 raised to a client setting
//   11..14   Bytes         the search area
//   15, 16   Bytes         from the motion-search settings
struct MDRequest {
    static constexpr MessageCode kCode = MessageCode::MDRequest;
    DateTimeCodes from;
    DateTimeCodes to;
    std::uint8_t field4 = 0;
    std::int16_t sourceId = 0;
    std::uint8_t field6 = 0;
    std::uint8_t area[4] = {0, 0, 0, 0};  // fields 11, 12, 13, 14
    std::uint8_t field15 = 0;
    std::uint8_t field16 = 0;
};

// 0024 S>C
//   2  TimeDatePair  the position found; a time below 0 or a date below 1
//                    (an absent field included) means nothing was found
struct SearchResponse {
    static constexpr MessageCode kCode = MessageCode::SearchResponse;
    DateTimeCodes position;
    bool found() const { return position.timeCode >= 0 && position.dateCode >= 1; }
};

// 0025 C>S: no fields; no answer.
struct CancelRequest {
    static constexpr MessageCode kCode = MessageCode::CancelRequest;
};

// 0026 C>S
//   2, 3  TimeDatePair  from, to
//   5     Integer       source
//   4     flag          SearchFlag
//   10    text          the filter definition
struct TextSearchRequest {
    static constexpr MessageCode kCode = MessageCode::TextSearchRequest;
    DateTimeCodes from;
    DateTimeCodes to;
    std::int16_t sourceId = 0;
    bool searchFlag = false;  // read: a 1-byte field that is not 0
    ByteView filter;
};

// 0027 C>S
//   2, 3          TimeDatePair  from, to
//   5             Integer       source or engine id
//   4             flag          SearchFlag (the wizard sends 0)
//   7             Integer       FilterCount n
//   100 .. 99+n   one filter definition text each
struct TextCountRequest {
    static constexpr MessageCode kCode = MessageCode::TextCountRequest;
    DateTimeCodes from;
    DateTimeCodes to;
    std::int16_t sourceId = 0;
    bool searchFlag = false;
    std::int16_t filterCount = 0;  // as read; the builder writes filters.size()
    std::vector<ByteView> filters;
};

// 0028 S>C
//   7             Integer  FilterCount n
//   100 .. 99+n   Long hit count each (0 when not 4 bytes)
struct TextCountResponse {
    static constexpr MessageCode kCode = MessageCode::TextCountResponse;
    std::int16_t filterCount = 0;  // as read; the builder writes hitCounts.size()
    std::vector<std::int32_t> hitCounts;
};

// --- archive ---------------------------------------------------------------------

// 0015 C>S
//   4  SearchFlag  flag
//   5  Integer     source id
struct SrcFileRequest {
    static constexpr MessageCode kCode = MessageCode::SrcFileRequest;
    bool searchFlag = false;
    std::int16_t sourceId = 0;
};

// One FileItem of an EngineFilesResponse (one field value):
//   offset  size  content
//   0       4     Long size
//   4       4     DateCode of the start
//   8       4     TimeCode of the start
//   12      4     DateCode of the end
//   16      4     TimeCode of the end
//   20      rest  the file name
// Items of 20 bytes or fewer are skipped when read.
struct FileItem {
    std::int32_t size = 0;
    DateTimeCodes start;
    DateTimeCodes end;
    ByteView name;
};
inline constexpr std::size_t kFileItemFixedSize = 20;

// 0016 and 0020 S>C (the answers of 0015 and 0019 share one layout)
//   5             FileCount  Integer n
//   100 .. 99+n   one FileItem each
struct EngineFilesList {
    std::int16_t fileCount = 0;   // as read; the builder writes files.size()
    std::vector<FileItem> files;  // items over 20 bytes only
};
struct SrcFilesResponse : EngineFilesList {
    static constexpr MessageCode kCode = MessageCode::SrcFilesResponse;
};
struct ArchFilesResponse : EngineFilesList {
    static constexpr MessageCode kCode = MessageCode::ArchFilesResponse;
};

// 0017 C>S: no fields.
struct ArchieveStructureRequest {
    static constexpr MessageCode kCode = MessageCode::ArchieveStructureRequest;
};

// 0018 S>C
//   5             Integer n
//   100 .. 99+n   one folder name text each (absent ones read as empty)
struct ArchieveStructureResponse {
    static constexpr MessageCode kCode = MessageCode::ArchieveStructureResponse;
    std::int16_t count = 0;  // as read; the builder writes folders.size()
    std::vector<ByteView> folders;
};

// 0019 C>S
//   2  folder text
struct ArchFileRequest {
    static constexpr MessageCode kCode = MessageCode::ArchFileRequest;
    ByteView folder;
};

// 0021 C>S
//   2  file path text
//   4  Byte  function: 0 archive, 1 delete
struct FileFunctionRequest {
    static constexpr MessageCode kCode = MessageCode::FileFunctionRequest;
    ByteView filePath;
    std::uint8_t function = 0;
};

// 0022 S>C
//   4  FileFunctionResult  Byte, 0 done (255 when not exactly 1 byte)
//   2  message text
struct FileFunctionResponse {
    static constexpr MessageCode kCode = MessageCode::FileFunctionResponse;
    std::uint8_t result = 255;
    ByteView message;
};

// 0032 .. 0035: defined as codes only. They can be dispatched (and are then
// skipped by every owner) but never built.
template <MessageCode C>
struct ReservedMessage {
    static constexpr MessageCode kCode = C;
};
using Reserved32 = ReservedMessage<MessageCode::Reserved32>;
using Reserved33 = ReservedMessage<MessageCode::Reserved33>;
using Reserved34 = ReservedMessage<MessageCode::Reserved34>;
using Reserved35 = ReservedMessage<MessageCode::Reserved35>;

// --- field-by-field codecs ---------------------------------------------------------
// writeFields adds every field but field 1; readFields reads a parsed frame.
// One pair per message; buildMessage/parseMessage below are the usual entry.

#define OSTREL_QMP_DECLARE_CODEC(name, code, logName, direction, timeout) \
    void writeFields(QmPFrameWriter& writer, const name& message);        \
    void readFields(const QmPFieldMap& fields, name& message);
OSTREL_QMP_MESSAGES(OSTREL_QMP_DECLARE_CODEC)
#undef OSTREL_QMP_DECLARE_CODEC

constexpr bool isBuildable(MessageCode code) {
    for (const MessageInfo& info : kMessageCatalogue) {
        if (info.code == code) return info.direction != Direction::Reserved;
    }
    return false;
}

// The whole frame of a message: field 1 with its code, then its fields, then
// the check byte (',' unless doCRC). Reserved codes do not build.
template <typename M>
ByteString buildMessage(const M& message, bool doCRC = false) {
    static_assert(isBuildable(M::kCode), "codes 0032 to 0035 carry no message");
    QmPFrameWriter writer;
    writer.addField(1, messageCodeDigits(M::kCode));
    writeFields(writer, message);
    return writer.frame(doCRC);
}

template <typename M>
M parseMessage(const QmPFieldMap& fields) {
    M message;
    readFields(fields, message);
    return message;
}

// The code that field 1 of a parsed frame names, if it names one.
std::optional<MessageCode> messageCodeOf(const QmPFieldMap& fields);

enum class DispatchResult : std::uint8_t {
    Handled,     // parsed and handed to the handler
    NotHandled,  // a catalogued code that the handler takes no overload for
    NoCode,      // field 1 absent or not a catalogued code: skip the message
};

// Reads field 1, parses the message of that code and calls handler(message)
// when the handler takes that message type; messages the handler does not
// take are skipped. The switch has no default: every catalogued code has its
// case, generated from the one table.
template <typename Handler>
DispatchResult dispatchMessage(const QmPFieldMap& fields, Handler&& handler) {
    const std::optional<MessageCode> code = messageCodeOf(fields);
    if (!code) return DispatchResult::NoCode;
    switch (*code) {
#define OSTREL_QMP_DISPATCH_CASE(name, code, logName, direction, timeout) \
    case MessageCode::name:                                               \
        if constexpr (std::is_invocable_v<Handler&, const name&>) {       \
            handler(parseMessage<name>(fields));                          \
            return DispatchResult::Handled;                               \
        } else {                                                          \
            return DispatchResult::NotHandled;                            \
        }
        OSTREL_QMP_MESSAGES(OSTREL_QMP_DISPATCH_CASE)
#undef OSTREL_QMP_DISPATCH_CASE
    }
    return DispatchResult::NoCode;
}

// Overload set for dispatchMessage: qmp::overloaded{[](const A&){}, [](const B&){}}.
template <typename... Fs>
struct overloaded : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
overloaded(Fs...) -> overloaded<Fs...>;

}  // namespace ostrel::qmp
