// The live side end to end: a client built from the shared codecs talks to
// a server on a loopback port. Time-outs are generous bounds, and the time
// constants run a hundred times faster than in production.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/ostrel_event.h"
#include "client/foundation/core/protocol_values.h"
#include "server/tests/support/server_fixture.h"
#include "server/timing.h"

namespace ostrel::server::testing {
namespace {

// Starts a server inside the test process and checks, over real connections, what it sends back.
// The order of calls matters: a session request gives an id, the login (answered by 0013) proves
// the password against that id, and only then does the server answer a list request with 0002 or a
// data request with a stream. The stream is pushed without further asking: 0004 carries data and
// 0031 repeats the last state. Tests read the messages through the shared codecs, and look at raw
// fields where the exact bytes matter; the fixtures share server_, which some tests replace with
// one of another configuration.
qmp::DataResponse dataOf(const Received& message) {
    return qmp::parseMessage<qmp::DataResponse>(message.fieldMap());
}

// Milliseconds since midnight of a time code.
std::int64_t msOfDay(std::int32_t timeCode) {
    // Adding 0.5 rounds to the nearest millisecond, where a plain cast would cut down: 1039.9999
    // becomes 1040, not 1039.
    return static_cast<std::int64_t>(OstrelLibNew::HmsCodeToSeconds(timeCode) * 1000 + 0.5);
}

// Googletest builds a new fixture for each test, so each one begins with a newly started server
// and no earlier logins or failures.
class Handshake : public ServerFixture {
protected:
    void SetUp() override { startServer(); }
};

TEST_F(Handshake, EverySessionRequestGetsAFreshNonEmptyId) {
    auto c = client();
    const auto first = c->openSession();
    const auto second = c->openSession();
    auto other = client();
    // Ids must differ between connections as well as within one: the login proof is bound to the
    // id, and a shared id would let a proof from one connection fit another.
    const auto third = other->openSession();
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(first->empty());
    EXPECT_NE(*first, *second);
    EXPECT_NE(*first, *third);
}

TEST_F(Handshake, RightProofIsAcceptedWithTheUsersRights) {
    auto c = client();
    ASSERT_TRUE(c->openSession());
    const auto answer = c->login("demo", "demo");
    ASSERT_TRUE(answer);
    // Field 4 is a single byte, 1 for accepted and 0 for rejected. Field 17 holds the user's
    // rights as decimal text.
    EXPECT_EQ(answer->field(4), ByteString(1, '\x01'));
    EXPECT_EQ(answer->field(17), CommonLib::LongToStr(367));
}

TEST_F(Handshake, WrongProofsAreRejectedAndTheConnectionStaysOpen) {
    struct Case {
        const char* name;
        std::string user;
        // A function rather than a value, because the proof depends on the session id, which is
        // known only once the case has opened its session.
        std::function<ByteString(const std::string& session)> proof;
    };
    const std::vector<Case> cases = {
        {"wrong password", "demo",
         [](const std::string& s) { return LoginDigest(s, PWHash::fromPassword("Demo")); }},
        {"unknown user", "nobody",
         [](const std::string& s) { return LoginDigest(s, PWHash::fromPassword("demo")); }},
        {"another user's password", "viewer",
         [](const std::string& s) { return LoginDigest(s, PWHash::fromPassword("demo")); }},
        {"clear password instead of its digest", "demo",
         [](const std::string& s) { return OstrelLibNew::Sha1Hex(s + "demo"); }},
        {"digest in lower case", "demo",
         [](const std::string& s) {
             // The digest is the right one except for its letter case, so a rejection shows that
             // the comparison is exact. The cast to unsigned char is needed because tolower() is
             // undefined for negative values other than EOF.
             ByteString d = LoginDigest(s, PWHash::fromPassword("demo"));
             for (char& ch : d)
                 ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
             return d;
         }},
        {"proof of another session", "demo",
         [](const std::string&) {
             // Right user and right password, but a made-up session id: this stands for a proof
             // recorded in one session and replayed in another.
             return LoginDigest("0123456789ABCDEF", PWHash::fromPassword("demo"));
         }},
        {"password digest alone", "demo",
         [](const std::string&) { return ByteString(PWHash::fromPassword("demo").digits()); }},
        {"empty proof", "demo", [](const std::string&) { return ByteString(); }},
    };
    // Four failures in a row leave a connection open (the fifth closes it):
    // four cases a connection, then the right proof on it is accepted.
    for (std::size_t first = 0; first < cases.size(); first += 4) {
        auto c = client();
        // The eight cases make two connections, 0 to 3 and 4 to 7. The min() keeps the last group
        // in range when the number of cases is no multiple of four.
        for (std::size_t i = first; i < std::min(first + 4, cases.size()); ++i) {
            const Case& test = cases[i];
            SCOPED_TRACE(test.name);
            // Each attempt opens its own session, so the proof is made from the current id and
            // only the fault named by the case can cause the rejection.
            const auto session = c->openSession();
            ASSERT_TRUE(session);
            ASSERT_TRUE(c->send(qmp::LoginRequest{test.user, test.proof(*session)}));
            const auto answer = c->nextWithCode("0013");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->field(4), ByteString(1, '\0'));
            EXPECT_EQ(CommonLib::StrToLong(answer->field(17)), 0);
        }
        // Same connection, right proof: accepted.
        ASSERT_TRUE(c->openSession());
        // Another user than in most of the failed attempts, with rights of its own: 32 here
        // against 367 for demo. The failures before it must leave no trace in the answer.
        const auto answer = c->login("viewer", "secret");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->field(4), ByteString(1, '\x01'));
        EXPECT_EQ(CommonLib::StrToLong(answer->field(17)), 32);
    }
}

