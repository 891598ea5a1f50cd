// Track creation ("0005" -> "0006") against a running server: one engine per
// track in request order, ids unique across sessions and apart from the
// configured sources, unknown tracks answered with -1, engines ending with
// their connection.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/demo_archive.h"
#include "server/recordings.h"
#include "server/tests/support/server_fixture.h"
#include "server/text_recordings.h"

namespace ostrel::server::testing {
namespace {

// SetUp gives each test a running server with the usual configuration; a test that needs another
// one drops that server and starts its own. The helpers turn one request into one parsed answer,
// so the tests compare entries instead of bytes.
class TrackCreation : public ServerFixture {
protected:
    void SetUp() override { startServer(); }

    // A file of the demo archive, by its bare name.
    std::string someFileName(TestClient& c) {
        EXPECT_TRUE(c.send(qmp::SrcFileRequest{false, 1}));
        const auto answer = c.nextWithCode("0016");
        if (!answer) return {};
        const auto list = qmp::parseMessage<qmp::SrcFilesResponse>(answer->fieldMap());
        // Returned as an own string, since the parsed list only views the local answer. A missing
        // answer and an empty list both give an empty name, which the caller has to check.
        return list.files.empty() ? std::string() : std::string(list.files.front().name);
    }

    // `keep` receives the whole frame and must outlive the returned info. Two answers that are
    // compared need two strings: reusing one would change the bytes under the first. Without an
    // answer the info has no entries, so callers check the size before they index.
    qmp::TrackInfo create(TestClient& c, std::vector<std::int16_t> sources,
                          std::vector<ByteString> files, ByteString& keep) {
        qmp::CreateTracksRequest request;
        request.sourceIds = std::move(sources);
        for (const ByteString& f : files) request.filePaths.push_back(f);
        EXPECT_TRUE(c.send(request));
        const auto answer = c.nextWithCode("0006");
        if (!answer) return {};
        keep = answer->frame;
        QmPFieldMap fields;
        EXPECT_EQ(parseQmPFrame(keep, fields).result, QmPParseResult::QmPParseOk);
        qmp::TrackInfo info = qmp::parseMessage<qmp::TrackInfo>(fields);
        // Copy the views out of `fields`' lifetime: they point into `keep`.
        return info;
    }
};

TEST_F(TrackCreation, SourcesInOrderThenFilesWithUniqueEnginesAndMinusOneForUnknownTracks) {
    auto c = loggedIn();
    const std::string file = someFileName(*c);
    ASSERT_FALSE(file.empty());
    ByteString keep;
    // Three sources and two paths make five tracks: entries 0 to 2 are sources 2, 1 and 99,
    // entries 3 and 4 the files. Asking for 2 before 1 shows that the request's order counts, not
    // that of the ids.
    const auto info =
        create(*c, {2, 1, 99}, {"SRC\\Gate\\" + ByteString(file), "C:\\nowhere\\NOFILE.AVI"}, keep);
    ASSERT_EQ(info.error, qmp::TrackListError::None);
    ASSERT_EQ(info.trackCount, 5);
    ASSERT_EQ(info.entries.size(), 5u);
    EXPECT_EQ(info.entries[0].trackType, 1);
    EXPECT_EQ(info.entries[0].sourceId, 2);
    EXPECT_EQ(info.entries[0].name, "Till");
    EXPECT_EQ(info.entries[1].sourceId, 1);
    EXPECT_EQ(info.entries[1].name, "Gate");
    EXPECT_EQ(info.entries[2].engineSourceId, -1);  // no source 99
    EXPECT_EQ(info.entries[3].trackType, 2);
    // The path comes back as it was asked, while the name is only its last part; the archive is
    // searched by that name alone.
    EXPECT_EQ(info.entries[3].filePath, "SRC\\Gate\\" + file);
    EXPECT_EQ(info.entries[3].name, file);
    ASSERT_TRUE(info.entries[3].recordingDate);
    // The date is a day number with the time of day as its fraction.
    EXPECT_GT(*info.entries[3].recordingDate, 40000.0);
    EXPECT_EQ(info.entries[4].engineSourceId, -1);  // no such file
    std::set<std::int16_t> ids;
    // Entries 2 and 4 carry -1 and are left out, so three different values in the set mean that no
    // two engines share an id.
    for (std::size_t i : {0u, 1u, 3u}) {
        const std::int16_t id = info.entries[i].engineSourceId;
        EXPECT_GT(id, 6) << "positive and never a configured source id";
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u);
    // The two unknown tracks take up no engine.
    EXPECT_EQ(server_->engines().count(), 3u);
}

TEST_F(TrackCreation, EngineIdsAreUniqueAcrossSessionsAndEndWithTheirConnection) {
    auto a = loggedIn();
    auto b = loggedIn();
    ByteString keepA, keepB, keepC;
    const auto first = create(*a, {1, 2}, {}, keepA);
    const auto second = create(*b, {1, 2}, {}, keepB);
    ASSERT_EQ(first.entries.size(), 2u);
    ASSERT_EQ(second.entries.size(), 2u);
    std::set<std::int16_t> ids;
    for (const auto* info : {&first, &second})
        for (const auto& e : info->entries) ids.insert(e.engineSourceId);
    // Both sessions asked for the same two sources, so four different ids show that engines are
    // made per track and session, not shared per source.
    EXPECT_EQ(ids.size(), 4u);
    // A second request replaces the session's engines.
    const auto again = create(*a, {5}, {}, keepC);
    ASSERT_EQ(again.entries.size(), 1u);
    EXPECT_EQ(ids.count(again.entries[0].engineSourceId), 0u);
    // One new engine of the first session and the two untouched ones of the second.
    EXPECT_EQ(server_->engines().count(), 3u);
    a.reset();
    b.reset();
    // The server notices a closed connection in its own time, so the count is polled for up to 500
    // steps of 2 ms, about a second, before it is checked.
    for (int i = 0; i < 500 && server_->engines().count() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(server_->engines().count(), 0u);
}

TEST_F(TrackCreation, AFrameRequestPositionsOnlyItsSessionsEngines) {
    auto a = loggedIn();
    auto b = loggedIn();
    ByteString keepA, keepB;
    const auto mine = create(*a, {1, 2}, {}, keepA);
    const auto theirs = create(*b, {1}, {}, keepB);
    ASSERT_EQ(mine.entries.size(), 2u);
    ASSERT_EQ(theirs.entries.size(), 1u);
    const std::int16_t first = mine.entries[0].engineSourceId;
    // A new engine has no position until a frame request gives it one, so the checks below cannot
    // pass on a value that was there before.
    EXPECT_FALSE(server_->engines().find(first)->position);
    // 93000000 is 09:30:00.000: 9 times 10000000 for the hours plus 30 times 100000 for the
    // minutes.
    const DateTimeCodes at{todayDateCode(), 93000000};
    ASSERT_TRUE(a->send(qmp::FrameRequest{at, -250}));
    // A stream list request behind it: once answered, the frame request was handled.
    ASSERT_TRUE(a->send(qmp::StreamNGNInfoRequest{}));
    ASSERT_TRUE(a->nextWithCode("0002"));
    // The request names no engine; it moves both engines of its session, and the -250 arrives as
    // their interval.
    for (const auto& e : mine.entries) {
        const auto engine = server_->engines().find(e.engineSourceId);
        ASSERT_TRUE(engine && engine->position);
        EXPECT_EQ(*engine->position, at);
        EXPECT_EQ(engine->interval, -250);
    }
    EXPECT_FALSE(server_->engines().find(theirs.entries[0].engineSourceId)->position);
}

// The track list's fault items, each read back through the shared reader as
// the player reads it.
TEST_F(TrackCreation, TrackListFaultsShapeTheAnswer) {
    struct Case {
        const char* script;
        std::int16_t count;  // field 5 as read
        std::size_t entries;
        qmp::TrackListError error;
    };
    // Each case asks for three tracks, and the scripts count entries from 1. A spoilt second track
    // entry leaves the reader one entry, a cut third engine entry leaves two. "track-count:0"
    // changes field 5 alone: the entry fields are still sent, yet none is read. Two surplus tracks
    // make 3 + 2 = 5.
    const std::vector<Case> cases = {
        {"bad-track-entry:2", 3, 1, qmp::TrackListError::InvalidTrackInfo},
        {"empty-track-entry:2", 3, 3, qmp::TrackListError::None},
        {"short-engine-entry:3", 3, 2, qmp::TrackListError::InvalidEngineList},
        {"track-count:0", 0, 0, qmp::TrackListError::None},
        {"surplus-tracks:2", 5, 5, qmp::TrackListError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The script reaches only connections made afterwards, so it has to be set before the
        // login.
        server_->setFaultsForNewConnections(*parseFaultScript(c.script).script);
        auto client = loggedIn();
        ByteString keep;
        const auto info = create(*client, {1, 2, 5}, {}, keep);
        EXPECT_EQ(info.trackCount, c.count);
        EXPECT_EQ(info.entries.size(), c.entries);
        EXPECT_EQ(info.error, c.error);
        if (std::string(c.script) == "empty-track-entry:2") {
            ASSERT_EQ(info.entries.size(), 3u);
            // An emptied track entry is no error: the name and the engine id are then read from
            // the engine entry, which this fault leaves whole.
            EXPECT_FALSE(info.entries[1].fromTrackEntry);
            EXPECT_EQ(info.entries[1].name, "Till");
            EXPECT_GT(info.entries[1].engineSourceId, 6);
        }
        if (std::string(c.script) == "surplus-tracks:2") {
            EXPECT_EQ(info.entries[3].engineSourceId, -1);
            EXPECT_EQ(info.entries[4].engineSourceId, -1);
        }
    }
}

TEST_F(TrackCreation, TheStreamListComesAgainAfterTheNamedRequest) {
    server_->setFaultsForNewConnections(*parseFaultScript("stream-list-after:0017").script);
    auto c = loggedIn();
    ASSERT_TRUE(c->send(qmp::ArchieveStructureRequest{}));
    // Taken with next() and not by code, because the order is what is tested: first the request's
    // own answer, then the stream list.
    auto answer = c->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, "0018");
    answer = c->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, "0002");
    // Only after that request.
    ASSERT_TRUE(c->send(qmp::SrcFileRequest{false, 1}));
    answer = c->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, "0016");
    EXPECT_FALSE(c->next(std::chrono::milliseconds(200)));
}

// More track lists than there are engine ids: the ids of ended engines are
// given again, never one still in use, so nobody runs out.
TEST_F(TrackCreation, EndedEnginesHandTheirIdsOnSoNoSessionRunsOut) {
    // SetUp has already started a server; it has to end before one with another cap takes its
    // place.
    server_.reset();
    ServerConfig config = smallConfig();
    config.maxEnginesPerSession = 100;
    startServer(config);
    auto a = loggedIn();
    ByteString keepA;
    std::set<std::int16_t> held;
    // This session stays connected to the end, so its two ids remain in use through all the rounds
    // below.
    for (const auto& e : create(*a, {1, 2}, {}, keepA).entries) held.insert(e.engineSourceId);
    ASSERT_EQ(held.size(), 2u);
    auto b = loggedIn();
    qmp::CreateTracksRequest hundred;
    hundred.sourceIds.assign(100, 1);
    std::set<std::int16_t> seen;
    // 330 rounds of 100 engines need 33000 ids, more than the 32767 positive values of an int16,
    // so ids must be given again. Each round replaces the engines of the one before, which frees
    // theirs.
    for (int round = 0; round < 330; ++round) {
        ASSERT_TRUE(b->send(hundred));
        const auto answer = b->nextWithCode("0006");
        ASSERT_TRUE(answer);
        const auto info = qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap());
        ASSERT_EQ(info.entries.size(), 100u);
        for (const qmp::TrackInfoEntry& e : info.entries) {
            ASSERT_GT(e.engineSourceId, 6) << "round " << round;
            EXPECT_EQ(held.count(e.engineSourceId), 0u);
            seen.insert(e.engineSourceId);
        }
    }
    // Nearly the whole range is used before ids repeat, so a freed id does not come straight back.
    EXPECT_GT(seen.size(), 32000u);
    auto c = loggedIn();
    EXPECT_GT(engineOf(*c, 1), 6);
}

