#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/decoder_pool.h"
#include "receiver/tests/support/fake_picture_decoder.h"
#include "receiver/tests/support/receiver_fixture.h"

namespace ostrel::testing {
namespace {

using namespace std::chrono_literals;
using State = FakePictureDecoder::JobState;

ByteString brokenJpeg(int width, int height) {
    ByteString jpeg = makeJpeg(width, height);
    jpeg.resize(jpeg.size() / 2);
    return jpeg;
}

// A control that decodes on a pool the test drives by hand.
class ReceiverOnPool : public ReceiverTest {
protected:
    void SetUp() override {
        rec->setPictureDecoder(pool);
        connectToDataRequest();
        takeSent();
        clearEvents();
    }
    int failures() const {
        return static_cast<int>(
            std::count(debugLines.begin(), debugLines.end(), DebugLine{10, "JPG Decode Failed"}));
    }

    std::shared_ptr<FakePictureDecoder> pool = std::make_shared<FakePictureDecoder>();
};

TEST_F(ReceiverOnPool, DecodingStartsWhenThePictureArrivesAndItShowsOnceFinished) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48), 1));
    ASSERT_EQ(pool->jobs.size(), 1u);  // no poll needed
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().bits, nullptr);  // not decoded yet
    EXPECT_EQ(rec->GetImage().frameID, -1);
    EXPECT_EQ(pool->jobs.size(), 1u);  // polling asks for nothing more

    pool->finish(0);
    const PictureView view = rec->GetImage();
    ASSERT_NE(view.bits, nullptr);
    EXPECT_EQ(view.width, 64);
    EXPECT_EQ(view.height, 48);
    EXPECT_EQ(view.frameID, 1);
    EXPECT_EQ(rec->decodeCount(), 1);
    rec->GetDataType();
    rec->GetImage();
    EXPECT_EQ(pool->jobs.size(), 1u);  // decoded once
}

TEST_F(ReceiverOnPool, PicturesArrivingWhileOneDecodesWaitAndOnlyTheNewestFollowsIt) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48), 1));
    pool->start(0);
    deliver(imageFrame(makeJpeg(32, 16), 2));
    deliver(imageFrame(makeJpeg(24, 16), 3));
    ASSERT_EQ(pool->jobs.size(), 1u);  // one decode of a control at a time
    pool->finish(0);
    EXPECT_EQ(pool->jobs.size(), 1u);  // decoded, not yet shown: the bytes wait
    PictureView view = rec->GetImage();
    EXPECT_EQ(view.width, 64);
    EXPECT_EQ(view.frameID, 1);
    // The poll that took it sends the newest bytes; the older ones never go.
    ASSERT_EQ(pool->jobs.size(), 2u);
    pool->finish(1);
    view = rec->GetImage();
    EXPECT_EQ(view.width, 24);
    EXPECT_EQ(view.frameID, 3);
    EXPECT_EQ(rec->decodeCount(), 2);
}

TEST_F(ReceiverOnPool, APollThatFindsTheNewestBehindARunningDecodeHasItSentWhenThatIsBack) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48), 1));
    pool->start(0);
    deliver(imageFrame(makeJpeg(32, 16), 2));
    rec->GetImage();  // nothing decoded yet: the poll is owed the newest
    EXPECT_EQ(pool->jobs.size(), 1u);
    pool->finish(0);
    ASSERT_EQ(pool->jobs.size(), 2u);
    pool->finish(1);
    const PictureView view = rec->GetImage();
    EXPECT_EQ(view.width, 32);
    EXPECT_EQ(view.frameID, 2);
}

TEST_F(ReceiverOnPool, AQueuedPictureSupersededBeforeItStartsIsNeverDecoded) {
    rec->GetDataType();
    for (int i = 1; i <= 3; ++i) deliver(imageFrame(makeJpeg(8 * i, 8), i));
    EXPECT_EQ(pool->count(State::Dropped), 2u);
    EXPECT_EQ(pool->count(State::Waiting), 1u);
    pool->finish(2);
    EXPECT_EQ(pool->decoded, 1);
    EXPECT_EQ(rec->GetImage().width, 24);
    EXPECT_EQ(rec->GetImage().frameID, 3);
}