TEST_F(Handshake, LoginBeforeAnySessionIsRejected) {
    auto c = client();
    ASSERT_TRUE(c->send(qmp::LoginRequest{"demo", LoginDigest("", PWHash::fromPassword("demo"))}));
    // Unlike a list or data request before login, a login without a session is answered, with an
    // ordinary rejection.
    const auto answer = c->nextWithCode("0013");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->field(4), ByteString(1, '\0'));
}

TEST_F(Handshake, ListAndDataBeforeLoginAreDroppedNotAnswered) {
    auto c = client();
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    // Any message at all within 300 ms would fail this. Together with the check that the
    // connection is still open, it tells a dropped request from a refused connection.
    EXPECT_FALSE(c->next(300ms));
    EXPECT_FALSE(c->peerClosed());
    const auto answer = c->login("demo", "demo");  // the session still works
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->field(4), ByteString(1, '\x01'));
}

TEST_F(Handshake, ANewSessionLogsOut) {
    auto c = client();
    ASSERT_TRUE(c->logIn("demo", "demo"));
    // Opening a session on a logged-in connection discards the login, so the list request below
    // meets the same silence as one sent before any login.
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    EXPECT_FALSE(c->next(300ms));
}

// Has no SetUp(), because each test starts the server with a configuration of its own choice.
class StreamList : public ServerFixture {};

TEST_F(StreamList, HoldsTheCountAndOneRecordPerSourceInOrder) {
    startServer();
    auto c = client();
    ASSERT_TRUE(c->logIn("demo", "demo"));
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    const auto list = c->nextWithCode("0002");
    ASSERT_TRUE(list);
    const ServerConfig config = smallConfig();
    EXPECT_EQ(list->field(5),
              CommonLib::IntegerToStr(static_cast<std::int16_t>(config.sources.size())));
    for (std::size_t i = 0; i < config.sources.size(); ++i) {
        // Source i is sent in field 100 + i, so the third source is in field 102. The expected
        // bytes come from the shared codec, which makes this a comparison of the whole record and
        // not of single members.
        StreamInfoRecord expected;
        expected.StreamNumber = config.sources[i].id;
        expected.StreamName = config.sources[i].name;
        expected.Text2 = sourceKindName(config.sources[i].kind);
        EXPECT_EQ(list->field(static_cast<QmPFieldId>(100 + i)),
                  OstrelLibNew::StreamInfoToBinary(expected))
            << i;
    }
    // The field after the last record must be absent, so surplus records are noticed. Field 20 is
    // sent only when there is a corporate configuration, as the next test shows.
    EXPECT_FALSE(list->has(static_cast<QmPFieldId>(100 + config.sources.size())));
    EXPECT_FALSE(list->has(20));
    // The fields in the catalogue's order: code, count, records.
    EXPECT_EQ(list->fields[0].first, 1);
    EXPECT_EQ(list->fields[1].first, 5);
    EXPECT_EQ(list->fields[2].first, 100);
}

