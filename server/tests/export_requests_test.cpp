// An export's frame requests against a running server: the frame of a
// moment (the last one before a gap), the picture left out when the client
// has it, engines and sources, and the fault items of the answers.

#include <gtest/gtest.h>

#include <functional>

#include "client/foundation/core/field_codec.h"
#include "server/demo_archive.h"
#include "server/recordings.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

// One answer with code 0030 in plain values. hasData is kept apart from data because a picture
// field that is absent and one that is present but empty would both read as empty bytes. The
// defaults are what ask() hands back when no answer came.
struct ExportAnswer {
    std::int32_t id = 0;
    std::uint8_t type = 0;
    bool hasData = false;
    ByteString data;
};

// The helpers are public because the lambdas in the fault table reach gate() and frameAt() through
// an ExportRequests&. A protected non-static member could not be reached through a base reference
// from inside a TEST_F class.
class ExportRequests : public ServerFixture {
public:
    // Time codes are packed decimal digits, hhmmssmmm, so 100000500 is 10:00:00.500. With
    // yesterday's date the moment has already passed, whatever the hour at which the tests run.
    static DateTimeCodes yesterdayAt(std::int32_t time) {
        return {dayBefore(todayDateCode()), time};
    }
    // Sends one request and waits for its answer before returning, so consecutive calls on a
    // connection keep their order, on which the fault tests depend. The checks are EXPECTs because
    // a fatal gtest assertion needs a function that returns void; a missing answer is recorded as
    // a failure and the defaults go back.
    static ExportAnswer ask(TestClient& c, std::int16_t source, DateTimeCodes at,
                            std::int32_t lastId) {
        qmp::FrameDataRequest request;
        request.position = at;
        request.lastFrameId = lastId;
        request.sourceId = source;
        EXPECT_TRUE(c.send(request));
        const auto got = c.nextWithCode("0030");
        EXPECT_TRUE(got);
        ExportAnswer a;
        if (!got) return a;
        const QmPFieldMap fields = got->fieldMap();
        a.id = CommonLib::StrToLong(fields.bytes(3));
        const ByteString type(fields.bytes(4));
        // The type counts only when the field is exactly one byte long. A missing or longer field
        // becomes 0, which none of these tests expects, so it shows up as a mismatch.
        a.type = type.size() == 1 ? static_cast<std::uint8_t>(type[0]) : 0;
        a.hasData = fields.contains(2);
        a.data = ByteString(fields.bytes(2));
        return a;
    }
    const SourceConfig& gate() const { return *server_->config().findSource(1); }
    // Works out the expected frame from the configuration of source 1 and the current local time,
    // without asking the server over the connection. It is always source 1's frame, so it cannot
    // serve as the expectation for another source.
    RecordedFrame frameAt(DateTimeCodes at) const {
        DateTimeCodes now;
        localCodes(WallClock::now(), now.dateCode, now.timeCode);
        return recordedFrame(gate(), at, now);
    }
};

TEST_F(ExportRequests, TheFrameOfTheMomentAndItsPictureUnlessTheClientHasIt) {
    startServer();
    auto c = loggedIn();
    const DateTimeCodes at = yesterdayAt(100000500);  // 10:00:00.500
    const RecordedFrame expected = frameAt(at);
    ASSERT_TRUE(expected.recorded);

    // The tests pass -10 as the last frame id when the client has no picture yet. It matches no
    // expected frame here, so the picture has to come along.
    const ExportAnswer first = ask(*c, 1, at, -10);
    EXPECT_EQ(first.id, expected.frameId);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.data, recordedData(gate(), expected));

    // The same frame again: the id, without the picture.
    const ExportAnswer again = ask(*c, 1, at, first.id);
    EXPECT_EQ(again.id, expected.frameId);
    EXPECT_FALSE(again.hasData);

    // Other sources: their data type; one that does not exist: no data.
    EXPECT_EQ(ask(*c, 2, at, -10).type, 2);
    const ExportAnswer none = ask(*c, 99, at, -10);
    // An unknown source still gets an answer, with type 4 and id 0. Silence would already fail
    // inside ask().
    EXPECT_EQ(none.type, 4);
    EXPECT_EQ(none.id, 0);
}

TEST_F(ExportRequests, AGapExportsAsTheLastFrameBeforeIt) {
    startServer();
    auto c = loggedIn();
    // Source 1 recorded nothing during hh:07; at 10:07:30 the answer is the
    // last frame of 10:06:59.
    const int minute = hourlyGapMinute(1);
    // Minutes are worth 100000 in the packed form: minute 7 gives 100000000 + 700000 + 30000 =
    // 100730000, which is 10:07:30.000.
    const std::int32_t gapTime = 100000000 + minute * 100000 + 30000;
    // For minute 7 this is 100000000 + 600000 + 59999 = 100659999, or 10:06:59.999. The sum needs
    // a gap minute of at least 1; minute 0 would borrow from the hour and give 99959999, which is
    // no time of day.
    const std::int32_t beforeGap = 100000000 + (minute - 1) * 100000 + 59999;
    const ExportAnswer a = ask(*c, 1, yesterdayAt(gapTime), -10);
    EXPECT_EQ(a.id, frameAt(yesterdayAt(beforeGap)).frameId);
    EXPECT_TRUE(a.hasData);
    // In the night's gap: the last frame before 02:00.
    const ExportAnswer night = ask(*c, 1, yesterdayAt(21000000), -10);  // 02:10:00
    // Hours below ten are written without their leading zero, since a literal that starts with 0
    // would be read as octal.
    EXPECT_EQ(night.id, frameAt(yesterdayAt(15959999)).frameId);        // 01:59:59.999
}