TEST_F(ReceiverOnPool, AFailedDecodeKeepsThePreviousPictureAndRaisesTheErrorOnce) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(16, 16), 1));
    pool->finish(0);
    deliver(imageFrame(brokenJpeg(24, 24), 2));
    EXPECT_EQ(rec->GetDataType(), 1);  // until its decode has failed
    pool->finish(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rec->GetDataType(), 5);
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(rec->GetImage().width, 16);
    EXPECT_EQ(rec->GetImage().frameID, 1);
    EXPECT_EQ(pool->jobs.size(), 2u);  // a failed picture is not tried again

    deliver(imageFrame(makeJpeg(20, 20), 3));
    pool->finish(2);
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().width, 20);
    EXPECT_EQ(failures(), 1);
}

TEST_F(ReceiverOnPool, AControlClosedByItsFailureEventSendsNothingMore) {
    rec->GetDataType();
    deliver(imageFrame(brokenJpeg(24, 24), 1));
    pool->start(0);
    deliver(imageFrame(makeJpeg(8, 8), 2));  // waits behind the running decode
    rec->setEvents({[this](std::uint8_t, const ByteString&) { rec.reset(); }, {}, {}});
    pool->finish(0);
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(pool->jobs.size(), 1u);
}

TEST_F(ReceiverOnPool, AFailureAfterANewerFrameOfAnotherTypeLeavesThatType) {
    rec->GetDataType();
    deliver(imageFrame(brokenJpeg(24, 24), 1));
    deliver(textFrame("door open", 2));
    pool->finish(0);
    EXPECT_EQ(rec->GetDataType(), 2);
    EXPECT_EQ(failures(), 1);
}

TEST_F(ReceiverOnPool, FailuresAndPicturesComeOutInFrameOrder) {
    rec->GetDataType();
    deliver(imageFrame(brokenJpeg(24, 24), 1));
    pool->start(0);
    deliver(imageFrame(makeJpeg(20, 20), 2));
    // The older failure comes back first: it is reported, then the newer
    // picture is shown with its type.
    pool->finish(0);
    EXPECT_EQ(failures(), 1);
    pool->finish(1);
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().width, 20);
    // A failure with a newer picture waiting behind it is reported, but the
    // type waits for the newer one.
    deliver(imageFrame(brokenJpeg(24, 24), 3));
    pool->start(2);
    deliver(imageFrame(makeJpeg(12, 12), 4));
    pool->finish(2);
    EXPECT_EQ(failures(), 2);
    ASSERT_EQ(pool->jobs.size(), 4u);  // nothing to show: the newer one goes at once
    EXPECT_EQ(rec->GetDataType(), 1);
    pool->finish(3);
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().width, 12);
}

TEST_F(ReceiverOnPool, AControlNobodyPolledDuringTheLastSecondQueuesNothing) {
    // Not polled for more than a second: the picture waits as bytes.
    fake.clock.advance(1001ms);
    deliver(imageFrame(makeJpeg(16, 16), 1));
    deliver(imageFrame(makeJpeg(32, 16), 2));
    EXPECT_TRUE(pool->jobs.empty());
    // The first poll sends the newest one only.
    rec->GetDataType();
    ASSERT_EQ(pool->jobs.size(), 1u);
    pool->finish(0);
    EXPECT_EQ(rec->GetImage().width, 32);

    // Polled a second ago still counts, a little longer ago does not.
    rec->GetDataType();
    fake.clock.advance(1000ms);
    deliver(imageFrame(makeJpeg(8, 8), 3));
    EXPECT_EQ(pool->jobs.size(), 2u);
    fake.clock.advance(1ms);
    deliver(imageFrame(makeJpeg(8, 8), 4));
    EXPECT_EQ(pool->jobs.size(), 2u);
    // The sound path's question is no poll for pictures.
    rec->CheckDataType(6);
    EXPECT_EQ(pool->jobs.size(), 2u);
    rec->GetImage();
    EXPECT_EQ(pool->jobs.size(), 3u);
}