TEST_F(StreamList, CarriesTheCorporateConfigurationWhenThereIsOne) {
    ServerConfig config = smallConfig();
    // The length is given because a zero byte belongs to the value and a bare literal would end
    // there. The bytes must come back unchanged in field 20.
    config.corporateConfig = ByteString("\x02\x00corp\xFF", 7);
    startServer(config);
    auto c = client();
    ASSERT_TRUE(c->logIn("demo", "demo"));
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    const auto list = c->nextWithCode("0002");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->field(20), config.corporateConfig);
}

TEST_F(StreamList, CheckedFramesCarryTheXorCheckByte) {
    ServerFixtureOptions options;
    options.checkedFrames = true;
    startServer(smallConfig(options));
    auto c = client();
    ASSERT_TRUE(c->openSession());
    const auto answer = c->login("demo", "demo");
    ASSERT_TRUE(answer);
    const ByteView frame = answer->frame;
    // The check byte is the last of the frame and is computed over all the bytes before it, so it
    // has to be left out of its own calculation.
    EXPECT_EQ(static_cast<std::uint8_t>(frame.back()),
              computeQmPCheck(frame.substr(0, frame.size() - 1)));
}

class LivePush : public ServerFixture {
protected:
    void SetUp() override { startServer(); }
};

TEST_F(LivePush, ImageFramesComeAtTheSourcesRateWithEveryField) {
    auto c = watching(1);
    std::vector<qmp::DataResponse> frames;
    std::vector<Received> raw;
    while (frames.size() < 12) {
        auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message) << "after " << frames.size() << " frames";
        // The message is parsed before it is moved away on the next line; the other way round
        // would parse an emptied one.
        frames.push_back(dataOf(*message));
        raw.push_back(std::move(*message));
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const qmp::DataResponse& f = frames[i];
        EXPECT_EQ(f.dataType, 1);
        EXPECT_LE(f.motionPercent, 100);
        ASSERT_TRUE(f.frameData);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(decodesAsJpeg(*f.frameData, &width, &height)) << i;
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 120);
        // Sizes are checked on the raw message, because the parsed values no longer show how many
        // bytes were sent.
        EXPECT_EQ(raw[i].field(3).size(), 4u);
        EXPECT_EQ(raw[i].field(4).size(), 1u);
        EXPECT_EQ(raw[i].field(6).size(), 1u);
        ASSERT_TRUE(f.frameDateTime);
        EXPECT_GT(f.frameDateTime->dateCode, 20000101);
        if (i == 0) continue;
        // 25 fps: frame times lie on a 40 ms grid and frame ids count the
        // grid's steps, so a skipped frame shows as a larger step, never as
        // a wrong one.
        const std::int64_t stepMs =
            msOfDay(f.frameDateTime->timeCode) - msOfDay(frames[i - 1].frameDateTime->timeCode);
        // Both steps are taken against the previous frame: an id step of 3 must go with 120 ms,
        // give or take 1 ms for rounding in the time code.
        const std::int32_t idStep = f.frameId - frames[i - 1].frameId;
        // The time of day starts again at midnight, so the difference across it would be a large
        // negative number.
        if (f.frameDateTime->dateCode != frames[i - 1].frameDateTime->dateCode)
            continue;  // midnight
        EXPECT_GE(idStep, 1);
        EXPECT_NEAR(static_cast<double>(stepMs), 40.0 * idStep, 1.0);
    }
}

