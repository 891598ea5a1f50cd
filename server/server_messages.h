#pragma once

// Every message the server builds, and the view of a request it has parsed.
// Frames are made and cut by the shared protocol library, the same code the
// client uses, so both ends agree on every byte.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/linear_data_buffer.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/qmp_frame.h"
#include "server/source_feed.h"

namespace ostrel::server {

struct OutField {
    std::int16_t id;
    ByteString data;
};

// A complete frame: field 1 the code, then the fields in the order given.
// The check byte is the XOR of the frame when `checked`, else ','.
ByteString buildMessage(const std::string& code, const std::vector<OutField>& fields, bool checked);

// "0004": 2 data, 3 frame id, 4 data type, 6 motion, 18 date code + time code.
ByteString buildDataResponse(const SourceFrame& frame, bool checked);

// "0011" with the session id; "0013" with the status field of `statusLength`
// bytes (1 normally: 1 accepted, 0 rejected) and, accepted, the rights.
ByteString buildSessionResponse(ByteView sessionId, bool checked);
ByteString buildLoginResponse(bool accepted, std::int32_t rights, std::size_t statusLength,
                              bool checked);
// "0002": the count, one stream record per source, the corporate configuration
// when there is one.
ByteString buildStreamList(const std::vector<SourceConfig>& sources, ByteView corporate,
                           bool checked);
ByteString buildFrameRepeat(bool checked);

// A request cut off the front of a connection's receive buffer: a copy of
// its frame (requests are small) and the fields as views into that copy.
struct Request {
    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    ByteString frame;
    QmPFieldMap fields;
    std::string digits;                    // field 1 as sent
    std::optional<qmp::MessageCode> code;  // when field 1 names a catalogued code
};

enum class CutResult {
    Message,   // `out` holds the request
    NeedMore,  // an incomplete frame; nothing taken
    Dropped,   // a malformed frame was taken off; `why` says what was wrong
    Broken,    // the stream cannot be read on from here; `why` says why
};

// Largest request frame a client may send; anything larger is a broken stream.
inline constexpr std::int32_t kMaxRequestBytes = 64 * 1024;

CutResult cutRequest(LinearDataBuffer& buffer, Request& out, std::string& why);

}  // namespace ostrel::server
