/*
 * Runs the Qt TCP client against a real server socket on the loopback address. The fixture's
 * handlers count what the client reports in a shared record, and each test drives the event loop
 * until the record or a socket's state shows the step it waits for. Tests that need a link call
 * connectBoth() first, since it also gives them the peer socket through which they write, read and
 * close. Where nothing more should happen, settle() runs before the counts are compared.
 */
#include "platform/qt_tcp_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// Events are counted, not flagged, so that a test can tell one raised twice from one raised once.
struct Recorded {
    int connected = 0;
    int dataArrivals = 0;
    int closed = 0;
    int errors = 0;
    int lastErrorNumber = 0;
    ByteString received;
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, which the tests then read from serverPort().
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        // The handlers go in by position: connected, data arrived, closed, error.
        client_.setEvents({
            [this] { ++rec_.connected; },
            [this] {
                ++rec_.dataArrivals;
                // A test that sets onData_ takes over the reading; otherwise the bytes are drained
                // here and gathered in received.
                if (onData_) {
                    onData_();
                } else {
                    rec_.received += client_.receiveAll();
                }
            },
            [this] { ++rec_.closed; },
            [this](int number, const std::string&) {
                ++rec_.errors;
                rec_.lastErrorNumber = number;
            },
        });
    }

    // Waits for both ends, as the client's event and the server's pending connection may come in
    // either order. The count is compared with its value on entry, so a second connect in the same
    // test waits for its own event: from 1 it waits for 2.
    void connectBoth() {
        const int before = rec_.connected;
        client_.connectToHost("127.0.0.1", server_.serverPort());
        ASSERT_TRUE(test::runEventsUntil(
            [&] { return rec_.connected == before + 1 && server_.hasPendingConnections(); }));
        peer_.reset(server_.nextPendingConnection());
        ASSERT_NE(peer_, nullptr);
    }

    // Lets any event still on its way arrive.
    static void settle() {
        // A pass ends early when nothing is pending, so quiet sockets cost far less than 20 times
        // 5 ms.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Declared before peer_ and so destroyed after it. The accepted socket is a child of the
    // server, which would delete it a second time if it went first.
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> peer_;
    QtTcpClient client_;
    Recorded rec_;
    std::function<void()> onData_;
};

TEST_F(LoopbackTest, ConnectsAndReportsConnectedState) {
    EXPECT_EQ(client_.state(), SocketState::Closed);
    connectBoth();
    EXPECT_EQ(client_.state(), SocketState::Connected);
    EXPECT_EQ(rec_.errors, 0);
}

TEST_F(LoopbackTest, BytesTravelBothWays) {
    connectBoth();
    // The length is given because the text holds a zero byte, where a plain C string would end: 2
    // bytes and 5 letters make 7.
    ASSERT_TRUE(client_.send(ByteView("\x01\x00hello", 7)));
    ASSERT_TRUE(test::runEventsUntil([&] { return peer_->bytesAvailable() >= 7; }));
    EXPECT_EQ(peer_->readAll(), QByteArray("\x01\x00hello", 7));

    peer_->write(QByteArray("\x00\xffworld", 7));
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.received.size() >= 7; }));
    EXPECT_EQ(rec_.received, ByteString("\x00\xffworld", 7));
}

TEST_F(LoopbackTest, RemoteCloseRaisesCloseExactlyOnceAndNoError) {
    connectBoth();
    peer_->write("last words");
    peer_->flush();
    peer_->disconnectFromHost();
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.closed > 0; }));
    settle();
    EXPECT_EQ(rec_.closed, 1);
    EXPECT_EQ(rec_.errors, 0);
    // The remote end's close leaves the client in Closing; the owner's close() below takes it to
    // Closed without raising a second close event.
    EXPECT_EQ(client_.state(), SocketState::Closing);
    EXPECT_EQ(rec_.received, "last words");

    client_.close();
    settle();
    EXPECT_EQ(client_.state(), SocketState::Closed);
    EXPECT_EQ(rec_.closed, 1);
}

TEST_F(LoopbackTest, LocalCloseRaisesNothing) {
    connectBoth();
    client_.close();
    EXPECT_EQ(client_.state(), SocketState::Closed);
    ASSERT_TRUE(
        test::runEventsUntil([&] { return peer_->state() == QAbstractSocket::UnconnectedState; }));
    settle();
    EXPECT_EQ(rec_.closed, 0);
    EXPECT_EQ(rec_.errors, 0);
    EXPECT_FALSE(client_.send("x"));
}

