/*
 * Builds the server's side of a conversation as framed bytes, cuts what the control sent back into
 * messages, and drives a control on a fake platform to the stages tests begin at. The message
 * builders end in a frame writer, and a test hands their bytes to the fake socket. The fixture
 * wires the control's events into its own vectors, so a test acts, then reads the recorded events
 * and the parsed messages. The connect helpers build on one another: init, session request, then
 * data request.
 */
#include "receiver/tests/support/receiver_fixture.h"

#include <algorithm>
#include <memory>

#include "client/foundation/core/field_codec.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel::testing {

namespace {

// Field 1 carries the message code and goes first; the other fields follow in the order given,
// with nothing sorted or checked for duplicates.
ByteString frameOf(qmp::MessageCode code,
                   const std::vector<std::pair<std::int16_t, ByteString>>& fields) {
    QmPFrameWriter w;
    w.addField(1, qmp::messageCodeDigits(code));
    for (const auto& [id, bytes] : fields) w.addField(id, bytes);
    return w.frame();
}

}  // namespace

ByteString sessionResponse(ByteView sessionID) {
    return frameOf(qmp::MessageCode::SessionResponse, {{2, ByteString(sessionID)}});
}

ByteString loginResponse(std::optional<ByteString> statusField) {
    std::vector<std::pair<std::int16_t, ByteString>> fields;
    // Without a value field 4 is left out altogether, while an empty string still sends it, empty.
    // Field 17 goes out either way.
    if (statusField) fields.emplace_back(4, *statusField);
    fields.emplace_back(17, CommonLib::LongToStr(0x7FFF));
    return frameOf(qmp::MessageCode::LoginResponse, fields);
}

ByteString dataResponse(const DataFrame& f) {
    std::vector<std::pair<std::int16_t, ByteString>> fields;
    if (f.data) fields.emplace_back(2, *f.data);
    if (f.frameID) fields.emplace_back(3, CommonLib::LongToStr(*f.frameID));
    // Type and motion travel as one raw byte, so type 1 is the byte 0x01 and not the digit "1";
    // the frame id goes through LongToStr instead.
    if (f.type) fields.emplace_back(4, ByteString(1, static_cast<char>(*f.type)));
    if (f.motion) fields.emplace_back(6, ByteString(1, static_cast<char>(*f.motion)));
    if (f.dateTime) fields.emplace_back(18, *f.dateTime);
    return frameOf(qmp::MessageCode::DataResponse, fields);
}

ByteString imageFrame(const ByteString& jpeg, std::int32_t frameID) {
    // The values follow the member order of DataFrame: frame id, type, data, motion, date.
    // Reordering the struct would change what this sends.
    return dataResponse({frameID, 1, jpeg, std::nullopt, std::nullopt});
}

ByteString textFrame(ByteView text, std::int32_t frameID) {
    return dataResponse({frameID, 2, ByteString(text), std::nullopt, std::nullopt});
}

ByteString frameRepeat() { return frameOf(qmp::MessageCode::FrameRepeat, {}); }

// Takes the code as raw bytes, so a test can send one that MessageCode has no value for.
ByteString messageWithCode(ByteView code) {
    QmPFrameWriter w;
    w.addField(1, code);
    return w.frame();
}

// The first field with the id wins. A missing field and an empty one both give an empty string.
ByteString SentMessage::field(std::int16_t id) const {
    for (const auto& [fid, bytes] : fields) {
        if (fid == id) return bytes;
    }
    return {};
}

std::vector<SentMessage> parseSent(ByteView bytes) {
    std::vector<SentMessage> out;
    while (!bytes.empty()) {
        QmPFieldMap map;
        const auto outcome = parseQmPFrame(bytes, map);
        if (outcome.result != QmPParseResult::QmPParseOk) {
            // The failure is recorded without ending the test, and the messages parsed before the
            // bad frame are still returned.
            ADD_FAILURE() << "the control sent a malformed frame";
            break;
        }
        SentMessage m;
        m.code = qmp::messageCodeFromDigits(map.bytes(1));
        for (const auto& f : map) m.fields.emplace_back(f.id, ByteString(f.data));
        out.push_back(std::move(m));
        bytes.remove_prefix(outcome.bytesToDrop);
    }
    return out;
}

ReceiverTest::ReceiverTest() {
    rec = std::make_unique<OstrelRec>(fake.make());
    // The handlers are set before InitReceiver runs, so events raised from the first call on are
    // recorded.
    rec->setEvents({
        [this](std::uint8_t level, const ByteString& text) {
            debugLines.push_back({level, text});
        },
        [this](std::int32_t code, const ByteString& text) {
            errors.push_back({code, text});
        },
        [this](std::int16_t s) { states.push_back(s); },
    });
}

void ReceiverTest::init(std::int16_t srcID) {
    rec->InitReceiver("Cam 1", srcID, "192.0.2.5", 8765, "alice", kPasswordDigest);
}

void ReceiverTest::connectToSessionRequest() {
    init();
    rec->GetDataType();
    fake.socket->accept();
}

void ReceiverTest::connectToDataRequest() {
    connectToSessionRequest();
    deliver(sessionResponse("S-42"));
    deliver(loginResponse(ByteString(1, '\x01')));
}

// Forgets the recorded events alone; the control keeps its state and the socket its bytes.
void ReceiverTest::clearEvents() {
    debugLines.clear();
    errors.clear();
    states.clear();
}

// Level and whole text must both be equal; a part of a line does not count.
bool ReceiverTest::hasDebug(int level, ByteView text) const {
    return std::find(debugLines.begin(), debugLines.end(), DebugLine{level, ByteString(text)}) !=
           debugLines.end();
}

ByteString ReceiverTest::data() const {
    ByteString d;
    std::int32_t id = 0;
    rec->GetData(d, id);
    return d;
}

}  // namespace ostrel::testing
