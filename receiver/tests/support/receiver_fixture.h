#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/test_jpeg.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/message_catalogue.h"

namespace ostrel::testing {

// A baseline JPEG of w x h pixels, every pixel of one grey shade.
using test::makeJpeg;

// Server messages, built field by field.
struct DataFrame {
    std::optional<std::int32_t> frameID;
    std::optional<std::uint8_t> type;
    std::optional<ByteString> data;
    std::optional<std::uint8_t> motion;
    std::optional<ByteString> dateTime;  // raw field 18
};
ByteString sessionResponse(ByteView sessionID);
ByteString loginResponse(std::optional<ByteString> statusField);
ByteString dataResponse(const DataFrame& f);
ByteString imageFrame(const ByteString& jpeg, std::int32_t frameID = 1);
ByteString textFrame(ByteView text, std::int32_t frameID);
ByteString frameRepeat();
ByteString messageWithCode(ByteView code);

// One message the control sent: its code and fields (copied).
struct SentMessage {
    std::optional<qmp::MessageCode> code;
    std::vector<std::pair<std::int16_t, ByteString>> fields;
    ByteString field(std::int16_t id) const;
};
std::vector<SentMessage> parseSent(ByteView bytes);

struct DebugLine {
    int level;
    ByteString text;
    bool operator==(const DebugLine&) const = default;
};
struct ErrorRaised {
    int code;
    ByteString text;
    bool operator==(const ErrorRaised&) const = default;
};

// A control on fake socket, timer, clock and pump, with its events recorded.
class ReceiverTest : public ::testing::Test {
protected:
    ReceiverTest();
    // The control raises events while it is destroyed: it goes first.
    ~ReceiverTest() override { rec.reset(); }

    void init(std::int16_t srcID = 7);
    // Init, first poll, accept: the SessionRequest is out (state 10).
    void connectToSessionRequest();
    // ... and through the login: the DataRequest is out (state 100).
    void connectToDataRequest();
    void deliver(ByteView bytes) { fake.socket->deliver(bytes); }
    std::vector<SentMessage> takeSent() { return parseSent(fake.socket->takeSent()); }
    void clearEvents();
    bool hasDebug(int level, ByteView text) const;
    int state() const { return static_cast<int>(rec->state()); }
    ByteString data() const;

    static constexpr const char* kPasswordDigest = "0123456789ABCDEF0123456789ABCDEF01234567";

    FakeSessionPlatform fake;
    std::unique_ptr<OstrelRec> rec;
    std::vector<DebugLine> debugLines;
    std::vector<ErrorRaised> errors;
    std::vector<int> states;
};

}  // namespace ostrel::testing
