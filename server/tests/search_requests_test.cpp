// The player's searches and activity graph against a running server: the
// progress, the answers, cancelling, a new request ending a search, and the
// fault items of these answers.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "server/activity.h"
#include "server/demo_archive.h"
#include "server/tests/support/server_fixture.h"
#include "server/text_recordings.h"

namespace ostrel::server::testing {
namespace {

class SearchRequests : public ServerFixture {
protected:
    void SetUp() override {}

    static DateTimeCodes yesterdayAt(std::int32_t time) {
        return {dayBefore(todayDateCode()), time};
    }
    static double dateValue(DateTimeCodes at) {
        return static_cast<double>(momentMs(at)) / 86400000.0;
    }
    static qmp::GraphRequest graph(std::int16_t source, std::int16_t n, std::uint8_t build = 1) {
        qmp::GraphRequest ask;
        ask.sourceId = source;
        ask.graphSetting = build;
        ask.slotCount = n;
        ask.start = dateValue(yesterdayAt(100000000));
        ask.end = dateValue(yesterdayAt(110000000));
        return ask;
    }
    static qmp::MDRequest motion(std::int16_t source, std::int32_t from, std::int32_t to,
                                 std::uint8_t type = 0) {
        qmp::MDRequest ask;
        ask.from = yesterdayAt(from);
        ask.to = yesterdayAt(to);
        ask.field4 = type;
        ask.sourceId = source;
        ask.field6 = 8;
        ask.area[2] = 100;
        ask.area[3] = 100;
        ask.field15 = 5;
        ask.field16 = 5;
        return ask;
    }
    // The progress values up to the answer with `code`, and the answer.
    static std::pair<std::vector<int>, std::optional<Received>> answer(TestClient& c,
                                                                       const std::string& code) {
        std::vector<int> progress;
        for (;;) {
            auto next = c.next();
            if (!next) return {progress, std::nullopt};
            if (next->code == "0014") {
                const auto p = qmp::parseMessage<qmp::ProgressIndicator>(next->fieldMap());
                progress.push_back(p.percent ? *p.percent : -1);
            } else if (next->code == code) {
                return {progress, std::move(next)};
            }
        }
    }
    static std::optional<DateTimeCodes> found(const Received& r) {
        const auto a = qmp::parseMessage<qmp::SearchResponse>(r.fieldMap());
        if (!a.found()) return std::nullopt;
        return a.position;
    }
};

TEST_F(SearchRequests, AGraphTellsItsProgressThenCarriesTheThreeSeries) {
    startServer();
    auto c = loggedIn();
    const SourceConfig& gate = *server_->config().findSource(1);
    struct Case {
        std::int16_t asked;
        std::uint8_t build;
        std::int16_t n;
    };
    for (const Case& k :
         std::vector<Case>{{4, 1, 4}, {0, 1, 0}, {-3, 1, 0}, {5000, 1, 4096}, {4, 0, 0}}) {
        SCOPED_TRACE(k.asked);
        ASSERT_TRUE(c->send(graph(1, k.asked, k.build)));
        const auto [progress, got] = answer(*c, "0009");
        ASSERT_TRUE(got);
        EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        const auto g = qmp::parseMessage<qmp::GraphResponse>(got->fieldMap());
        EXPECT_EQ(g.count, k.n);
        EXPECT_EQ(g.series1.size(), static_cast<std::size_t>(k.n));
        EXPECT_EQ(g.series2.size(), static_cast<std::size_t>(k.n));
        EXPECT_EQ(g.series3.size(), static_cast<std::size_t>(k.n));
        if (k.n == 4) {
            DateTimeCodes now;
            localCodes(WallClock::now(), now.dateCode, now.timeCode);
            const GraphSeries expected = activityGraph(gate, todayDateCode(), sourceTrackSpan(now),
                                                       momentMs(yesterdayAt(100000000)),
                                                       momentMs(yesterdayAt(110000000)), 4);
            EXPECT_EQ(g.series1, ByteString(expected.line.begin(), expected.line.end()));
            EXPECT_EQ(g.series2,
                      ByteString(expected.secondLine.begin(), expected.secondLine.end()));
            EXPECT_EQ(g.series3, ByteString(expected.bar.begin(), expected.bar.end()));
        }
    }
    // An unknown source recorded nothing.
    ASSERT_TRUE(c->send(graph(99, 2)));
    const auto [unused, unknown] = answer(*c, "0009");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(qmp::parseMessage<qmp::GraphResponse>(unknown->fieldMap()).series1, "\xFF\xFF");
}

TEST_F(SearchRequests, GraphEndsOutsideTheCalendarAreKeptAtItsEdge) {
    startServer();
    auto c = loggedIn();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double day = dateValue(yesterdayAt(100000000));
    // Found by the server's fuzz harness: an end far beyond the calendar,
    // or no number, overflowed the graph's arithmetic. Kept at the edge (or
    // day 0), every one of these spans misses the recordings.
    const std::pair<double, double> ends[] = {
        {1e300, day}, {day, -inf}, {inf, -inf}, {nan, nan}, {nan, 1.0}};
    for (const auto& [start, end] : ends) {
        SCOPED_TRACE(::testing::Message() << start << " to " << end);
        qmp::GraphRequest ask = graph(1, 4);
        ask.start = start;
        ask.end = end;
        ASSERT_TRUE(c->send(ask));
        const auto [progress, got] = answer(*c, "0009");
        ASSERT_TRUE(got);
        EXPECT_EQ(qmp::parseMessage<qmp::GraphResponse>(got->fieldMap()).series1,
                  "\xFF\xFF\xFF\xFF");
    }
}

TEST_F(SearchRequests, SearchesAnswerWithTheMomentFoundOrNothing) {
    startServer();
    auto c = loggedIn();
    // A playback engine of the session names its source too.
    const std::int16_t engine = engineOf(*c, 1);
    ASSERT_GT(engine, 0);
    for (const std::int16_t source : {std::int16_t{1}, engine}) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(c->send(motion(source, 100000000, 110000000)));
        auto [progress, got] = answer(*c, "0024");
        ASSERT_TRUE(got);
        EXPECT_FALSE(progress.empty());
        EXPECT_EQ(found(*got), yesterdayAt(100510000));
        // Next and previous frame inside the event.
        ASSERT_TRUE(c->send(motion(source, 100510000, 110000000, 2)));
        got = answer(*c, "0024").second;
        ASSERT_TRUE(got);
        EXPECT_EQ(found(*got), yesterdayAt(100510040));
        ASSERT_TRUE(c->send(motion(source, 100510040, 100000000, 3)));
        got = answer(*c, "0024").second;
        ASSERT_TRUE(got);
        EXPECT_EQ(found(*got), yesterdayAt(100510000));
    }
    // Nothing: time -1, date 0.
    ASSERT_TRUE(c->send(motion(1, 100000000, 100500000)));
    auto got = answer(*c, "0024").second;
    ASSERT_TRUE(got);
    const auto nothing = qmp::parseMessage<qmp::SearchResponse>(got->fieldMap());
    EXPECT_EQ(nothing.position, (DateTimeCodes{0, -1}));

