#pragma once

#include <cstdint>
#include <memory>

#include "platform/tcp_client.h"

class QTcpSocket;

namespace ostrel {

// TcpClient over QTcpSocket. Needs a Qt event loop on the calling thread for
// its events; works without one for a plain close.
class QtTcpClient final : public TcpClient {
public:
    QtTcpClient();
    ~QtTcpClient() override;
    QtTcpClient(const QtTcpClient&) = delete;
    QtTcpClient& operator=(const QtTcpClient&) = delete;

    void connectToHost(const std::string& host, int port) override;
    bool send(ByteView bytes) override;
    std::size_t bytesAvailable() const override;
    std::size_t read(char* dst, std::size_t max) override;
    void close() override;
    SocketState state() const override { return state_; }
    void setReceiveLowWatermark(std::size_t bytes) override;

    // The classic socket error number for a Qt socket error (10061 refused,
    // 11001 host not found, ...); 0 for a remote close, which is no error.
    static int errorNumber(int qtSocketError);

private:
    void wireSignals();
    void onConnected();
    void onReadyRead();
    void onError(int qtSocketError);
    void onDisconnected();
    void endConnection();

    std::unique_ptr<QTcpSocket> socket_;
    SocketState state_ = SocketState::Closed;
    // Set once the current connection has raised its close or error event
    // (or was closed by us): later signals of that connection are ignored.
    bool ended_ = true;
    bool inDataArrival_ = false;
    std::uint64_t readCount_ = 0;
    // What the connected socket has now; 1 is the system's default.
    std::size_t lowWatermark_ = 1;
    // Lets a signal handler notice that an event handler destroyed us.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
