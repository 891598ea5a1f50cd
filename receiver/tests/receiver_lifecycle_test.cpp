/*
 * Checks what a control reports and does as it goes from free to in use, connected, and then free
 * again or destroyed. The fixture supplies the control as rec, fakes for its socket, timer, clock
 * and pump, and lists that collect its events. Tests that need a source call init() or
 * connectToDataRequest() first and then feed bytes through deliver(). clearEvents() drops the
 * setup's events where a later check compares a whole list.
 */
#include <gtest/gtest.h>

#include "receiver/tests/support/receiver_fixture.h"

namespace ostrel::testing {
namespace {

using namespace std::chrono_literals;
using ReceiverLifecycle = ReceiverTest;

TEST_F(ReceiverLifecycle, NewControlIsFreeAndEmpty) {
    EXPECT_TRUE(rec->IsFree());
    EXPECT_EQ(rec->GetSrcID(), -1);
    EXPECT_EQ(rec->GetDataType(), 0);
    EXPECT_EQ(rec->DataStatus(), 2);
    EXPECT_EQ(rec->GetCurrentFrameID(), -1);
    EXPECT_EQ(fake.socket->connectCalls, 0);
    const PictureView view = rec->GetImage();
    EXPECT_EQ(view.bits, nullptr);
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(view.height, 0);
    EXPECT_TRUE(states.empty());
}

TEST_F(ReceiverLifecycle, InitReceiverTakesTheControlIntoUseWithoutConnecting) {
    init(12);
    EXPECT_FALSE(rec->IsFree());
    EXPECT_EQ(rec->GetSrcID(), 12);
    EXPECT_EQ(rec->GetSrcName(), "Cam 1");
    EXPECT_EQ(rec->GetSrcAddress(), "192.0.2.5");
    EXPECT_EQ(rec->GetSrcPort(), 8765);
    // In use but without a frame the ID is 0, while a free control gives -1, so a caller can tell
    // the two apart.
    EXPECT_EQ(rec->GetCurrentFrameID(), 0);
    double date = 0, time = 0;
    rec->GetCurrentFrameDateTime(date, time);
    // -1 in both values means no frame time. The locals start at 0, so outputs left untouched
    // would fail here.
    EXPECT_EQ(date, -1);
    EXPECT_EQ(time, -1);
    EXPECT_EQ(fake.socket->connectCalls, 0);
    EXPECT_EQ(states, std::vector<int>{1});
    EXPECT_EQ(debugLines, (std::vector<DebugLine>{{6, "Initialized."}}));
    EXPECT_EQ(fake.pump.calls, 1);
}

TEST_F(ReceiverLifecycle, ReleasingAFreeControlOnlyResetsTheFrameTime) {
    rec->ReleaseReceiver();
    double date = 0, time = 0;
    rec->GetCurrentFrameDateTime(date, time);
    EXPECT_EQ(date, -1);
    EXPECT_EQ(time, -1);
    EXPECT_TRUE(debugLines.empty());
    EXPECT_TRUE(states.empty());
}

TEST_F(ReceiverLifecycle, ReleaseClosesAndFreesTheControl) {
    connectToDataRequest();
    deliver(textFrame("hello", 1));
    clearEvents();
    rec->ReleaseReceiver();
    EXPECT_TRUE(rec->IsFree());
    EXPECT_EQ(states, std::vector<int>{0});
    EXPECT_EQ(debugLines, (std::vector<DebugLine>{{6, "Released."}}));
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
    EXPECT_FALSE(fake.timer->isEnabled());
    EXPECT_EQ(rec->GetSrcID(), -1);
    EXPECT_EQ(rec->GetCurrentFrameID(), -1);
    EXPECT_EQ(data(), "");
    EXPECT_EQ(rec->GetSrcAddress(), "");
    // A free control ignores a connect.
    rec->Connect();
    EXPECT_EQ(fake.socket->connectCalls, 1);
}

TEST_F(ReceiverLifecycle, CheckDataTypeKeepsAliveOnlyOnAMatch) {
    connectToDataRequest();
    deliver(textFrame("a", 1));
    fake.clock.advance(2500ms);
    // The last frame was text, type 2, so asking for type 1 gives false and does not renew the
    // keep-alive time. With 2500 ms gone against a limit of 2000 ms, the next frame makes the
    // control disconnect.
    EXPECT_FALSE(rec->CheckDataType(1));
    deliver(textFrame("b", 2));
    EXPECT_EQ(state(), 1);  // not kept alive

    rec->GetDataType();
    fake.socket->accept();
    deliver(sessionResponse("S") + loginResponse(ByteString(1, '\x01')) + textFrame("c", 3));
    fake.clock.advance(2500ms);
    EXPECT_TRUE(rec->CheckDataType(2));
    deliver(textFrame("d", 4));
    EXPECT_EQ(state(), 120);
}

TEST_F(ReceiverLifecycle, PlaybackModeChangeAwayFromOneDoesNotMarkAChange) {
    connectToDataRequest();
    deliver(textFrame("a", 1));
    rec->SetPlaybackMode(1);
    deliver(textFrame("b", 2));
    // Going to mode 1 from the starting mode does mark a change, so b replaces a.
    EXPECT_EQ(data(), "b\r\n");
    rec->SetPlaybackMode(3);  // from 1: no change mark, so no clearing
    deliver(textFrame("c", 3));
    // New text goes in front, so c stands before the b that was kept.
    EXPECT_EQ(data(), "c\r\nb\r\n");
    EXPECT_EQ(rec->GetPlaybackMode(), 3);
}

TEST_F(ReceiverLifecycle, PlaybackModeChangeFromLiveClearsAtTheNextText) {
    connectToDataRequest();
    deliver(textFrame("a", 1));
    rec->SetPlaybackMode(3);
    deliver(textFrame("c", 2));
    EXPECT_EQ(data(), "c\r\n");
}

TEST_F(ReceiverLifecycle, SettersAndGettersRoundTrip) {
    init();
    rec->SetSrcID(44);
    rec->SetSrcName("Engine");
    rec->SetTextAppendMode(2);
    EXPECT_EQ(rec->GetSrcID(), 44);
    EXPECT_EQ(rec->GetSrcName(), "Engine");
    EXPECT_EQ(rec->GetTextAppendMode(), 2);
    rec->GetDataType();
    fake.socket->accept();
    deliver(sessionResponse("S") + loginResponse(ByteString(1, '\x01')));
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 3u);
    // sent[2] follows the session and login requests. ID 44 is 0x2c, sent low byte first in two
    // bytes; the explicit length keeps the zero byte that a plain literal would lose.
    EXPECT_EQ(sent[2].field(5), ByteString("\x2c\x00", 2));
    // A re-init puts the text mode back.
    init();
    EXPECT_EQ(rec->GetTextAppendMode(), 0);
}

TEST_F(ReceiverLifecycle, DestroyingAConnectedControlClosesEverything) {
    connectToDataRequest();
    clearEvents();
    // State 0 is reported from within the destructor, so whatever the event handler writes to must
    // still exist at that point.
    rec.reset();
    EXPECT_EQ(states, std::vector<int>{0});
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ostrel::testing