TEST_F(ExportRequests, AnEngineOfTheSessionNamesItsSource) {
    startServer();
    auto c = loggedIn();
    const std::int16_t engine = engineOf(*c, 1);
    ASSERT_GT(engine, 0);
    const DateTimeCodes at = yesterdayAt(90000000);
    // The engine number travels in the same field as a source number. The answer must be the frame
    // of source 1, to which the engine belongs.
    const ExportAnswer a = ask(*c, engine, at, -10);
    EXPECT_EQ(a.id, frameAt(at).frameId);
    EXPECT_EQ(a.type, 1);
}

TEST_F(ExportRequests, FaultItemsOfTheAnswers) {
    const DateTimeCodes at = yesterdayAt(100000000);
    const DateTimeCodes later = yesterdayAt(100001000);
    // One fault script and the check of its effect. Each check gets its own connection, so counted
    // items such as @2 start from that check's first request.
    struct Case {
        const char* faults;
        std::function<void(ExportRequests&, TestClient&)> check;
    };
    const Case cases[] = {
        {"export-data-type:2",
         [&](ExportRequests& t, TestClient& c) { EXPECT_EQ(t.ask(c, 1, at, -10).type, 2); }},
        {"corrupt-jpeg:0030@2",
         [&](ExportRequests& t, TestClient& c) {
             const ExportAnswer good = t.ask(c, 1, at, -10);
             // The order of the two requests matters: @2 picks the second 0030 answer, so the
             // first picture must arrive whole. Sending good.id does not suppress the second
             // picture, because the moment a second later has a different frame.
             const ExportAnswer bad = t.ask(c, 1, later, good.id);
             EXPECT_EQ(good.data, recordedData(t.gate(), t.frameAt(at)));
             EXPECT_NE(bad.data, recordedData(t.gate(), t.frameAt(later)));
             // The spoiled picture keeps the JPEG start marker FF D8, so a look at its first two
             // bytes would not reveal the damage.
             EXPECT_EQ(bad.data.substr(0, 2), "\xFF\xD8");
         }},
        {"repeat-frame-id",
         [&](ExportRequests& t, TestClient& c) {
             const ExportAnswer first = t.ask(c, 1, at, -10);
             const ExportAnswer second = t.ask(c, 1, later, first.id);
             // The answer to the later moment carries the old id. As that equals the last id the
             // client sent, the picture is left out as well.
             EXPECT_EQ(second.id, first.id);
             EXPECT_FALSE(second.hasData);
             // A new export starts over.
             EXPECT_EQ(t.ask(c, 1, later, -10).id, t.frameAt(later).frameId);
         }},
        {"export-first-id:-10",
         [&](ExportRequests& t, TestClient& c) {
             const ExportAnswer first = t.ask(c, 1, at, -10);
             EXPECT_EQ(first.id, -10);
             // The forced id equals the last id in the request, yet the picture is still sent.
             EXPECT_TRUE(first.hasData);
             // Only the connection's first answer.
             EXPECT_EQ(t.ask(c, 1, later, -10).id, t.frameAt(later).frameId);
         }},
        {"huge-jpeg-header",
         [&](ExportRequests& t, TestClient& c) {
             const ByteString jpeg = t.ask(c, 1, at, -10).data;
             const ByteString good = recordedData(t.gate(), t.frameAt(at));
             // Equal sizes show that the header is changed in place, with no bytes added or
             // removed.
             ASSERT_EQ(jpeg.size(), good.size());
             const std::size_t sof = jpeg.find("\xFF\xC0");
             // This must stop the check: npos + 5 wraps round to 4, and the next line would
             // compare unrelated bytes.
             ASSERT_NE(sof, std::string::npos);
             // After the two marker bytes of FF C0 come two of length and one of precision, so
             // height and width start at offset 5. 4E 20 is 20000, for both.
             EXPECT_EQ(jpeg.substr(sof + 5, 4), ByteString("\x4E\x20\x4E\x20"));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.faults);
        startServer();
        // Set before loggedIn() connects, because the script applies to connections accepted from
        // then on. The result is dereferenced unchecked, so the texts in the table must parse.
        server_->setFaultsForNewConnections(*parseFaultScript(k.faults).script);
        auto c = loggedIn();
        k.check(*this, *c);
    }
}

// Tests the configuration parser alone; no server is started. Names are kept character for
// character, path parts and backslash included. A name of 300 characters passes and one of 1001 is
// refused; where between them the limit lies is not tested here.
TEST_F(ExportRequests, HostileAndLongSourceNamesAreAccepted) {
    const std::string longName(300, 'n');
    const auto parsed = parseServerConfig(
        "[source 1]\nname = ../../x\\y\ntype = image\n[source 2]\nname = " + longName + "\n");
    ASSERT_TRUE(parsed.config) << parsed.error;
    EXPECT_EQ(parsed.config->sources.at(0).name, "../../x\\y");
    EXPECT_EQ(parsed.config->sources.at(1).name, longName);
    EXPECT_FALSE(parseServerConfig("[source 1]\nname = " + std::string(1001, 'n') + "\n").config);
}

TEST_F(ExportRequests, BeforeALoginNothingIsAnswered) {
    startServer();
    auto c = client();
    qmp::FrameDataRequest request;
    request.position = yesterdayAt(100000000);
    request.sourceId = 1;
    ASSERT_TRUE(c->send(request));
    // The session request serves as a probe. If its answer, 0011, is the first thing to arrive,
    // the frame request sent before it was passed over, and no timeout has to be waited out.
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    const auto next = c->next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->code, "0011");
}

}  // namespace
}  // namespace ostrel::server::testing
