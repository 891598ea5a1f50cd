// Every request a right-bound command of the client sends is checked
// against the user's rights, as the client enables the command: refused,
// it is answered as for something the server does not have.

#include "server/request_rights.h"

#include <gtest/gtest.h>

#include <functional>

#include "server/demo_archive.h"
#include "server/recordings.h"
#include "server/tests/support/server_fixture.h"
#include "server/text_recordings.h"

namespace ostrel::server::testing {
namespace {

// Runs a server with one account for each combination of rights under test and sends it the same
// requests as each of them. A request passes when the user holds at least one of the rights listed
// for it. Refusals arrive under the same message code as real answers, so each request brings a
// check that looks into the content. The last test compares the server's rights table with the bit
// values written out here, which is why these are not taken from the server's header.
constexpr std::int32_t kArchive = 1;
constexpr std::int32_t kCleanup = 2;
constexpr std::int32_t kReports = 4;
constexpr std::int32_t kPlayback = 32;

struct User {
    const char* name;
    // A bit mask of the values above. The 367 of "demo" is 256+64+32+8+4+2+1, so it holds all four
    // rights tested here.
    std::int32_t rights;
};
// "viewer" has the rights of the shipped configuration's: none.
constexpr User kUsers[] = {{"viewer", 0},          {"archivist", kArchive}, {"cleaner", kCleanup},
                           {"reporter", kReports}, {"player", kPlayback},   {"demo", 367}};

// The running server goes by the real date, so moments are set relative to today; yesterday is a
// day already over and still within the recorded span.
DateTimeCodes yesterdayAt(std::int32_t time) { return {dayBefore(todayDateCode()), time}; }
// Graph requests carry moments as days with a fraction, so milliseconds are divided by the
// 86,400,000 in a day. One hour is about 0.0417.
double dateValue(DateTimeCodes at) { return static_cast<double>(momentMs(at)) / 86400000.0; }

class RequestRights : public ServerFixture {
protected:
    // The configuration's own users are dropped, so the rights table above is the whole set of
    // accounts. Each password is the user's name, which the logins below rely on.
    void SetUp() override {
        ServerConfig config = smallConfig();
        config.users.clear();
        for (const User& u : kUsers)
            config.users.push_back({u.name, passwordDigest(u.name), u.rights, {}});
        startServer(config);
    }
};

struct Request {
    const char* what;
    std::int32_t anyOf;  // the rights that allow it
    std::function<bool(TestClient&)> send;
    // The code is the same whether the request is granted or refused, so receiving it proves only
    // that the server answered.
    const char* answerCode;
    // Whether the answer carries what was asked (else it is the refusal's).
    std::function<bool(const Received&)> granted;
};

const ByteString kEveryLine;  // an empty definition matches every line

// The folder has to be one the running server really lists, or the folder request would come back
// empty even for a user with the right. The hour from 10:00 to 11:00 yesterday contains recorded
// motion, so a permitted search finds something.
std::vector<Request> requests(const std::string& folder) {
    const DateTimeCodes from = yesterdayAt(100000000);
    const DateTimeCodes to = yesterdayAt(110000000);
    qmp::MDRequest motion;
    motion.from = from;
    motion.to = to;
    motion.sourceId = 1;
    motion.area[2] = motion.area[3] = 100;
    motion.field16 = 5;
    // Motion and text searches share one answer type, so both use this check.
    const auto found = [](const Received& r) {
        return qmp::parseMessage<qmp::SearchResponse>(r.fieldMap()).found();
    };
    return {
        {"source files", kArchive | kCleanup,
         [](TestClient& c) {
             return c.send(qmp::SrcFileRequest{false, 1});
         },
         "0016",
         [](const Received& r) {
             return !qmp::parseMessage<qmp::SrcFilesResponse>(r.fieldMap()).files.empty();
         }},
        {"archive folders", kArchive | kCleanup,
         [](TestClient& c) { return c.send(qmp::ArchieveStructureRequest{}); }, "0018",
         [](const Received& r) {
             return !qmp::parseMessage<qmp::ArchieveStructureResponse>(r.fieldMap())
                         .folders.empty();
         }},
        {"folder files", kArchive | kCleanup,
         [folder](TestClient& c) { return c.send(qmp::ArchFileRequest{folder}); }, "0020",
         [](const Received& r) {
             return !qmp::parseMessage<qmp::ArchFilesResponse>(r.fieldMap()).files.empty();
         }},
        {"track creation", kPlayback | kReports,
         [](TestClient& c) {
             return c.send(qmp::CreateTracksRequest{{1}, {}, true});
         },
         "0006",
         [](const Received& r) {
             const auto info = qmp::parseMessage<qmp::TrackInfo>(r.fieldMap());
             // An entry alone does not count as granted; it must also name an engine with a
             // positive id.
             return !info.entries.empty() && info.entries.front().engineSourceId > 0;
         }},
        {"export frame", kPlayback,
         [from](TestClient& c) {
             return c.send(qmp::FrameDataRequest{from, -10, 1});
         },
         "0030",
         [](const Received& r) { return r.has(2) && CommonLib::StrToLong(r.field(3)) > 0; }},
        {"activity graph", kPlayback,
         [from, to](TestClient& c) {
             return c.send(qmp::GraphRequest{1, 1, 4, dateValue(from), dateValue(to)});
         },
         "0009",
         [](const Received& r) {
             // Four 0xFF bytes are the series of a graph without recordings, one byte for each of
             // the 4 slots requested above. Changing the slot count means changing this length
             // too, or a refusal would be taken for data.
             return qmp::parseMessage<qmp::GraphResponse>(r.fieldMap()).series2 !=
                    "\xFF\xFF\xFF\xFF";
         }},
        {"motion search", kPlayback, [motion](TestClient& c) { return c.send(motion); }, "0024",
         found},
        {"text search", kPlayback,
         [](TestClient& c) {
             return c.send(qmp::TextSearchRequest{yesterdayAt(80000000), yesterdayAt(120000000), 2,
                                                  false, kEveryLine});
         },
         "0024", found},
        {"text count", kReports,
         [](TestClient& c) {
             qmp::TextCountRequest count;
             count.from = yesterdayAt(80000000);
             count.to = yesterdayAt(120000000);
             count.sourceId = 2;
             count.filters = {kEveryLine};
             return c.send(count);
         },
         "0028",
         [](const Received& r) {
             const auto counts = qmp::parseMessage<qmp::TextCountResponse>(r.fieldMap());
             // The list must hold a count above zero, because a list of zeros would say nothing
             // was counted.
             return !counts.hitCounts.empty() && counts.hitCounts.front() > 0;
         }},
    };
}

TEST_F(RequestRights, EachRequestIsAnsweredOnlyWithTheRightTheClientAsksForIt) {
    std::string folder;
    {
        auto demo = loggedIn("demo", "demo");
        ASSERT_TRUE(demo->send(qmp::ArchieveStructureRequest{}));
        const auto folders = demo->nextWithCode("0018");
        ASSERT_TRUE(folders);
        const auto list = qmp::parseMessage<qmp::ArchieveStructureResponse>(folders->fieldMap());
        ASSERT_FALSE(list.folders.empty());
        // Copied into a string of its own, because the parsed list ends with this block while the
        // name is used for every user below.
        folder = std::string(list.folders.front());
    }
    for (const User& user : kUsers) {
        auto c = loggedIn(user.name, user.name);
        for (const Request& request : requests(folder)) {
            SCOPED_TRACE(std::string(user.name) + ": " + request.what);
            // All nine requests of a user go over one connection, each answered before the next is
            // sent, so a refusal must leave the session usable.
            ASSERT_TRUE(request.send(*c));
            const auto answer = c->nextWithCode(request.answerCode);
            ASSERT_TRUE(answer) << "refused requests are answered too";
            // One shared bit is enough. Track creation allows 32|4 = 36: the reporter's 4 gives 4
            // and is granted, the cleaner's 2 gives 0 and is refused.
            EXPECT_EQ(request.granted(*answer), (user.rights & request.anyOf) != 0);
        }
    }
}

TEST_F(RequestRights, AViewerGetsNoDataFromAnEngineAndCannotMoveOrArchive) {
    auto demo = loggedIn("demo", "demo");
    const std::int16_t engine = engineOf(*demo, 1);
    ASSERT_GT(engine, 0);
    // Puts the engine on a recorded moment, so that a user with the right has data to receive from
    // it.
    ASSERT_TRUE(demo->send(qmp::FrameRequest{yesterdayAt(100510000), 0}));

    auto viewer = loggedIn("viewer", "viewer");
    ASSERT_TRUE(viewer->send(qmp::DataRequest{engine}));
    const auto data = viewer->nextWithCode("0004");
    ASSERT_TRUE(data);
    EXPECT_EQ(qmp::parseMessage<qmp::DataResponse>(data->fieldMap()).dataType, 4);
    auto player = loggedIn("player", "player");
    // The player asks for the same engine, which belongs to demo's session. The different data
    // type therefore comes from the playback right, not from who owns the engine.
    ASSERT_TRUE(player->send(qmp::DataRequest{engine}));
    const auto played = player->nextWithCode("0004");
    ASSERT_TRUE(played);
    EXPECT_EQ(qmp::parseMessage<qmp::DataResponse>(played->fieldMap()).dataType, 1);

    // No answer is read for this request; its refusal is looked up in the log. The archive request
    // sent after it is answered first, which gives the server time to have handled this one.
    ASSERT_TRUE(viewer->send(qmp::FrameRequest{yesterdayAt(100000000), 0}));
    ASSERT_TRUE(viewer->send(qmp::FileFunctionRequest{"001C1708.AVI", kArchiveFunction}));
    const auto archived = viewer->nextWithCode("0022");
    ASSERT_TRUE(archived);
    EXPECT_EQ(qmp::parseMessage<qmp::FileFunctionResponse>(archived->fieldMap()).result,
              static_cast<std::uint8_t>(FileFunctionResult::NotAllowed));
    EXPECT_EQ(logged("FrameRequest refused: user 'viewer' has not the playback right"), 1u);
    EXPECT_EQ(logged("following a playback engine refused"), 1u);
}

TEST(RequestRightsTable, TheBitsAreTheClientsAndEachCodeHasOneEntry) {
    EXPECT_EQ(kRightArchive, kArchive);
    EXPECT_EQ(kRightCleanup, kCleanup);
    EXPECT_EQ(kRightReports, kReports);
    EXPECT_EQ(kRightPlayback, kPlayback);
    // Comparing each entry with those after it covers every pair once. A mask of 0 is ruled out
    // because it would read like the 0 that means no right is needed.
    for (std::size_t i = 0; i < std::size(kRequestRights); ++i) {
        EXPECT_NE(kRequestRights[i].anyOf, 0);
        for (std::size_t j = i + 1; j < std::size(kRequestRights); ++j)
            EXPECT_NE(kRequestRights[i].code, kRequestRights[j].code);
    }
    // The table asks nothing for a data request, although the viewer above is refused an engine's
    // data: that decision depends on what is followed, not on the message code.
    EXPECT_EQ(rightsNeeded(qmp::MessageCode::DataRequest), 0);
    EXPECT_EQ(rightNames(kRightArchive | kRightCleanup), "archive or clean-up");
}

}  // namespace
}  // namespace ostrel::server::testing
