/*
 * Builds the server's replies and cuts client requests off the front of a receive buffer. The
 * typed builders fill a message struct and leave the encoding to the protocol library, while
 * buildMessage() and one branch of buildLoginResponse() write field by field. cutRequest() hands
 * over at most one request per call, so a caller with several frames waiting has to repeat it
 * until it returns NeedMore.
 */
#include "server/server_messages.h"

#include "client/foundation/core/protocol_values.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel::server {

ByteString buildMessage(const std::string& code, const std::vector<OutField>& fields,
                        bool checked) {
    QmPFrameWriter writer;
    writer.addField(1, code);
    for (const OutField& field : fields) writer.addField(field.id, field.data);
    return writer.frame(checked);
}

ByteString buildDataResponse(const SourceFrame& frame, bool checked) {
    qmp::DataResponse message;
    // A view, not a copy: `frame` has to stay alive and unchanged until the message is encoded
    // below.
    message.frameData = ByteView(frame.data);
    message.frameId = frame.frameId;
    // The enumerator's number goes out on the wire, so renumbering SourceKind changes what clients
    // receive.
    message.dataType = static_cast<std::uint8_t>(frame.type);
    message.motionPercent = frame.motion;
    message.frameDateTime = DateTimeCodes{frame.dateCode, frame.timeCode};
    return qmp::buildMessage(message, checked);
}

ByteString buildSessionResponse(ByteView sessionId, bool checked) {
    return qmp::buildMessage(qmp::SessionResponse{sessionId}, checked);
}

ByteString buildLoginResponse(bool accepted, std::int32_t rights, std::size_t statusLength,
                              bool checked) {
    if (statusLength == 1) {
        qmp::LoginResponse message;
        message.loginStatus = static_cast<std::uint8_t>(accepted ? 1 : 0);
        message.userRights = rights;
        return qmp::buildMessage(message, checked);
    }
    // A status field of the wrong length, for the client's tests: built
    // field by field, since the typed message cannot express it.
    QmPFrameWriter writer;
    writer.addField(1, qmp::messageCodeDigits(qmp::MessageCode::LoginResponse));
    // The status byte is repeated to fill the length: 3 with `accepted` gives three bytes of 1,
    // and 0 gives an empty field.
    writer.addField(4, ByteString(statusLength, static_cast<char>(accepted ? 1 : 0)));
    writer.addLong(17, rights);
    return writer.frame(checked);
}

ByteString buildStreamList(const std::vector<SourceConfig>& sources, ByteView corporate,
                           bool checked) {
    qmp::StreamNGNInfoResponse message;
    for (const SourceConfig& source : sources) {
        StreamInfoRecord record;
        record.StreamNumber = source.id;
        record.StreamName = source.name;
        // Says what kind of source this is to anyone reading the list by hand.
        record.Text2 = sourceKindName(source.kind);
        message.streams.push_back(std::move(record));
    }
    if (!corporate.empty()) message.corpConfig = corporate;
    return qmp::buildMessage(message, checked);
}

ByteString buildFrameRepeat(bool checked) { return qmp::buildMessage(qmp::FrameRepeat{}, checked); }

CutResult cutRequest(LinearDataBuffer& buffer, Request& out, std::string& why) {
    if (buffer.isEmpty()) return CutResult::NeedMore;
    QmPFieldMap fields;
    const QmPParseOutcome outcome = parseQmPFrame(buffer.view(), fields, kMaxRequestBytes);
    if (outcome.result == QmPParseResult::QmPParseIncomplete) return CutResult::NeedMore;
    // The whole buffer goes, not just one frame, because there is no known place to resume
    // reading. `out` is left as it was.
    if (isBrokenStream(outcome.result)) {
        why = parseResultName(outcome.result);
        buffer.clear();
        return CutResult::Broken;
    }
    CutResult result = CutResult::Dropped;
    if (outcome.result == QmPParseResult::QmPParseOk) {
        // Parsed again from a copy, so the views outlive the receive buffer.
        out.frame.assign(buffer.view().substr(0, outcome.bytesToDrop));
        // The old views refer to the previous request's frame, which the assignment above has just
        // overwritten.
        out.fields.clear();
        // Repeats a parse that has just succeeded on the same bytes, so the outcome is not looked
        // at again.
        parseQmPFrame(out.frame, out.fields, kMaxRequestBytes);
        out.digits = ByteString(out.fields.bytes(1));
        out.code = qmp::messageCodeOf(out.fields);
        result = CutResult::Message;
    } else {
        // On this path `out` still holds whatever an earlier call left there, so only `why` is
        // meaningful.
        why = parseResultName(outcome.result);
    }
    // Comes last because buffer.view() was still needed for the copy. Good and malformed frames
    // both pass here, which lets the next call start at the following frame.
    buffer.DiscardBytes(static_cast<std::int32_t>(outcome.bytesToDrop));
    return result;
}

}  // namespace ostrel::server