TEST_F(ReceiverOnPool, AChangedHintDecodesTheShownPictureAgainAtThePollUnlessANewerIsOnItsWay) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(640, 480), 1));
    pool->finish(0);
    EXPECT_EQ(rec->GetImage().width, 640);
    // The tile that asks for the smaller size draws it in the same tick.
    rec->SetDecodeSizeHint(160, 120);
    PictureView view = rec->GetImage();
    EXPECT_EQ(pool->jobs.size(), 1u);
    EXPECT_EQ(view.width, 160);
    EXPECT_EQ(view.fullWidth, 640);
    EXPECT_EQ(view.fullHeight, 480);
    EXPECT_EQ(view.frameID, 1);
    EXPECT_EQ(rec->decodeScale(), 4);
    EXPECT_EQ(rec->decodeCount(), 2);
    rec->GetImage();
    EXPECT_EQ(rec->decodeCount(), 2);  // the same hint again costs nothing

    // A new picture on its way takes the hint with it; the shown one is
    // not decoded again meanwhile.
    deliver(imageFrame(makeJpeg(640, 480), 2));
    rec->SetDecodeSizeHint(320, 240);
    rec->GetImage();
    EXPECT_EQ(rec->decodeCount(), 2);
    ASSERT_EQ(pool->jobs.size(), 2u);
    EXPECT_EQ(pool->jobs[1].work.minWidth, 160);
    pool->finish(1);
    EXPECT_EQ(rec->GetImage().width, 320);  // decoded again at the poll
    EXPECT_EQ(rec->decodeScale(), 2);
    EXPECT_EQ(rec->GetImage().frameID, 2);
    EXPECT_EQ(rec->decodeCount(), 4);
}

TEST_F(ReceiverOnPool, TheLentPictureStaysReadableUntilTheNextPoll) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48, 40), 1));
    pool->finish(0);
    const PictureView view = rec->GetImage();
    ASSERT_NE(view.bits, nullptr);
    const std::vector<std::uint8_t> before(view.bits, view.bits + view.stride * view.height);
    // A newer picture replaces it between polls; the ones after it wait.
    for (int i = 2; i <= 4; ++i) {
        deliver(imageFrame(makeJpeg(64, 48, 200), i));
        if (pool->count(State::Waiting) > 0) pool->finishWaiting();
    }
    EXPECT_EQ(pool->jobs.size(), 2u);
    EXPECT_EQ(std::memcmp(view.bits, before.data(), before.size()), 0);
    EXPECT_EQ(rec->GetImage().frameID, 2);
    // Decoded into reused memory from here on.
    pool->finishWaiting();
    EXPECT_EQ(rec->GetImage().frameID, 4);
    // Besides the picture shown, the lent one and one spare: no more.
    EXPECT_LE(rec->bufferUse().picture, 3 * view.stride * view.height + 3 * 4096);
}

TEST_F(ReceiverOnPool, ResultsForAnOldSourceOrAClosedControlAreDropped) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48), 1));
    pool->start(0);
    deliver(imageFrame(makeJpeg(32, 32), 2));
    rec->GetImage();
    // Given the source anew while its decode runs: the kept bytes go too.
    connectToDataRequest();
    deliver(imageFrame(makeJpeg(16, 16), 3));
    ASSERT_EQ(pool->jobs.size(), 2u);  // not behind the old source's decode
    rec->InitReceiver("other", 8, "127.0.0.1", 4000, "user", kPasswordDigest);
    EXPECT_EQ(pool->count(State::Cancelled), 1u);  // the waiting one is taken back
    pool->finish(0);
    EXPECT_EQ(rec->GetImage().bits, nullptr);
    EXPECT_EQ(rec->decodeCount(), 1);
    EXPECT_EQ(pool->jobs.size(), 2u);
}

TEST_F(ReceiverOnPool, AResultForAClosedControlTouchesNothingOfIt) {
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(64, 48), 1));
    pool->start(0);
    connectToDataRequest();
    deliver(imageFrame(makeJpeg(32, 32), 2));
    ASSERT_EQ(pool->jobs.size(), 2u);
    rec.reset();
    EXPECT_EQ(pool->count(State::Cancelled), 1u);
    pool->finish(0);
    EXPECT_EQ(pool->decoded, 1);
}

