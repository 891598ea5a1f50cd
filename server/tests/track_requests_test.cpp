// Track creation and the text count against a running server.

#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"
#include "server/demo_archive.h"
#include "server/tests/support/server_fixture.h"
#include "server/text_recordings.h"

namespace ostrel::server::testing {
namespace {

// Time codes hold hours, minutes, seconds and milliseconds as decimal digits, HHMMSSmmm, so they
// compare in the order of time.
constexpr std::int32_t kTen = 100000000;       // 10:00:00.000
constexpr std::int32_t kToEleven = 105959000;  // 10:59:59.000

class TrackRequests : public ServerFixture {
protected:
    void SetUp() override { startServer(); }

    // Asks for a single source and no files, so the answer has one entry and at most one engine.
    static qmp::CreateTracksRequest tracks(std::int16_t source) {
        qmp::CreateTracksRequest ask;
        ask.sourceIds = {source};
        ask.withFileField = false;
        return ask;
    }
    // An hour of yesterday, counting TOTAL, CASH and CARD in `source`.
    static qmp::TextCountRequest count(std::int16_t source, bool caseSensitive = false) {
        // Only yesterday and today have recorded text, from 08:00 to 12:00, so this hour lies
        // wholly inside the recordings.
        const std::int32_t yesterday = dayBefore(todayDateCode());
        qmp::TextCountRequest ask;
        ask.from = {yesterday, kTen};
        ask.to = {yesterday, kToEleven};
        ask.sourceId = source;
        ask.searchFlag = caseSensitive;
        // "Cash" is in mixed case on purpose: it finds the receipts' capitals only while case is
        // ignored.
        ask.filters = {"TOTAL", "Cash", "CARD"};
        return ask;
    }
    // The ten progress values, then the counts' fields.
    static std::pair<std::vector<int>, QmPFieldMap> answers(TestClient& c, Received& last) {
        // Messages are read in order up to the counts; a progress message without a value is noted
        // as -1 and other codes are passed over. `last` belongs to the caller because the returned
        // field map views its bytes. If the counts never come, the loop ends at the time-out and
        // the map is that of whatever `last` held.
        std::vector<int> progress;
        for (;;) {
            auto next = c.next();
            if (!next) break;
            if (next->code == "0014") {
                const auto p = qmp::parseMessage<qmp::ProgressIndicator>(next->fieldMap());
                progress.push_back(p.percent ? *p.percent : -1);
                continue;
            }
            if (next->code == "0028") {
                last = std::move(*next);
                break;
            }
        }
        return {progress, last.fieldMap()};
    }
};

TEST(TextRecordings, MatchingFollowsTheTextSearch) {
    // Each case is line, definition, case-sensitive, expected. "TOTAL " with its blank matches
    // because blanks count like other characters, and "CASHBACK" fails on "CASH" because the line
    // has to contain the whole definition.
    const std::vector<std::tuple<const char*, const char*, bool, bool>> cases = {
        {"TOTAL        12.50", "TOTAL", false, true}, {"TOTAL        12.50", "total", false, true},
        {"TOTAL        12.50", "total", true, false}, {"TOTAL        12.50", "TOTAL ", true, true},
        {"CASH", "CASHBACK", false, false},           {"anything", "", false, true},
    };
    for (const auto& [line, definition, sensitive, expected] : cases)
        EXPECT_EQ(textMatches(line, definition, sensitive), expected) << line << "|" << definition;
}

TEST(TextRecordings, ALineEveryTwelveSecondsOfTheRecordingHours) {
    const SourceConfig till{2, "Till", SourceKind::Text, {}};
    const std::int32_t today = 20261217;
    const auto hour = recordedTextLines(till, today, {20261216, kTen}, {20261216, kToEleven});
    // 3600 seconds at one line every 12 make 300. The last is number 299, at 3588 seconds, which
    // is 10:59:48.
    ASSERT_EQ(hour.size(), 300u);
    EXPECT_EQ(hour.front().at, (DateTimeCodes{20261216, kTen}));
    EXPECT_EQ(hour.back().at, (DateTimeCodes{20261216, 105948000}));
    // Outside the recording hours and before yesterday nothing was recorded.
    EXPECT_TRUE(recordedTextLines(till, today, {20261216, 0}, {20261216, 75959000}).empty());
    EXPECT_TRUE(recordedTextLines(till, today, {20261201, 0}, {20261215, 235959000}).empty());
    // The range covers a month, but only the 16th and the 17th are recorded: two days of four
    // hours with 300 lines each.
    EXPECT_EQ(recordedTextLines(till, today, {20261201, 0}, {20261231, 0}).size(), 2400u);
    const SourceConfig camera{1, "Gate", SourceKind::Image, {}};
    EXPECT_TRUE(recordedTextLines(camera, today, {20261201, 0}, {20261231, 0}).empty());
}

TEST_F(TrackRequests, TrackCreationMakesOneEngineAndALaterOneReplacesIt) {
    auto c = loggedIn();
    ASSERT_TRUE(c->send(tracks(2)));
    auto answer = c->nextWithCode("0006");
    ASSERT_TRUE(answer);
    // Field 5 is the track count, 100 the first engine entry and 200 the first track entry.
    EXPECT_TRUE(answer->has(5));
    EXPECT_TRUE(answer->has(100));
    EXPECT_TRUE(answer->has(200));
    auto info = qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap());
    ASSERT_EQ(info.entries.size(), 1u);
    EXPECT_EQ(info.trackCount, 1);
    EXPECT_EQ(info.entries[0].sourceId, 2);
    EXPECT_EQ(std::string(info.entries[0].name), "Till");
    const std::int16_t engine = info.entries[0].engineSourceId;
    // The engine id is the first two bytes of the engine entry, read here from the raw field to
    // check the parsed value.
    EXPECT_EQ(CommonLib::StrToInteger(answer->field(100).substr(0, 2)), engine);

