// The receiver control against the bundled recording server over loopback:
// the real socket, clock and event loop, with a fake time-out timer so that a
// 5-second pause takes no real time (the test fires it once the control has
// clearly been left waiting).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "client/foundation/core/protocol_values.h"
#include "platform/fake_one_shot_timer.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_tcp_client.h"
#include "platform/session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "receiver/ostrel_rec.h"
#include "server/recording_server.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// The source numbers here are the ids the tests hand to makeReceiver: 1 for the picture tests, and
// 3, 6, 7, 9 and 10 for the KindCase rows. The 320 by 240 size of source 1 is hard-coded again in
// pictureShown, so the two must change together. Port 0 lets the system pick a free port, which
// the tests read back with server_->port().
constexpr const char* kConfig = R"(
[server]
listen = 127.0.0.1:0
time_scale = 0.05
io_threads = 1

[user demo]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367

[source 1]
name = Entrance
type = image
width = 320
height = 240
fps = 25
quality = 75

[source 3]
name = Till 1
type = text

[source 6]
name = Counter Audio
type = sound

[source 7]
name = Alarm Panel
type = events

[source 9]
name = Camera 9
type = no-signal

[source 10]
name = Camera 10
type = no-data
)";

// Filled by the event callbacks that makeReceiver installs. Entries stay in order of arrival,
// which sinceLogin in the last test depends on.
struct Observed {
    std::vector<std::pair<int, ByteString>> debug;
    std::vector<std::pair<int, ByteString>> errors;
    // Matches the whole debug text, full stop included. If the control words that line
    // differently, the count stays 0 and every wait for a second attempt runs into drive's
    // deadline.
    int connectAttempts() const {
        return static_cast<int>(std::count_if(debug.begin(), debug.end(), [](const auto& d) {
            return d.second == "Connecting to the source.";
        }));
    }
    bool hasError(int code) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const auto& e) { return e.first == code; });
    }
};

// Owns one server and one control per test. A test calls makeReceiver, then drive, which plays the
// monitor, the event loop and the time-out timer at once on the test's own thread.
class ReceiverEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        auto parsed = server::parseServerConfig(kConfig);
        ASSERT_TRUE(parsed.config) << parsed.error;
        server::ServerOptions options;
        options.config = *parsed.config;
        options.listen = "127.0.0.1:0";
        options.encoderThreads = 2;
        server_ = std::make_unique<server::RecordingServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server_->start(&error)) << error;
    }
    // The control goes first, while the server and seen_ still exist. Left to the member
    // destructors, seen_ would be destroyed before rec_, because it is declared later, and the
    // control's callbacks write into seen_.
    void TearDown() override {
        rec_.reset();
        server_.reset();
    }

    void makeReceiver(std::int16_t source) {
        SessionPlatform p;
        p.socket = std::make_unique<QtTcpClient>();
        auto timer = std::make_unique<FakeOneShotTimer>();
        // The raw pointer has to be taken before the move below, which hands the timer over to the
        // platform and then to the control. The test keeps it only to look at the timer and fire
        // it.
        timer_ = timer.get();
        p.timer = std::move(timer);
        p.clock = &systemClock();
        p.pump = &qtEventPump();
        rec_ = std::make_unique<OstrelRec>(std::move(p));
        // Installed before InitReceiver, so that nothing reported from then on is lost to the
        // counts in seen_.
        rec_->setEvents({
            [this](std::uint8_t level, const ByteString& text) {
                seen_.debug.emplace_back(level, text);
            },
            [this](std::int32_t code, const ByteString& text) {
                seen_.errors.emplace_back(code, text);
            },
            nullptr,
        });
        // This only sets the source; the connection waits for the first poll. Tests can therefore
        // still change the login or check for Idle between makeReceiver and drive.
        rec_->InitReceiver("src", source, "127.0.0.1", server_->port(), "demo",
                           PWHash::fromPassword("demo").digits());
    }

    // Polls like a monitor (which keeps the control connected) and serves
    // events until `done`. A control that makes no progress for a while is
    // waiting for its time-out: the timer is fired for it. Every pause is
    // checked to be the documented 5 seconds.
    // How long a control must sit without progress before the test takes it
    // as waiting for its time-out. Generous, so a busy machine's slow answer
    // is not mistaken for none.
    static constexpr int kStillMs = 1500;

    // Returns true as soon as `done` holds and false after 60 seconds. `done` is asked before each
    // poll, so a condition that is already met returns without polling or serving events.
    bool drive(const std::function<bool()>& done) {
        QDeadlineTimer deadline(60000);
        QElapsedTimer still;
        still.start();
        auto progress = [&] {
            // A change in any of these three counts as life: the state, the newest frame ID or the
            // number of errors. Debug lines are left out, so a control that merely repeats a
            // request still counts as still and gets its timer fired again.
            return std::make_tuple(static_cast<int>(rec_->state()), rec_->GetCurrentFrameID(),
                                   seen_.errors.size());
        };
        auto last = progress();
        while (!done()) {
            if (deadline.hasExpired()) return false;
            // The result is not needed. The call itself is the poll that makes an idle control
            // connect and keeps a connected one from letting go.
            rec_->GetDataType();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (progress() != last) {
                last = progress();
                still.restart();
            } else if (still.elapsed() > kStillMs && timer_->isEnabled()) {
                // Checked before the fire, which may change both the state and the interval.
                // Time-outs in other states are fired too, but are neither held to 5 seconds nor
                // counted as pauses.
                if (rec_->state() == ReceiverState::Paused) {
                    EXPECT_EQ(timer_->interval(), 5000ms);
                    ++pausesWaited_;
                }
                timer_->fire();
                still.restart();
            }
        }
        return true;
    }

    // The size is that of source 1 in kConfig. `minFrames` is compared with the ID of the newest
    // frame received, not with a count of pictures or the ID of the picture in the view.
    bool pictureShown(int minFrames) {
        const PictureView v = rec_->GetImage();
        return v.width == 320 && v.height == 240 && v.bits != nullptr &&
               rec_->GetCurrentFrameID() >= minFrames;
    }

    std::unique_ptr<server::RecordingServer> server_;
    std::unique_ptr<OstrelRec> rec_;
    FakeOneShotTimer* timer_ = nullptr;
    Observed seen_;
    int pausesWaited_ = 0;
};

