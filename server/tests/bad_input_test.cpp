// Whatever a client sends, the server logs it and answers or drops it; it
// never crashes and keeps serving everyone else.

#include <gtest/gtest.h>

#include <random>

#include "base/little_endian.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

// Writes the fields as given, without a message type, so a test can pick any code or leave out
// field 1, which carries it.
ByteString frameWith(const std::vector<std::pair<QmPFieldId, ByteString>>& fields) {
    QmPFrameWriter writer;
    for (const auto& [id, data] : fields) writer.addField(id, data);
    return writer.frame();
}

class BadInput : public ServerFixture {
protected:
    void SetUp() override { startServer(); }

    // The connection still answers a session request.
    void expectStillServing(TestClient& c) {
        // In a helper, ASSERT_TRUE returns from the helper only; the calling test goes on. A
        // session request suits both uses, since it is answered with or without a login.
        ASSERT_TRUE(c.send(qmp::SessionRequest{}));
        EXPECT_TRUE(c.nextWithCode("0011")) << "connection no longer served";
    }
};

// A frame is a version byte, a four-byte little-endian payload length, the fields and a closing
// check byte. A field is a two-byte id, a four-byte length and its data. Each bad frame here keeps
// its outer length true, so the server can still find where the next frame starts.
TEST_F(BadInput, MalformedFramesAreDroppedAndTheNextFrameIsServed) {
    const ByteString good = qmp::buildMessage(qmp::SessionRequest{});
    ByteString badCheck = good;
    badCheck.back() = 0x0E;
    ByteString overrun = good;  // field length runs past the payload
    // Offset 7 is the 5-byte header plus the 2-byte id, so this overwrites the first field's
    // length: 100 where 4 bytes follow.
    storeLittleEndian<std::int32_t>(overrun.data() + 7, 100);
    ByteString spare = frameWith({{1, "0010"}});
    // Three bytes before the check byte are too few for a field's 6-byte head. The length then
    // becomes 19 - 6 = 13.
    spare.insert(spare.size() - 1, "xyz");
    storeLittleEndian<std::int32_t>(spare.data() + 1, static_cast<std::int32_t>(spare.size() - 6));
    const ByteString duplicate = [] {
        ByteString f = frameWith({{1, "0010"}, {2, "a"}});
        // The record of field 1 is 2 + 4 + 4 = 10 bytes. Inserted again behind itself, it makes
        // field 1 occur twice.
        const ByteString record = f.substr(5, 10);
        f.insert(5 + 10, record);
        storeLittleEndian<std::int32_t>(f.data() + 1, static_cast<std::int32_t>(f.size() - 6));
        return f;
    }();
    // The size is given because the bytes contain zeros, at which a plain C string would end.
    const ByteString empty("\x01\x00\x00\x00\x00,", 6);
    for (const ByteString& bad : {badCheck, overrun, spare, duplicate, empty}) {
        auto c = client();
        ASSERT_TRUE(c->sendBytes(bad));
        expectStillServing(*c);
    }
}

TEST_F(BadInput, UnknownAndUnservedCodesAreDropped) {
    auto c = client();
    // Logged in first, so that a missing login cannot be the reason for the silence.
    ASSERT_TRUE(c->logIn("demo", "demo"));
    for (const char* code : {"0032", "0035", "9999", "0004", "0031", "abcd", "", "00100"}) {
        ASSERT_TRUE(c->sendBytes(frameWith({{1, code}})));
    }
    ASSERT_TRUE(c->sendBytes(frameWith({{2, "no code at all"}})));
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    // next() takes whatever message comes first, so an answer to one of the dropped frames would
    // show up here.
    const auto next = c->next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->code, "0002");  // nothing was answered before it
}

// A bad version or length leaves no way to tell where the next frame begins, so the connection has
// to close. The lengths are -1 and 0x7FFFFFF0, 15 below the largest 32-bit value.
TEST_F(BadInput, ABrokenStreamEndsOnlyThatConnection) {
    const ByteString badVersion("\x02\x0A\x00\x00\x00", 5);
    const ByteString negative("\x01\xFF\xFF\xFF\xFF", 5);
    const ByteString huge("\x01\xF0\xFF\xFF\x7F", 5);
    auto bystander = client();
    ASSERT_TRUE(bystander->logIn("demo", "demo"));
    for (const ByteString& bad : {badVersion, negative, huge}) {
        auto c = client();
        ASSERT_TRUE(c->sendBytes(bad));
        EXPECT_TRUE(c->waitForClose());
    }
    expectStillServing(*bystander);
}

TEST_F(BadInput, AFrameSentByteByByteIsServed) {
    auto c = client();
    const ByteString request = qmp::buildMessage(qmp::SessionRequest{});
    // A read may end inside the header, a field or just before the check byte; the server has to
    // keep the part it has until the rest arrives.
    for (char byte : request) ASSERT_TRUE(c->sendBytes(ByteView(&byte, 1)));
    EXPECT_TRUE(c->nextWithCode("0011"));
}

TEST_F(BadInput, ShortDataRequestFieldMeansSourceZero) {
    auto c = client();
    ASSERT_TRUE(c->logIn("demo", "demo"));
    // A source id takes two bytes and only one is sent. Read as a low byte it would mean source 1,
    // which exists.
    ASSERT_TRUE(c->sendBytes(frameWith({{1, "0003"}, {5, "\x01"}})));
    const auto data = c->nextWithCode("0004");
    ASSERT_TRUE(data);
    EXPECT_EQ(qmp::parseMessage<qmp::DataResponse>(data->fieldMap()).dataType,
              4);  // no such source
}

TEST_F(BadInput, RandomBytesNeverStopTheServer) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        auto c = client();
        ByteString noise(1 + random() % 300, '\0');
        for (char& ch : noise) ch = static_cast<char>(random());
        if (round % 2 == 0) noise[0] = 1;  // a plausible header now and then
        // The result is ignored: the server may close the connection while the noise is still
        // going out.
        c->sendBytes(noise);
    }
    auto c = client();
    EXPECT_TRUE(c->logIn("demo", "demo"));
}

TEST_F(BadInput, AClientThatVanishesMidFrameIsForgotten) {
    {
        auto c = client();
        ASSERT_TRUE(c->logIn("demo", "demo"));
        ASSERT_TRUE(c->send(qmp::DataRequest{1}));
        // The version and two of the four length bytes. Leaving the block then destroys the client
        // with a frame begun and a data request active.
        ASSERT_TRUE(c->sendBytes(ByteView("\x01\x20\x00", 3)));
    }
    auto c = client();
    EXPECT_TRUE(c->logIn("demo", "demo"));
}

}  // namespace
}  // namespace ostrel::server::testing