// The decode rule over time: a source sends a picture every 40 ms, a poller
// looks every `pollMs` (each look polls the type and takes the picture, as a
// tile does), and the pool, idle, starts each decode as it is sent and gives
// it back `decodeMs` later, on the fake clock. Decodes per second and the age of each picture
// shown are recorded.
struct DecodeRun {
    int polls = 0;
    std::vector<int> decodesPerSecond;
    // For each poll: the newest frame that had arrived before it, and the
    // frame it showed.
    std::vector<std::int32_t> newestBefore;
    std::vector<std::int32_t> shown;
};

struct PollPhase {
    int seconds;
    int pollMs;  // 0: nobody polls
};

class ReceiverDecodeRule : public ReceiverOnPool {
protected:
    DecodeRun run(const std::vector<PollPhase>& phases, int decodeMs) {
        // A control nobody polls stays connected for the whole run.
        rec->SetAutoDisconnect(false);
        const ByteString jpeg = makeJpeg(32, 24);
        DecodeRun out;
        std::vector<int> sentAt;  // per job: the time it reached the pool
        int now = 0;
        int decodedBefore = pool->decoded;
        for (const PollPhase& phase : phases) {
            for (int ms = 0; ms < phase.seconds * 1000; ++ms, ++now) {
                // The pool's threads are idle: a job starts when it is sent.
                for (std::size_t i = 0; i < pool->jobs.size(); ++i) {
                    if (pool->jobs[i].state == State::Running && now - sentAt[i] >= decodeMs) {
                        pool->finish(i);
                    }
                }
                if (now % 40 == 0) deliver(imageFrame(jpeg, now / 40 + 1));
                if (phase.pollMs > 0 && ms % phase.pollMs == 0) {
                    out.newestBefore.push_back(rec->GetCurrentFrameID());
                    rec->GetDataType();
                    out.shown.push_back(rec->GetImage().frameID);
                    ++out.polls;
                }
                for (std::size_t i = sentAt.size(); i < pool->jobs.size(); ++i) {
                    sentAt.push_back(now);
                    if (pool->jobs[i].state == State::Waiting) pool->start(i);
                }
                fake.clock.advance(1ms);
                if ((now + 1) % 1000 == 0) {
                    out.decodesPerSecond.push_back(pool->decoded - decodedBefore);
                    decodedBefore = pool->decoded;
                }
            }
        }
        return out;
    }
};

struct PaceCase {
    int pollMs;
    int decodeMs;
    int mostPerSecond;
};

class ReceiverDecodePace : public ReceiverDecodeRule,
                           public ::testing::WithParamInterface<PaceCase> {};

TEST_P(ReceiverDecodePace, APollerDecodesAtMostOnePicturePerLookAndShowsOneNeverStale) {
    const PaceCase c = GetParam();
    const DecodeRun r = run({{10, c.pollMs}}, c.decodeMs);
    ASSERT_EQ(r.decodesPerSecond.size(), 10u);
    for (std::size_t s = 1; s < r.decodesPerSecond.size(); ++s) {
        EXPECT_LE(r.decodesPerSecond[s], c.mostPerSecond) << "second " << s;
        EXPECT_GE(r.decodesPerSecond[s], c.mostPerSecond - 2) << "second " << s;
    }
    // Each look shows at least the newest picture that had arrived before
    // the look before it.
    for (std::size_t k = 2; k < r.shown.size(); ++k) {
        EXPECT_GE(r.shown[k], r.newestBefore[k - 1]) << "look " << k;
    }
}

// 25 pictures a second looked at 10 times a second, with decodes quick and
// slow against the look; and a look every 250 ms.
INSTANTIATE_TEST_SUITE_P(Paces, ReceiverDecodePace,
                         ::testing::Values(PaceCase{100, 0, 11}, PaceCase{100, 10, 11},
                                           PaceCase{100, 60, 11}, PaceCase{250, 30, 5}));