    ASSERT_TRUE(c->send(tracks(1)));
    answer = c->nextWithCode("0006");
    ASSERT_TRUE(answer);
    info = qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap());
    ASSERT_EQ(info.entries.size(), 1u);
    EXPECT_EQ(info.entries[0].sourceId, 1);
    // Engine ids are never given twice; the new engine plays the camera,
    // which recorded no text, and the old one counts nothing any more.
    const std::int16_t camera = info.entries[0].engineSourceId;
    EXPECT_NE(camera, engine);
    // Both ids give zeros by different ways. The camera's engine leads to a source without text;
    // the replaced id is no longer an engine and is then looked up as a source id, which it is not
    // either.
    for (const std::int16_t id : {camera, engine}) {
        ASSERT_TRUE(c->send(count(id)));
        Received last;
        const auto [progress, fields] = answers(*c, last);
        EXPECT_EQ(qmp::parseMessage<qmp::TextCountResponse>(fields).hitCounts,
                  (std::vector<std::int32_t>{0, 0, 0}))
            << id;
    }
}

TEST_F(TrackRequests, ACountTellsItsProgressAndCountsTheRecordedLines) {
    auto c = loggedIn();
    ASSERT_TRUE(c->send(tracks(2)));
    const auto answer = c->nextWithCode("0006");
    ASSERT_TRUE(answer);
    const auto info = qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap());
    ASSERT_EQ(info.entries.size(), 1u);
    // Counted through the engine id, which the server turns back into source 2.
    ASSERT_TRUE(c->send(count(info.entries[0].engineSourceId)));
    Received last;
    const auto [progress, fields] = answers(*c, last);
    // The ten values have to come complete, in order and before the counts.
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    const auto counts = qmp::parseMessage<qmp::TextCountResponse>(fields);
    // 300 lines: 50 receipts of six lines, each with one total and one
    // payment line, cash or card.
    ASSERT_EQ(counts.hitCounts.size(), 3u);
    EXPECT_EQ(counts.hitCounts[0], 50);
    EXPECT_EQ(counts.hitCounts[1] + counts.hitCounts[2], 50);
    EXPECT_GT(counts.hitCounts[1], 0);
    EXPECT_GT(counts.hitCounts[2], 0);

    // Case-sensitive: "Cash" is never written so.
    ASSERT_TRUE(c->send(count(2, true)));
    Received again;
    const auto [unused, sensitive] = answers(*c, again);
    const auto exact = qmp::parseMessage<qmp::TextCountResponse>(sensitive);
    // TOTAL and CARD keep their counts, since the receipts print them in capitals; only "Cash"
    // drops to zero.
    EXPECT_EQ(exact.hitCounts, (std::vector<std::int32_t>{50, 0, counts.hitCounts[2]}));
}

TEST_F(TrackRequests, CountFaultsChangeTheAnswers) {
    // The faults work together: three counts are stretched to five, the second is left out, and
    // each progress value becomes 150.
    server_->setFaultsForNewConnections(
        *parseFaultScript("count-fields:5; missing-count:2; progress-value:150").script);
    auto c = loggedIn();
    ASSERT_TRUE(c->send(count(2)));
    Received last;
    const auto [progress, fields] = answers(*c, last);
    EXPECT_EQ(progress, std::vector<int>(10, 150));
    // Field 7 still says 5 although only four counts are sent. Field 101 is the missing second
    // one; the others keep their numbers, so the list ends at 104.
    EXPECT_EQ(CommonLib::StrToInteger(last.field(7)), 5);
    EXPECT_TRUE(last.has(100));
    EXPECT_FALSE(last.has(101));
    EXPECT_TRUE(last.has(104));
    EXPECT_FALSE(last.has(105));
}

TEST_F(TrackRequests, RequestsBeforeALoginGetNoAnswer) {
    auto c = client();
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(tracks(2)));
    ASSERT_TRUE(c->send(count(2)));
    // Reading any message, not a certain code, shows that neither request is answered, not even
    // with progress.
    EXPECT_FALSE(c->next(std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace ostrel::server::testing