TEST_F(TrackCreation, ASessionGetsMinusOneOnlyBeyondItsOwnCap) {
    server_.reset();
    ServerConfig config = smallConfig();
    config.maxEnginesPerSession = 5;
    startServer(config);
    auto a = loggedIn();
    ByteString keep;
    const auto info = create(*a, {1, 2, 3, 4, 5, 6, 1, 2}, {}, keep);
    ASSERT_EQ(info.entries.size(), 8u);
    // The cap is filled in track order: of eight tracks the first five get engines and the last
    // three -1, although their sources exist.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(info.entries[i].engineSourceId > 0, i < 5) << i;
    auto b = loggedIn();
    ByteString keepB;
    const auto other = create(*b, {1, 2, 3, 4, 5}, {}, keepB);
    ASSERT_EQ(other.entries.size(), 5u);
    // The first session's full cap takes nothing from the second, which gets all five of its own.
    for (const auto& e : other.entries) EXPECT_GT(e.engineSourceId, 6);
}

// A receiver keeps to the engine it followed: when that one ends, a later
// engine that is given its id plays nothing to it.
TEST_F(TrackCreation, AFollowerOfAnEndedEngineIsNotHandedTheOneThatTakesItsId) {
    // 10:05:10.000 yesterday; both sessions play this same moment, so the later engine has the
    // same thing to send.
    const DateTimeCodes event{dayBefore(todayDateCode()), 100510000};
    auto a = loggedIn();
    const std::int16_t engine = engineOf(*a, 1);
    ASSERT_GT(engine, 0);
    auto receiver = watching(engine);
    ASSERT_TRUE(a->send(qmp::FrameRequest{event, 0}));
    const auto typeOf = [](const Received& r) {
        return qmp::parseMessage<qmp::DataResponse>(r.fieldMap()).dataType;
    };
    std::optional<Received> data;
    // Other data types are skipped until type 1 comes. A time-out leaves `data` empty and ends the
    // loop, which the assertion after it reports.
    while ((data = receiver->nextWithCode("0004")) && typeOf(*data) != 1) {
    }
    ASSERT_TRUE(data) << "the engine played";
    a.reset();
    // Type 4 has to be seen before the id is hunted for; otherwise the receiver might still be
    // following the old engine.
    while ((data = receiver->nextWithCode("0004")) && typeOf(*data) != 4) {
    }
    ASSERT_TRUE(data) << "its end told";

    auto b = loggedIn();
    qmp::CreateTracksRequest many;
    many.sourceIds.assign(64, 1);
    bool again = false;
    // 600 rounds of 64 are 38400 ids, more than an int16 has positive values, so the old id has to
    // return. The loop stops at that round, because one more request would replace the engine that
    // now holds it.
    for (int round = 0; round < 600 && !again; ++round) {
        ASSERT_TRUE(b->send(many));
        const auto answer = b->nextWithCode("0006");
        ASSERT_TRUE(answer);
        for (const auto& e : qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap()).entries)
            again = again || e.engineSourceId == engine;
    }
    ASSERT_TRUE(again) << "the id came round again";
    ASSERT_TRUE(b->send(qmp::FrameRequest{event, 0}));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Silence can only be watched for a while: 300 ms in slices of 50 ms. Further messages of type
    // 4 are accepted, anything else means the new engine was followed.
    while (std::chrono::steady_clock::now() < until) {
        if (const auto more = receiver->nextWithCode("0004", std::chrono::milliseconds(50))) {
            EXPECT_EQ(typeOf(*more), 4);
        }
    }
}

TEST_F(TrackCreation, ARequestBeforeALoginIsDropped) {
    auto c = client();
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(qmp::CreateTracksRequest{{1}, {}, true}));
    // The request is dropped without an answer, so the test can only wait and then check that no
    // engine was made.
    EXPECT_FALSE(c->nextWithCode("0006", std::chrono::milliseconds(300)));
    EXPECT_EQ(server_->engines().count(), 0u);
}

}  // namespace
}  // namespace ostrel::server::testing
