// Receivers following playback engines ("0003" with an engine id) against a
// running server: "no data" until the engine is positioned, then the
// recorded frame of its position, pushed only when it changes, with "0031"
// repeats between; playing on in steps; "no data" once the engine ends.
// The player and the receivers use connections of their own, which the
// server deals to different I/O threads.

#include <gtest/gtest.h>

#include "server/demo_archive.h"
#include "server/recordings.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

constexpr std::int32_t kTenAndABit = 100000020;  // 10:00:00.020

struct Pushed {
    std::string code;
    qmp::DataResponse data;
    ByteString frameData;
};

class EnginePush : public ServerFixture {
protected:
    void SetUp() override { startServer(); }

    // A logged-in player with one engine per source, in order.
    std::unique_ptr<TestClient> player(std::vector<std::int16_t> sources,
                                       std::vector<std::int16_t>& engines) {
        auto c = loggedIn();
        qmp::CreateTracksRequest ask;
        ask.sourceIds = std::move(sources);
        EXPECT_TRUE(c->send(ask));
        const auto answer = c->nextWithCode("0006");
        EXPECT_TRUE(answer);
        if (!answer) return c;
        for (const auto& e : qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap()).entries)
            engines.push_back(e.engineSourceId);
        return c;
    }
    // The next data response or frame repeat.
    static std::optional<Pushed> next(TestClient& c) {
        for (;;) {
            auto m = c.next();
            if (!m) return std::nullopt;
            if (m->code != "0004" && m->code != "0031") continue;
            Pushed p;
            p.code = m->code;
            if (m->code == "0004") {
                p.data = qmp::parseMessage<qmp::DataResponse>(m->fieldMap());
                if (p.data.frameData) p.frameData = ByteString(*p.data.frameData);
                p.data.frameData.reset();
            }
            return p;
        }
    }
    // The next data response, after any number of repeats.
    static std::optional<Pushed> nextData(TestClient& c) {
        for (;;) {
            auto p = next(c);
            if (!p || p->code == "0004") return p;
        }
    }
    // The next `n` pushes are all repeats.
    static bool onlyRepeats(TestClient& c, int n) {
        for (int i = 0; i < n; ++i) {
            const auto p = next(c);
            if (!p || p->code != "0031") return false;
        }
        return true;
    }
    static DateTimeCodes yesterdayAt(std::int32_t time) {
        return {dayBefore(todayDateCode()), time};
    }
    static DateTimeCodes serverNow() {
        DateTimeCodes now;
        localCodes(WallClock::now(), now.dateCode, now.timeCode);
        return now;
    }
};

TEST_F(EnginePush, AReceiverGetsNoDataUntilPositionedThenTheRecordedFrameOnlyOnChange) {
    std::vector<std::int16_t> engines;
    auto p = player({1, 2}, engines);
    ASSERT_EQ(engines.size(), 2u);
    auto r = watching(engines[0]);

    auto first = nextData(*r);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data.dataType, static_cast<std::uint8_t>(SourceKind::NoData));
    EXPECT_TRUE(onlyRepeats(*r, 5));

    const DateTimeCodes at = yesterdayAt(kTenAndABit);
    ASSERT_TRUE(p->send(qmp::FrameRequest{at, 0}));
    const auto frame = nextData(*r);
    ASSERT_TRUE(frame);
    const SourceConfig& gate = *server_->config().findSource(1);
    const RecordedFrame expected = recordedFrame(gate, at, serverNow());
    ASSERT_TRUE(expected.recorded);
    EXPECT_EQ(frame->data.dataType, static_cast<std::uint8_t>(SourceKind::Image));
    EXPECT_EQ(frame->data.frameId, expected.frameId);
    EXPECT_EQ(frame->data.frameDateTime, expected.at);
    EXPECT_EQ(frame->data.motionPercent, expected.motion);
    EXPECT_TRUE(frame->frameData == recordedData(gate, expected));

    // The same frame again (another moment of its slot) pushes nothing new.
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(kTenAndABit + 10), 0}));
    EXPECT_TRUE(onlyRepeats(*r, 5));
    // A gap: "no data", once.
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(100730000), 0}));
    const auto gap = nextData(*r);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->data.dataType, static_cast<std::uint8_t>(SourceKind::NoData));
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(21000000), 0}));  // the night's gap
    EXPECT_TRUE(onlyRepeats(*r, 5));
    // The text engine's receiver follows its own engine.
    auto text = watching(engines[1]);
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(100013500), 0}));
    std::optional<Pushed> line;
    do {
        line = nextData(*text);
    } while (line && line->data.dataType != static_cast<std::uint8_t>(SourceKind::Text));
    ASSERT_TRUE(line);
    const SourceConfig& till = *server_->config().findSource(2);
    const RecordedFrame expectedLine = recordedFrame(till, yesterdayAt(100013500), serverNow());
    EXPECT_EQ(line->data.frameId, expectedLine.frameId);
    EXPECT_EQ(line->frameData, recordedData(till, expectedLine));
}