TEST_F(ReceiverEndToEnd, ConnectsOnFirstPollLogsInAndShowsPictures) {
    makeReceiver(1);
    // Gives the control a chance to connect by itself. It must still be Idle afterwards, since
    // nothing has polled it yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(rec_->state(), ReceiverState::Idle);
    ASSERT_TRUE(drive([&] { return pictureShown(55); }));  // past one frame-rate window
    EXPECT_TRUE(seen_.errors.empty());
    EXPECT_EQ(seen_.connectAttempts(), 1);
    // Pixels are the server's picture, not an empty frame.
    const PictureView v = rec_->GetImage();
    std::uint32_t sum = 0;
    // Adds up the middle row at four bytes a pixel: for 240 lines that is row 120, starting at 120
    // * stride, and 320 * 4 = 1280 bytes. The sum is at most 1280 * 255 = 326400, so it cannot
    // overflow.
    for (int x = 0; x < v.width * 4; ++x) sum += v.bits[(v.height / 2) * v.stride + x];
    EXPECT_GT(sum, 0u);
    EXPECT_GT(rec_->GetFPS(), 0.0);
}

struct KindCase {
    const char* name;
    std::int16_t source;
    std::uint8_t type;
    // False for the two sources that are recognised by their type alone; the test then ignores
    // what GetData returns.
    bool hasData;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ReceiverEndToEndKinds : public ReceiverEndToEnd,
                              public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReceiverEndToEndKinds, ReceivesTheSourcesData) {
    const KindCase& c = GetParam();
    makeReceiver(c.source);
    // Type and data must both be right in the same round. `data` starts empty each time, so bytes
    // from an earlier round cannot satisfy the check.
    ASSERT_TRUE(drive([&] {
        ByteString data;
        std::int32_t id = 0;
        rec_->GetData(data, id);
        return rec_->GetDataType() == c.type && (!c.hasData || !data.empty());
    }));
    EXPECT_TRUE(seen_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, ReceiverEndToEndKinds,
                         ::testing::Values(KindCase{"Text", 3, 2, true},
                                           KindCase{"Sound", 6, 6, true},
                                           KindCase{"EventList", 7, 7, true},
                                           KindCase{"NoSignal", 9, 3, false},
                                           KindCase{"NoData", 10, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverEndToEnd, WrongPasswordIsRejected) {
    makeReceiver(1);
    // Replaces the good login given by makeReceiver before anything has polled, so the first
    // connection already carries the wrong password.
    rec_->InitReceiver("src", 1, "127.0.0.1", server_->port(), "demo",
                       PWHash::fromPassword("nope").digits());
    // Error 8 alone would only show the rejection; the second attempt shows that the control keeps
    // trying afterwards.
    ASSERT_TRUE(drive([&] { return seen_.hasError(8) && seen_.connectAttempts() >= 2; }));
    EXPECT_FALSE(pictureShown(1));
}

TEST_F(ReceiverEndToEnd, UnpolledControlDisconnectsAndComesBackWhenPolled) {
    makeReceiver(1);
    ASSERT_TRUE(drive([&] { return pictureShown(5); }));
    // Nobody polls: within a few frames after 2 s the control lets go.
    QDeadlineTimer deadline(10000);
    // Serves events without drive, because drive polls on every round and would keep the control
    // connected. The assertion after the loop tells reaching Idle from running out of time.
    while (rec_->state() != ReceiverState::Idle && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    ASSERT_EQ(rec_->state(), ReceiverState::Idle);
    EXPECT_EQ(rec_->GetDataType(), 0);  // this poll reconnects
    // The target is relative because frames were already received before the disconnect: with a
    // newest ID of 8, the wait ends at 14.
    const auto before = rec_->GetCurrentFrameID();
    ASSERT_TRUE(drive([&] { return rec_->GetCurrentFrameID() > before + 5; }));
    EXPECT_EQ(seen_.connectAttempts(), 2);
}

struct FaultCase {
    const char* name;
    const char* script;
    int expectedError;  // 0: pictures keep coming
    // Used only when `expectedError` is 0. SplitWrites lowers it to 1; the other rows of that kind
    // keep 30.
    int frames = 30;    // how many pictures to wait for then
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ReceiverEndToEndFaults : public ReceiverEndToEnd,
                               public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReceiverEndToEndFaults, RecoversOrPausesAndReconnects) {
    const FaultCase& c = GetParam();
    auto script = server::parseFaultScript(c.script);
    ASSERT_TRUE(script.script) << script.error;
    // Has to come before the first poll, since the script applies to connections made from now on.
    server_->setFaultsForNewConnections(*script.script);
    makeReceiver(1);
    if (c.expectedError == 0) {
        ASSERT_TRUE(drive([&] { return pictureShown(c.frames); }));
        return;
    }
    ASSERT_TRUE(
        drive([&] { return seen_.hasError(c.expectedError) && seen_.connectAttempts() >= 2; }));
    // The failure paused the control, and the pause ended in a new attempt.
    EXPECT_GE(pausesWaited_, 1);
    // With the faults gone the control finds its way back by itself.
    server_->clearFaults();
    // Taken from the current ID, so frames received before the faults were cleared cannot meet it:
    // from 5 the control must reach 10.
    const std::int32_t target = rec_->GetCurrentFrameID() + 5;
    ASSERT_TRUE(drive([&] { return pictureShown(target); }));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReceiverEndToEndFaults,
                         ::testing::Values(FaultCase{"SplitWrites", "split:7", 0, 1},
                                           FaultCase{"PackedWrites", "pack:3", 0},
                                           FaultCase{"OneBadCheckByte", "bad-check:0004@2", 0},
                                           FaultCase{"OneCorruptJpeg", "corrupt-jpeg@3", 0},
                                           FaultCase{"RepeatedFrameId", "repeat-frame-id", 0},
                                           FaultCase{"UnknownCodes", "unknown-codes", 0},
                                           FaultCase{"NoLoginAnswer", "no-answer:0012", 4},
                                           FaultCase{"EmptySessionId", "empty-session-id", 7},
                                           FaultCase{"RejectedLogin", "reject-login", 8},
                                           FaultCase{"LoginStatusTwoBytes", "status-length:2", 7},
                                           FaultCase{"LoginStatusEmpty", "status-length:0", 7},
                                           FaultCase{"BadVersion", "bad-version:0011", 1},
                                           FaultCase{"DuplicateLoginField", "duplicate-field:0013",
                                                     4},
                                           FaultCase{"NegativeLength", "negative-length:0004", 1},
                                           FaultCase{"HugeLength", "huge-length:0004", 1},
                                           FaultCase{"ServerCloses", "close-after:5", 2},
                                           FaultCase{"SilentFromTheStart", "silence:0", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverEndToEnd, SilenceAfterLoginOnlyReRequests) {
    auto script = server::parseFaultScript("silence:2");
    ASSERT_TRUE(script.script);
    server_->setFaultsForNewConnections(*script.script);
    makeReceiver(1);
    // Counted from the last accepted login: a slow answer on a busy machine
    // may have cost an earlier attempt.
    auto sinceLogin = [&](const char* text) {
        // Restarts at each accepted login, so the result covers the last one. For connect, login,
        // request, request, request it gives 3 for the request text and 0 for the connect text.
        int n = 0;
        for (const auto& d : seen_.debug) {
            if (d.second == "Login accepted.") n = 0;
            if (d.second == text) ++n;
        }
        return n;
    };
    // The silent server changes nothing that drive counts as progress, so the repeats come from
    // drive firing the timer.
    ASSERT_TRUE(drive([&] { return sinceLogin("Sending data request.") >= 3; }));
    EXPECT_EQ(sinceLogin("Connecting to the source."), 0);
    // Still waiting on the same login: the time-outs led neither to a pause nor to a new
    // connection.
    EXPECT_EQ(rec_->state(), ReceiverState::DataRequested);
    EXPECT_EQ(rec_->DataStatus(), 2);
}

}  // namespace
}  // namespace ostrel