    // A text search lands on the first line holding the definition.
    qmp::TextSearchRequest text;
    text.from = yesterdayAt(100000000);
    text.to = yesterdayAt(110000000);
    text.sourceId = 2;
    text.filter = "TOTAL";
    ASSERT_TRUE(c->send(text));
    got = answer(*c, "0024").second;
    ASSERT_TRUE(got);
    const SourceConfig& till = *server_->config().findSource(2);
    std::optional<DateTimeCodes> first;
    for (const RecordedLine& l :
         recordedTextLines(till, todayDateCode(), yesterdayAt(100000000), yesterdayAt(110000000)))
        if (!first && textMatches(l.text, "TOTAL", false)) first = l.at;
    ASSERT_TRUE(first);
    EXPECT_EQ(found(*got), first);
}

// Searches over a whole day take about a second here (time scale 1), long
// enough to be cancelled or overtaken by another request.
TEST_F(SearchRequests, ACancelAnswersNotFoundAtOnceAndANewRequestEndsASearchSilently) {
    startServer(smallConfig({1.0}));
    auto c = loggedIn();
    // A quiet area: the search goes through the whole day and finds nothing.
    auto quiet = motion(1, 0, 235959999, 0);
    quiet.area[1] = 96;
    quiet.area[3] = 4;
    ASSERT_TRUE(c->send(quiet));
    ASSERT_TRUE(c->send(qmp::CancelRequest{}));
    auto [progress, got] = answer(*c, "0024");
    ASSERT_TRUE(got);
    EXPECT_FALSE(found(*got));
    EXPECT_LT(progress.size(), 10u) << "answered before the search ran through";
    // A search overtaken by a stream list request ends without an answer.
    ASSERT_TRUE(c->send(quiet));
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    ASSERT_TRUE(c->nextWithCode("0002"));
    EXPECT_FALSE(c->nextWithCode("0024", std::chrono::milliseconds(1500)));
    // A cancel without a search is not answered.
    ASSERT_TRUE(c->send(qmp::CancelRequest{}));
    EXPECT_FALSE(c->nextWithCode("0024", std::chrono::milliseconds(300)));
}

TEST_F(SearchRequests, FaultItemsBendTheAnswers) {
    startServer(smallConfig({1.0}));
    server_->setFaultsForNewConnections(
        *parseFaultScript("short-search-answer; short-graph-count; graph-series-length:3; "
                          "progress-value:150")
             .script);
    auto c = loggedIn();
    ASSERT_TRUE(c->send(motion(1, 100000000, 100600000)));
    auto [progress, got] = answer(*c, "0024");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->field(2).size(), 4u);
    EXPECT_EQ(progress, std::vector<int>(10, 150));
    ASSERT_TRUE(c->send(graph(1, 5)));
    got = answer(*c, "0009").second;
    ASSERT_TRUE(got);
    EXPECT_EQ(got->field(7).size(), 1u);
    EXPECT_EQ(got->field(2).size(), 3u);
    EXPECT_EQ(got->field(10).size(), 3u);