TEST_F(EnginePush, AnEnginePlayingOnStepsForwardOrBackwardUntilTheNextRequest) {
    std::vector<std::int16_t> engines;
    auto p = player({1}, engines);
    ASSERT_EQ(engines.size(), 1u);
    auto r = watching(engines[0]);
    ASSERT_TRUE(nextData(*r));  // no data yet
    for (const std::int32_t interval : {40, -40}) {
        SCOPED_TRACE(interval);
        ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(kTenAndABit), interval}));
        const std::int32_t start = 900001;  // 10:00:00.000 at 25 frames a second
        std::vector<std::int32_t> ids;
        while (ids.size() < 4) {
            const auto pushed = nextData(*r);
            ASSERT_TRUE(pushed);
            ids.push_back(pushed->data.frameId);
        }
        // Each push is a new frame (pushed on change), one step further on.
        if (interval > 0) {
            EXPECT_EQ(ids.front(), start);
        }
        for (std::size_t i = 1; i < ids.size(); ++i) {
            if (interval > 0) {
                EXPECT_GT(ids[i], ids[i - 1]);
            } else {
                EXPECT_LT(ids[i], ids[i - 1]);
            }
        }
    }
    // A request without an interval stops it: the frame stays.
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(kTenAndABit), 0}));
    std::optional<Pushed> pushed;
    do {
        pushed = nextData(*r);
        ASSERT_TRUE(pushed);
    } while (pushed->data.frameId != 900001);
    EXPECT_TRUE(onlyRepeats(*r, 10));
}

TEST_F(EnginePush, FollowersHearNoDataWhenTheirEngineEndsWithItsConnection) {
    std::vector<std::int16_t> engines;
    auto p = player({1}, engines);
    ASSERT_EQ(engines.size(), 1u);
    ASSERT_TRUE(p->send(qmp::FrameRequest{yesterdayAt(kTenAndABit), 0}));
    auto r = watching(engines[0]);
    std::optional<Pushed> pushed;
    do {
        pushed = nextData(*r);
        ASSERT_TRUE(pushed);
    } while (pushed->data.dataType != static_cast<std::uint8_t>(SourceKind::Image));
    p.reset();
    const auto ended = nextData(*r);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->data.dataType, static_cast<std::uint8_t>(SourceKind::NoData));
    EXPECT_TRUE(onlyRepeats(*r, 3));
    // A new data request for the ended engine is "no data" too.
    ASSERT_TRUE(r->send(qmp::DataRequest{engines[0]}));
    const auto again = nextData(*r);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data.dataType, static_cast<std::uint8_t>(SourceKind::NoData));
}

TEST_F(EnginePush, AFileEnginePlaysItsFilesSpan) {
    auto p = loggedIn();
    const std::int32_t yesterday = dayBefore(todayDateCode());
    const std::string file = DemoArchive::ShortFileName(1, yesterday, 8);
    qmp::CreateTracksRequest ask;
    const ByteString path = "SRC\\Gate\\" + ByteString(file);
    ask.filePaths = {path};
    ASSERT_TRUE(p->send(ask));
    const auto answer = p->nextWithCode("0006");
    ASSERT_TRUE(answer);
    const auto info = qmp::parseMessage<qmp::TrackInfo>(answer->fieldMap());
    ASSERT_EQ(info.entries.size(), 1u);
    auto r = watching(info.entries[0].engineSourceId);
    ASSERT_TRUE(nextData(*r));  // no data until positioned
    const SourceConfig& gate = *server_->config().findSource(1);
    for (const auto& [time, recorded] : std::vector<std::pair<std::int32_t, bool>>{
             {83000000, true}, {100000000, false}, {81000000, true}}) {
        ASSERT_TRUE(p->send(qmp::FrameRequest{{yesterday, time}, 0}));
        const auto pushed = nextData(*r);
        ASSERT_TRUE(pushed) << time;
        if (!recorded) {
            EXPECT_EQ(pushed->data.dataType, static_cast<std::uint8_t>(SourceKind::NoData));
            continue;
        }
        const RecordedFrame expected = recordedFrame(gate, {yesterday, time}, serverNow());
        EXPECT_EQ(pushed->data.frameId, expected.frameId) << time;
        EXPECT_TRUE(pushed->frameData == recordedData(gate, expected)) << time;
    }
}

}  // namespace
}  // namespace ostrel::server::testing