TEST_F(LivePush, TextSourceSendsItsLineThenRepeatsUntilTheNextLine) {
    auto c = watching(2);
    const auto first = c->nextWithCode("0004");
    ASSERT_TRUE(first);
    const auto text = dataOf(*first);
    EXPECT_EQ(text.dataType, 2);
    ASSERT_TRUE(text.frameData);
    EXPECT_FALSE(text.frameData->empty());
    // Repeats every 10 ms (scaled), a new line every 120 ms: both show up.
    int repeats = 0;
    // Collects distinct frame ids, starting with the first line's. The loop ends when three
    // repeats and a second id have been seen, in whatever order they come; a message that fails to
    // arrive ends the test.
    std::set<std::int32_t> ids{text.frameId};
    while (repeats < 3 || ids.size() < 2) {
        const auto message = c->next();
        ASSERT_TRUE(message);
        if (message->code == "0031") {
            ++repeats;
            // A repeat has its code as the only field: it tells the client that nothing has
            // changed without sending the data again.
            EXPECT_EQ(message->fields.size(), 1u);
        } else if (message->code == "0004") {
            ids.insert(dataOf(*message).frameId);
        }
    }
}

TEST_F(LivePush, NoSignalNoDataAndUnknownSourcesSayWhatTheyAreAndRepeat) {
    // Pairs of source and expected data type. Source 999 is not configured and gets type 4, the
    // same as the source without data.
    const std::pair<std::int16_t, std::uint8_t> cases[] = {{3, 3}, {4, 4}, {999, 4}};
    for (const auto& [source, type] : cases) {
        SCOPED_TRACE(source);
        auto c = watching(source);
        const auto first = c->nextWithCode("0004");
        ASSERT_TRUE(first);
        EXPECT_EQ(dataOf(*first).dataType, type);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->nextWithCode("0031"));
    }
}

// The client asks again after 5 s without a message; the repeat, due a set
// time after the last message sent, must come well before that.
static_assert(kFrameRepeatInterval * 4 <= std::chrono::seconds(5));

TEST_F(LivePush, SlowPictureSourcesAreKeptAliveWithRepeats) {
    ServerConfig config = smallConfig();
    config.sources[0].picture.fps = 0.2;  // one picture every 5 s
    // SetUp() has already started a server with the default configuration; it is shut down before
    // the one with the slow source takes its place.
    server_.reset();
    startServer(config);
    auto c = watching(1);
    ASSERT_TRUE(c->nextWithCode("0004"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->nextWithCode("0031"));  // every 10 ms scaled
}

TEST_F(LivePush, SoundComesAsConsecutiveChunks) {
    auto c = watching(5);
    std::int32_t last = 0;
    for (int i = 0; i < 4; ++i) {
        const auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message);
        const auto data = dataOf(*message);
        EXPECT_EQ(data.dataType, 6);
        ASSERT_TRUE(data.frameData);
        EXPECT_EQ(data.frameData->size(), 800u);
        if (i > 0) {
            // Ids must rise, but a gap is allowed: 7, 8, 10 passes and 8, 8 does not. The first
            // chunk has nothing to be compared with.
            EXPECT_GE(data.frameId, last + 1);
        }
        last = data.frameId;
    }
}

TEST_F(LivePush, EventListSourceSendsEventLists) {
    auto c = watching(6);
    const auto message = c->nextWithCode("0004");
    ASSERT_TRUE(message);
    const auto data = dataOf(*message);
    EXPECT_EQ(data.dataType, 7);
    ASSERT_TRUE(data.frameData);
    OstrelEventList list;
    // The payload must be readable by the shared event list class and hold at least one event, so
    // an empty list is not sent as data.
    EXPECT_TRUE(list.FromString(*data.frameData));
    EXPECT_GE(list.GetEventCount(), 1);
}

