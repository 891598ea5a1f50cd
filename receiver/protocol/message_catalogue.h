#pragma once

// The QmP message catalogue: every message code declared once. The table
// expands into the MessageCode enum, the names for logs, the direction, the
// time-out its sender arms, and (messages.h) the typed message structs and
// the dispatch switch, so a new code cannot be forgotten anywhere.
//
// Field 1 of every message holds its code as four ASCII decimal digits,
// "0001" to "0035". An answer usually carries the code after its request's.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/byte_string.h"
#include "receiver/protocol/protocol_timeouts.h"

namespace ostrel::qmp {

enum class Direction : std::uint8_t {
    ClientToServer,
    ServerToClient,
    Reserved,  // defined as a code; no message is built or handled with it
};

// X(Name, code, "log name", direction, time-out armed by the sender)
// The two EngineFilesResponse codes share their log name and layout.
#define OSTREL_QMP_MESSAGES(X)                                                                \
    X(StreamNGNInfoRequest, 1, "StreamNGNInfoRequest", ClientToServer, kSimpleRequestTimeout) \
    X(StreamNGNInfoResponse, 2, "StreamNGNInfoResponse", ServerToClient, kNoTimeout)          \
    X(DataRequest, 3, "DataRequest", ClientToServer, kDataTimeout)                            \
    X(DataResponse, 4, "DataResponse", ServerToClient, kNoTimeout)                            \
    X(CreateTracksRequest, 5, "CreateTracksRequest", ClientToServer, kCreateTracksTimeout)    \
    X(TrackInfo, 6, "TrackInfo", ServerToClient, kNoTimeout)                                  \
    X(FrameRequest, 7, "FrameRequest", ClientToServer, kNoTimeout)                            \
    X(GraphRequest, 8, "GraphRequest", ClientToServer, kGraphTimeout)                         \
    X(GraphResponse, 9, "GraphResponse", ServerToClient, kNoTimeout)                          \
    X(SessionRequest, 10, "SessionRequest", ClientToServer, kHandshakeTimeout)                \
    X(SessionResponse, 11, "SessionResponse", ServerToClient, kNoTimeout)                     \
    X(LoginRequest, 12, "LoginRequest", ClientToServer, kHandshakeTimeout)                    \
    X(LoginResponse, 13, "LoginResponse", ServerToClient, kNoTimeout)                         \
    X(ProgressIndicator, 14, "ProgressIndicator", ServerToClient, kNoTimeout)                 \
    X(SrcFileRequest, 15, "SrcFileRequest", ClientToServer, kSimpleRequestTimeout)            \
    X(SrcFilesResponse, 16, "EngineFilesResponse", ServerToClient, kNoTimeout)                \
    X(ArchieveStructureRequest, 17, "ArchieveStructureRequest", ClientToServer,               \
      kSimpleRequestTimeout)                                                                  \
    X(ArchieveStructureResponse, 18, "ArchieveStructureResponse", ServerToClient, kNoTimeout) \
    X(ArchFileRequest, 19, "ArchFileRequest", ClientToServer, kSimpleRequestTimeout)          \
    X(ArchFilesResponse, 20, "EngineFilesResponse", ServerToClient, kNoTimeout)               \
    X(FileFunctionRequest, 21, "FileFunctionRequest", ClientToServer, kSimpleRequestTimeout)  \
    X(FileFunctionResponse, 22, "FileFunctionResponse", ServerToClient, kNoTimeout)           \
    X(MDRequest, 23, "MDRequest", ClientToServer, kNoTimeout)                                 \
    X(SearchResponse, 24, "SearchResponse", ServerToClient, kNoTimeout)                       \
    X(CancelRequest, 25, "CancelRequest", ClientToServer, kNoTimeout)                         \
    X(TextSearchRequest, 26, "TextSearchRequest", ClientToServer, kNoTimeout)                 \
    X(TextCountRequest, 27, "TextCountRequest", ClientToServer, kNoTimeout)                   \
    X(TextCountResponse, 28, "TextCountResponse", ServerToClient, kNoTimeout)                 \
    X(FrameDataRequest, 29, "FrameDataRequest", ClientToServer, kFrameDataTimeout)            \
    X(FrameDataResponse, 30, "FrameDataResponse", ServerToClient, kNoTimeout)                 \
    X(FrameRepeat, 31, "FrameRepeat", ServerToClient, kNoTimeout)                             \
    X(Reserved32, 32, "Reserved32", Reserved, kNoTimeout)                                     \
    X(Reserved33, 33, "Reserved33", Reserved, kNoTimeout)                                     \
    X(Reserved34, 34, "Reserved34", Reserved, kNoTimeout)                                     \
    X(Reserved35, 35, "Reserved35", Reserved, kNoTimeout)

enum class MessageCode : std::int16_t {
#define OSTREL_QMP_ENUM(name, code, logName, direction, timeout) name = code,
    OSTREL_QMP_MESSAGES(OSTREL_QMP_ENUM)
#undef OSTREL_QMP_ENUM
};

struct MessageInfo {
    MessageCode code;
    std::string_view logName;
    Direction direction;
    std::chrono::milliseconds timeout;
    std::array<char, 4> digits;  // the value of field 1
};

namespace detail {
constexpr std::array<char, 4> codeDigits(int code) {
    return {static_cast<char>('0' + code / 1000 % 10), static_cast<char>('0' + code / 100 % 10),
            static_cast<char>('0' + code / 10 % 10), static_cast<char>('0' + code % 10)};
}
}  // namespace detail

inline constexpr MessageInfo kMessageCatalogue[] = {
#define OSTREL_QMP_INFO(name, code, logName, direction, timeout) \
    {MessageCode::name, logName, Direction::direction, timeout, detail::codeDigits(code)},
    OSTREL_QMP_MESSAGES(OSTREL_QMP_INFO)
#undef OSTREL_QMP_INFO
};

namespace detail {
constexpr bool codesAreUniqueAndInRange() {
    for (std::size_t i = 0; i < std::size(kMessageCatalogue); ++i) {
        const int code = static_cast<int>(kMessageCatalogue[i].code);
        if (code < 1 || code > 9999) return false;
        for (std::size_t j = i + 1; j < std::size(kMessageCatalogue); ++j) {
            if (kMessageCatalogue[j].code == kMessageCatalogue[i].code) return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::codesAreUniqueAndInRange(), "every message code is declared exactly once");

// Catalogue entry of a code, or nullptr for a value that is not in the table.
const MessageInfo* messageInfo(MessageCode code);

// The name for logs ("EngineFilesResponse" for both 0016 and 0020); "Unknown"
// for a value outside the table.
std::string_view messageName(MessageCode code);

// The four digits of field 1, for example "0010".
ByteView messageCodeDigits(MessageCode code);

// The code that field 1 names: exactly four digits of a catalogued code.
std::optional<MessageCode> messageCodeFromDigits(ByteView digits);

std::chrono::milliseconds senderTimeout(MessageCode code);

}  // namespace ostrel::qmp