TEST_F(ReceiverDecodeRule, ASourceNobodyPollsDecodesNothing) {
    fake.clock.advance(1001ms);
    run({{10, 0}}, 5);
    EXPECT_EQ(pool->jobs.size(), 0u);
    EXPECT_EQ(pool->decoded, 0);
    EXPECT_GE(rec->GetCurrentFrameID(), 250);
}

TEST_F(ReceiverDecodeRule, APollerThatSpeedsUpGetsDecodesAtItsOwnRate) {
    // A wall tick of 100 ms, then a window looking every 40 ms (a turbo
    // player's pace), then every 20 ms: never more than the source sends.
    const DecodeRun r = run({{4, 100}, {4, 40}, {4, 20}}, 5);
    ASSERT_EQ(r.decodesPerSecond.size(), 12u);
    for (std::size_t s = 1; s < 4; ++s) EXPECT_LE(r.decodesPerSecond[s], 11) << s;
    for (std::size_t s = 5; s < 8; ++s) EXPECT_GE(r.decodesPerSecond[s], 24) << s;
    for (std::size_t s = 9; s < 12; ++s) {
        EXPECT_GE(r.decodesPerSecond[s], 24) << s;
        EXPECT_LE(r.decodesPerSecond[s], 26) << s;
    }
    for (std::size_t k = 2; k < r.shown.size(); ++k) EXPECT_GE(r.shown[k], r.newestBefore[k - 1]);
}

// The real pool, its results posted into a queue the test runs as the
// program's event loop would.
struct PostedCalls {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
    DecoderPool::Post post() {
        return [this](std::function<void()> call) {
            const std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        };
    }
    int run() {
        std::vector<std::function<void()>> now;
        {
            const std::lock_guard lock(mutex);
            now.swap(calls);
        }
        for (auto& c : now) c();
        return static_cast<int>(now.size());
    }
};

TEST_F(ReceiverTest, AControlClosedWhileItsDecodeRunsNeverReceivesTheResult) {
    PostedCalls loop;
    auto pool = std::make_shared<DecoderPool>(2, loop.post());
    rec->setPictureDecoder(pool);
    connectToDataRequest();
    rec->GetDataType();
    deliver(imageFrame(makeJpeg(1280, 720), 1));
    rec.reset();  // no wait for the decode
    pool->shutdown();
    loop.run();  // the result, if it was posted, finds nobody
    EXPECT_EQ(pool->waiting(), 0u);
}

TEST_F(ReceiverTest, APoolShutDownWithAFullQueueDropsTheRestAndDeliversNothingLate) {
    PostedCalls loop;
    auto pool = std::make_shared<DecoderPool>(1, loop.post());
    std::vector<std::unique_ptr<FakeSessionPlatform>> platforms;
    std::vector<std::unique_ptr<OstrelRec>> controls;
    const ByteString jpeg = makeJpeg(640, 480);
    for (int i = 0; i < 12; ++i) {
        auto& p = platforms.emplace_back(std::make_unique<FakeSessionPlatform>());
        auto& c = controls.emplace_back(std::make_unique<OstrelRec>(p->make()));
        c->setPictureDecoder(pool);
        c->InitReceiver("cam", static_cast<std::int16_t>(i), "127.0.0.1", 4000, "user",
                        kPasswordDigest);
        c->GetDataType();
        p->socket->accept();
        p->socket->deliver(sessionResponse("S1"));
        p->socket->deliver(loginResponse(ByteString(1, '\x01')));
        p->socket->deliver(imageFrame(jpeg, 1));
    }
    pool->shutdown();
    EXPECT_EQ(pool->waiting(), 0u);
    EXPECT_EQ(pool->decodedCount() + pool->droppedCount(), 12);
    // What was posted before the shutdown still lands (a decode that ran
    // into the shutdown is not posted); nothing comes after.
    EXPECT_LE(loop.run(), pool->decodedCount());
    controls.clear();
    EXPECT_EQ(loop.run(), 0);
}

}  // namespace
}  // namespace ostrel::testing