TEST_F(LivePush, ASecondDataRequestRestartsWithoutDoubling) {
    auto c = watching(1);
    ASSERT_TRUE(c->nextWithCode("0004"));
    // With the request made by watching(), these two make three for the same source, sent without
    // waiting for an answer in between.
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    // With two pushes running, every frame id would arrive twice.
    std::vector<std::int32_t> ids;
    while (ids.size() < 20) {
        const auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message);
        ids.push_back(dataOf(*message).frameId);
    }
    // Each restart may send the current frame once more, so an id can come
    // up to three times around the restarts, in order; after that, every id
    // comes once.
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_GE(ids[i], ids[i - 1]) << i;
    // The ids do not fall, so equal ids three places apart mean four in a row: 7, 7, 7, 8 passes
    // and 7, 7, 7, 7 fails. Three requests explain three copies at most.
    for (std::size_t i = 0; i + 3 < ids.size(); ++i) EXPECT_NE(ids[i], ids[i + 3]) << i;
    // The last ten of the twenty are taken to lie past the restarts, so here each id must be
    // larger than the one before.
    for (std::size_t i = ids.size() - 10; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]) << i;
}

TEST_F(LivePush, ADataRequestForAnotherSourceSwitchesTheStream) {
    auto c = watching(1);
    ASSERT_TRUE(c->nextWithCode("0004"));
    ASSERT_TRUE(c->send(qmp::DataRequest{5}));
    // Image frames queued before the switch may still arrive; then only sound.
    int sound = 0;
    int imagesAfterSound = 0;
    while (sound < 5) {
        const auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message);
        const std::uint8_t type = dataOf(*message).dataType;
        if (type == 6) ++sound;
        // Pictures count only once the first sound has come. Later ones would mean that the old
        // push is still running beside the new one.
        if (type == 1 && sound > 0) ++imagesAfterSound;
    }
    EXPECT_EQ(imagesAfterSound, 0);
}

TEST_F(LivePush, ManyReceiversShareOneSource) {
    std::vector<std::unique_ptr<TestClient>> clients;
    // All eight are watching before any of them is read, so the source has to serve them at the
    // same time.
    for (int i = 0; i < 8; ++i) clients.push_back(watching(1));
    for (auto& c : clients) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->nextWithCode("0004"));
    }
    EXPECT_GE(server_->stats().connectionsOpen, 8u);
}

class SlowClient : public ServerFixture {};

TEST_F(SlowClient, LosesFramesInsteadOfGrowingTheServersQueue) {
    ServerConfig config = smallConfig();
    // Larger pictures than the 160 by 120 of the other tests fill the socket buffers sooner, so
    // the first drop comes within the time allowed.
    config.sources[0].picture = PictureSettings{640, 480, 25, 90, 0.4};
    startServer(config);
    auto idle = std::make_unique<TestClient>(server_->port(), 4096);
    ASSERT_TRUE(idle->logIn("demo", "demo"));
    ASSERT_TRUE(idle->send(qmp::DataRequest{1}));
    // Nothing is read: once the socket buffers are full, each new frame
    // replaces the one waiting in the queue instead of piling up behind it.
    const auto until = std::chrono::steady_clock::now() + 20s;
    // Polls the server's own counter, since the client must not read while it waits. The time
    // limit only ends the loop; the check after it decides the result.
    while (server_->stats().dataFramesDropped < 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(server_->stats().dataFramesDropped, 1u);
    // The slow client still gets whole frames once it reads, and others are served meanwhile.
    auto other = watching(1);
    ASSERT_TRUE(other->nextWithCode("0004"));
    // Frames have to be dropped whole: if part of one were missing from the byte stream, the
    // messages after it could not be read. The wait is longer here because this client has a
    // backlog to work through.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(idle->nextWithCode("0004", 10s));
}

}  // namespace
}  // namespace ostrel::server::testing
