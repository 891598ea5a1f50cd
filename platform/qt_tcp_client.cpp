#include "platform/qt_tcp_client.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace ostrel {

namespace {

struct ErrorNumber {
    QAbstractSocket::SocketError qt;
    int number;
};

// Numbers as the classic socket control reports them, so log lines and error
// events read the same as they always did.
constexpr ErrorNumber kErrorNumbers[] = {
    {QAbstractSocket::ConnectionRefusedError, 10061},
    {QAbstractSocket::HostNotFoundError, 11001},
    {QAbstractSocket::SocketAccessError, 10013},
    {QAbstractSocket::SocketResourceError, 10055},
    {QAbstractSocket::SocketTimeoutError, 10060},
    {QAbstractSocket::DatagramTooLargeError, 10040},
    {QAbstractSocket::NetworkError, 10050},
    {QAbstractSocket::AddressInUseError, 10048},
    {QAbstractSocket::SocketAddressNotAvailableError, 10049},
    {QAbstractSocket::UnsupportedSocketOperationError, 10045},
    {QAbstractSocket::UnfinishedSocketOperationError, 10036},
    {QAbstractSocket::ProxyAuthenticationRequiredError, 10065},
    {QAbstractSocket::OperationError, 10022},
    {QAbstractSocket::TemporaryError, 10035},
};

constexpr int kUnknownErrorNumber = 10004;

}  // namespace

int QtTcpClient::errorNumber(int qtSocketError) {
    if (qtSocketError == QAbstractSocket::RemoteHostClosedError) return 0;
    for (const auto& e : kErrorNumbers) {
        if (e.qt == qtSocketError) return e.number;
    }
    return kUnknownErrorNumber;
}

QtTcpClient::QtTcpClient() : socket_(std::make_unique<QTcpSocket>()) {
    // Nagle would hold small requests back behind the last picture's ACK.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    wireSignals();
}

QtTcpClient::~QtTcpClient() {
    *alive_ = false;
    socket_->disconnect();
    socket_->abort();
    // We may be inside one of the socket's own signals: let Qt delete it once
    // that has returned.
    if (QCoreApplication::instance() != nullptr) socket_.release()->deleteLater();
}

void QtTcpClient::wireSignals() {
    QTcpSocket* s = socket_.get();
    QObject::connect(s, &QTcpSocket::connected, s, [this] { onConnected(); });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this] { onReadyRead(); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s,
                     [this](QAbstractSocket::SocketError e) { onError(e); });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this] { onDisconnected(); });
    QObject::connect(s, &QTcpSocket::stateChanged, s, [this](QAbstractSocket::SocketState st) {
        if (ended_) return;
        if (st == QAbstractSocket::HostLookupState) state_ = SocketState::Resolving;
        if (st == QAbstractSocket::ConnectingState) state_ = SocketState::Connecting;
    });
}

void QtTcpClient::connectToHost(const std::string& host, int port) {
    endConnection();
    ended_ = false;
    const QString name = QString::fromStdString(host);
    state_ = QHostAddress(name).isNull() ? SocketState::Resolving : SocketState::Connecting;
    socket_->connectToHost(name, static_cast<quint16>(port));
}

bool QtTcpClient::send(ByteView bytes) {
    if (state_ != SocketState::Connected) return false;
    return socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

std::size_t QtTcpClient::bytesAvailable() const {
    const qint64 n = socket_->bytesAvailable();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t QtTcpClient::read(char* dst, std::size_t max) {
    const qint64 n = socket_->read(dst, static_cast<qint64>(max));
    if (n <= 0) return 0;
    ++readCount_;
    return static_cast<std::size_t>(n);
}

void QtTcpClient::close() {
    endConnection();
    state_ = SocketState::Closed;
}

void QtTcpClient::endConnection() {
    ended_ = true;
    // abort() may emit disconnected and stateChanged right here; ended_
    // keeps them from reaching the owner.
    socket_->abort();
}

void QtTcpClient::setReceiveLowWatermark(std::size_t bytes) {
    // Never more than the system's receive buffer can surely hold, or the
    // socket would never become readable.
    constexpr std::size_t kMaxLowWatermark = 128 * 1024;
    bytes = std::clamp<std::size_t>(bytes, 1, kMaxLowWatermark);
    if (bytes == lowWatermark_ || state_ != SocketState::Connected) return;
    const int value = static_cast<int>(bytes);
    const auto fd = socket_->socketDescriptor();
    if (fd < 0 ||
        ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_RCVLOWAT, &value, sizeof value) != 0)
        return;
    lowWatermark_ = bytes;
}

void QtTcpClient::onConnected() {
    if (ended_) return;
    lowWatermark_ = 1;
    state_ = SocketState::Connected;
    raiseConnected();
}

void QtTcpClient::onReadyRead() {
    // Qt does not emit readyRead again while a readyRead handler runs, even
    // when the handler lets events run and more bytes come in meanwhile. So
    // after each pass that read something, look again ourselves.
    if (inDataArrival_) return;
    const auto alive = alive_;
    inDataArrival_ = true;
    while (socket_->bytesAvailable() > 0) {
        const std::uint64_t readsBefore = readCount_;
        raiseDataArrival();
        if (!*alive) return;
        if (readCount_ == readsBefore) break;
    }
    inDataArrival_ = false;
}

void QtTcpClient::onError(int qtSocketError) {
    if (ended_) return;
    if (qtSocketError == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    ended_ = true;
    state_ = SocketState::Error;
    raiseError(errorNumber(qtSocketError), socket_->errorString().toStdString());
}

void QtTcpClient::onDisconnected() {
    if (ended_) return;
    ended_ = true;
    state_ = SocketState::Closing;
    raiseClosed();
}

}  // namespace ostrel