    server_->setFaultsForNewConnections(*parseFaultScript("unanswered-cancel").script);
    auto d = loggedIn();
    auto quiet = motion(1, 0, 235959999, 0);
    quiet.area[1] = 96;
    quiet.area[3] = 4;
    ASSERT_TRUE(d->send(quiet));
    ASSERT_TRUE(d->send(qmp::CancelRequest{}));
    EXPECT_FALSE(d->nextWithCode("0024", std::chrono::milliseconds(1500)));
}

// Searches and counts are worked out by a job thread. Held there, the one
// I/O thread goes on serving another session's live pictures, and the
// answer comes once the job is let go.
TEST_F(SearchRequests, SearchesAndCountsAreWorkedOutAwayFromTheIoThread) {
    ServerConfig config = smallConfig();
    config.ioThreads = 1;
    startServer(config);
    auto viewer = watching(1);
    ASSERT_TRUE(viewer->nextWithCode("0004"));
    auto c = loggedIn();
    const auto waitForJob = [this] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server_->jobsWaiting() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server_->jobsWaiting() == 1;
    };

    // From ten years ago to now: only the recorded 30 days are searched.
    server_->holdJobs(true);
    qmp::MDRequest decade = motion(1, 0, 0);
    decade.from = {todayDateCode() / 10000 * 10000 - 100000 + 101, 0};
    localCodes(WallClock::now(), decade.to.dateCode, decade.to.timeCode);
    ASSERT_TRUE(c->send(decade));
    ASSERT_TRUE(waitForJob());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(viewer->nextWithCode("0004"));
    EXPECT_FALSE(c->readSome(std::chrono::milliseconds(0)));
    server_->holdJobs(false);
    auto [progress, got] = answer(*c, "0024");
    ASSERT_TRUE(got);
    EXPECT_EQ(progress.size(), 10u);
    ASSERT_TRUE(found(*got));
    EXPECT_TRUE(sourceTrackSpan(decade.to).holds(*found(*got)));

    // A count keeps the session's later requests waiting until it is told.
    server_->holdJobs(true);
    const ByteString total = "TOTAL";
    qmp::TextCountRequest count;
    count.from = yesterdayAt(80000000);
    count.to = yesterdayAt(120000000);
    count.sourceId = 2;
    count.filters = {total};
    ASSERT_TRUE(c->send(count));
    ASSERT_TRUE(c->send(qmp::StreamNGNInfoRequest{}));
    ASSERT_TRUE(waitForJob());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(viewer->nextWithCode("0004"));
    EXPECT_FALSE(c->readSome(std::chrono::milliseconds(0)));
    server_->holdJobs(false);
    std::vector<std::string> codes;
    for (int i = 0; i < 12; ++i) {
        const auto next = c->next();
        ASSERT_TRUE(next);
        codes.push_back(next->code);
    }
    std::vector<std::string> expected(10, "0014");
    expected.push_back("0028");
    expected.push_back("0002");
    EXPECT_EQ(codes, expected);
}

TEST_F(SearchRequests, RequestsBeforeALoginGetNoAnswer) {
    startServer();
    auto c = client();
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(graph(1, 4)));
    ASSERT_TRUE(c->send(motion(1, 100000000, 110000000)));
    EXPECT_FALSE(c->next(std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace ostrel::server::testing