TEST_F(LoopbackTest, RefusedConnectionIsAnErrorWithTheClassicNumber) {
    // Read before the server closes, since serverPort() gives 0 once it no longer listens.
    const quint16 port = server_.serverPort();
    server_.close();
    client_.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.errors > 0; }));
    settle();
    EXPECT_EQ(rec_.errors, 1);
    // The client reports its own number here, not Qt's enum value, which is 0 for a refused
    // connection.
    EXPECT_EQ(rec_.lastErrorNumber, 10061);
    EXPECT_EQ(rec_.closed, 0);
    EXPECT_EQ(client_.state(), SocketState::Error);
}

TEST_F(LoopbackTest, ReconnectAfterRemoteCloseWorks) {
    connectBoth();
    peer_->disconnectFromHost();
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.closed == 1; }));
    client_.close();
    connectBoth();
    EXPECT_EQ(client_.state(), SocketState::Connected);
    EXPECT_EQ(rec_.connected, 2);
}

TEST_F(LoopbackTest, BytesThatArriveWhileTheHandlerRunsGetASecondLook) {
    connectBoth();
    bool first = true;
    // The first call drains the client, then runs events inside the handler until the second write
    // waits in the buffer, and returns without reading it. Qt does not emit readyRead()
    // recursively, so the client must raise data arrival again itself; otherwise the total stays
    // at 5 and never reaches 5 + 6 = 11.
    onData_ = [&] {
        rec_.received += client_.receiveAll();
        if (!first) return;
        first = false;
        // More comes in while we let events run; Qt buffers it silently.
        peer_->write("second");
        peer_->flush();
        test::runEventsUntil([&] { return client_.bytesAvailable() > 0; });
    };
    peer_->write("first");
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.received.size() >= 11; }));
    EXPECT_EQ(rec_.received, "firstsecond");
    EXPECT_GE(rec_.dataArrivals, 2);
}

TEST_F(LoopbackTest, OwnerMayDestroyTheClientInsideAnEvent) {
    auto owned = std::make_unique<QtTcpClient>();
    int closes = 0;
    owned->setEvents({nullptr, nullptr,
                      [&] {
                          // Counted before the reset, which destroys the client while its own
                          // handler is still running; nothing is touched after it.
                          ++closes;
                          owned.reset();
                      },
                      nullptr});
    owned->connectToHost("127.0.0.1", server_.serverPort());
    ASSERT_TRUE(test::runEventsUntil([&] { return server_.hasPendingConnections(); }));
    peer_.reset(server_.nextPendingConnection());
    ASSERT_TRUE(
        test::runEventsUntil([&] { return owned && owned->state() == SocketState::Connected; }));
    peer_->disconnectFromHost();
    ASSERT_TRUE(test::runEventsUntil([&] { return closes == 1; }));
    settle();
    EXPECT_EQ(owned, nullptr);
}

TEST_F(LoopbackTest, LowWatermarkHoldsDataArrivalUntilEnoughBytesWait) {
    connectBoth();
    client_.setReceiveLowWatermark(100);
    // 60 bytes stay below the mark of 100 and raise nothing; the 40 that follow bring the total to
    // exactly 100, which is enough.
    peer_->write(QByteArray(60, 'a'));
    peer_->flush();
    // Makes sure the bytes have left the peer, so that zero arrivals means held back and not
    // merely unsent.
    ASSERT_TRUE(test::runEventsUntil([&] { return peer_->bytesToWrite() == 0; }));
    settle();
    EXPECT_EQ(rec_.dataArrivals, 0);
    peer_->write(QByteArray(40, 'b'));
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.received.size() == 100; }));

    // Back to any byte.
    client_.setReceiveLowWatermark(1);
    peer_->write("x");
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.received.size() == 101; }));
}

TEST_F(LoopbackTest, RemoteCloseIsSeenWhileALowWatermarkWaits) {
    connectBoth();
    client_.setReceiveLowWatermark(1000);
    peer_->write("short");
    peer_->flush();
    peer_->disconnectFromHost();
    ASSERT_TRUE(test::runEventsUntil([&] { return rec_.closed == 1; }));
    // The bytes may have gone to the data handler or still wait unread in the client, so both
    // places are added up.
    EXPECT_EQ(rec_.received + client_.receiveAll(), "short");
}

TEST(QtTcpClientErrors, RemoteCloseIsNoErrorNumber) {
    // Zero stands for no error, in line with the tests above, where a remote close raises the
    // close event alone.
    EXPECT_EQ(QtTcpClient::errorNumber(QAbstractSocket::RemoteHostClosedError), 0);
    EXPECT_EQ(QtTcpClient::errorNumber(QAbstractSocket::HostNotFoundError), 11001);
    EXPECT_EQ(QtTcpClient::errorNumber(QAbstractSocket::UnknownSocketError), 10004);
}

}  // namespace
}  // namespace ostrel
