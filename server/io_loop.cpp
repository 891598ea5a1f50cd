/*
 * Runs each loop as one thread that sleeps in epoll_wait until a socket is ready, a deadline falls
 * due or its eventfd is written. The accepting loop counts a new socket, puts it in the chosen
 * loop's locked queue and wakes that loop, which from then on serves and closes it. Each turn
 * handles events first, then timers, then closes, then a paused listener. The maps of connections
 * need no lock because no other thread touches them until the loop's thread is joined. Set the
 * listener before starting any loop.
 */
#include "server/io_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ostrel::server {

namespace {

// Ready descriptors beyond this many stay ready and are reported by the next epoll_wait.
constexpr int kMaxEvents = 128;
constexpr int kIdleWaitMs = 1000;
// Out of descriptors, the listener is tried again after this even when no
// connection of ours has closed (another part of the process, or of the
// system, may have freed some).
constexpr Millis kAcceptRetry = 1000ms;
// A dead peer of a quiet connection is found by TCP keep-alive probes: the
// first after a minute of silence, then every 10 s, given up after 6.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 6;

// A vanished peer is given up after about 60 + 6 * 10 = 120 seconds of silence.
void keepAlive(int fd) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof kKeepAliveIdleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds,
               sizeof kKeepAliveIntervalSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
}

// An address of another family gives "?:0". IPv6 gets no brackets, so the port is what follows the
// last colon, as in "::1:5000".
std::string peerName(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        port = ntohs(in->sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

IoLoop::IoLoop(ServerCore& core) : core_(core) {}

IoLoop::~IoLoop() { stop(); }

// Writes plain fields of the other loops, so call it before their threads run; start() also reads
// `listenFd_` to decide whether to watch it.
void IoLoop::setListener(int listenFd, std::vector<IoLoop*> loops) {
    listenFd_ = listenFd;
    loops_ = std::move(loops);
    for (IoLoop* loop : loops_) loop->listenerLoop_ = this;
    listenerLoop_ = this;
}

bool IoLoop::start(std::string& error) {
    epoll_ = UniqueFd(epoll_create1(EPOLL_CLOEXEC));
    *wake_ = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!epoll_.valid() || !wake_->valid()) {
        error = std::string("cannot create an event loop: ") + std::strerror(errno);
        return false;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_->get();
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wake_->get(), &event);
    if (listenFd_ >= 0) {
        event.data.fd = listenFd_;
        epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, listenFd_, &event);
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void IoLoop::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    wake();
    thread_.join();
    // After the join this thread alone uses `connections_`, but another loop may still be calling
    // adopt(), hence the lock for `incoming_`. The sockets in both were counted when accepted.
    core_.connectionsOpen -= connections_.size();
    connections_.clear();
    std::lock_guard lock(incomingMutex_);
    core_.connectionsOpen -= incoming_.size();
    incoming_.clear();
}

void IoLoop::adopt(UniqueFd socket, int number, std::string peer) {
    {
        std::lock_guard lock(incomingMutex_);
        incoming_.push_back(Incoming{std::move(socket), number, std::move(peer)});
    }
    wake();
}

void IoLoop::wake() {
    const std::uint64_t one = 1;
    // Wakes add up in the eventfd counter and one read clears them. A write can fail when the
    // counter is full, but then a wake is pending anyway, so the result is ignored.
    [[maybe_unused]] const ssize_t n = ::write(wake_->get(), &one, sizeof one);
}

void IoLoop::adoptPending() {
    std::vector<Incoming> incoming;
    {
        std::lock_guard lock(incomingMutex_);
        incoming.swap(incoming_);
    }
    for (Incoming& item : incoming) {
        const int fd = item.socket.get();
        std::function<void()> waker = [fd = wake_] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(fd->get(), &one, sizeof one);
        };
        auto connection = std::make_unique<Connection>(core_, std::move(item.socket), item.number,
                                                       item.peer, std::move(waker));
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        if (epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event) != 0) {
            core_.log.write(LogLevel::Error,
                            std::string("cannot watch a connection: ") + std::strerror(errno));
            // Counted by acceptAll(), so uncounted here; the connection object is destroyed as
            // this pass of the for loop ends.
            --core_.connectionsOpen;
            continue;
        }
        writeInterest_[fd] = false;
        connection->logLine(LogLevel::Info, "connected");
        connections_[fd] = std::move(connection);
    }
}

void IoLoop::pauseAccepting(WallClock::time_point now, int error) {
    // Until a connection closes (connectionClosed) or the retry time: the
    // listening socket stays readable meanwhile, and watching it would spin.
    epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, listenFd_, nullptr);
    // Cleared before `acceptPaused_` is set: the other way round, a close on another thread
    // between the two lines would be forgotten.
    closedWhilePaused_ = false;
    acceptPaused_ = true;
    acceptRetryAt_ = now + kAcceptRetry;
    if (!outOfDescriptorsLogged_) {
        outOfDescriptorsLogged_ = true;
        core_.log.write(LogLevel::Warning, std::string("accept failed: ") + std::strerror(error) +
                                               "; not accepting until a connection closes");
    }
}

void IoLoop::resumeAcceptingIfDue(WallClock::time_point now) {
    if (!acceptPaused_ || (!closedWhilePaused_ && now < acceptRetryAt_)) return;
    acceptPaused_ = false;
    // Back to max so that it no longer shortens the wait in run().
    acceptRetryAt_ = WallClock::time_point::max();
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listenFd_;
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, listenFd_, &event);
    // If descriptors are still short, this pauses again for another second, without a second log
    // line.
    acceptAll(now);
}

// Runs on the thread of the loop that closed, so it touches only atomics and the eventfd. The flag
// comes before the wake, so the woken loop finds it set.
void IoLoop::connectionClosed() {
    if (!acceptPaused_) return;
    closedWhilePaused_ = true;
    wake();
}

void IoLoop::acceptAll(WallClock::time_point now) {
    // Takes clients until accept4 reports none waiting, so `listenFd_` must be non-blocking;
    // otherwise the last call would stall the connections of this loop.
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pauseAccepting(now, errno);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Every waiting client taken: an episode is over.
                if (outOfDescriptorsLogged_) {
                    outOfDescriptorsLogged_ = false;
                    core_.log.write(LogLevel::Warning, "accepting connections again");
                }
                if (refusedInEpisode_ > 0 &&
                    core_.connectionsOpen <
                        static_cast<std::uint64_t>(core_.config.maxConnections)) {
                    core_.log.write(LogLevel::Warning, "below the connection limit again (" +
                                                           std::to_string(refusedInEpisode_) +
                                                           " connection(s) refused)");
                    refusedInEpisode_ = 0;
                }
            } else {
                core_.log.write(LogLevel::Warning,
                                std::string("accept failed: ") + std::strerror(errno));
            }
            return;
        }
        if (core_.connectionsOpen >= static_cast<std::uint64_t>(core_.config.maxConnections)) {
            // Refused at once: the client sees the connection closed.
            ++core_.connectionsRefused;
            // Only the first refusal of an episode is logged: with 3 refused, the counter goes
            // from 0 to 3 and the closing message reports 3.
            if (refusedInEpisode_++ == 0) {
                core_.log.write(LogLevel::Warning,
                                "connection limit of " +
                                    std::to_string(core_.config.maxConnections) +
                                    " reached; refusing new connections until one closes");
            }
            ::close(fd);
            continue;
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        keepAlive(fd);
        ++core_.connectionsAccepted;
        // Counted before the hand-over, so sockets still in a loop's queue use up the limit too.
        ++core_.connectionsOpen;
        IoLoop* target = loops_.empty() ? this : loops_[nextLoop_++ % loops_.size()];
        target->adopt(UniqueFd(fd), ++acceptedCount_, peerName(address));
    }
}

void IoLoop::close(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    // Removed while the descriptor is still open. Erasing the connection below destroys the object
    // that holds it, and only then is the accepting loop told that a connection has closed.
    epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
    it->second->logLine(LogLevel::Info, "connection closed");
    connections_.erase(it);
    writeInterest_.erase(fd);
    --core_.connectionsOpen;
    if (listenerLoop_) listenerLoop_->connectionClosed();
}

// A socket with room to send is reported writable on every wait, so EPOLLOUT is watched only while
// the connection wants to write; otherwise the loop would spin. The remembered flag saves a system
// call when nothing changed.
void IoLoop::updateInterest(Connection& connection) {
    const bool want = connection.wantsWrite();
    bool& current = writeInterest_[connection.fd()];
    if (want == current) return;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u);
    event.data.fd = connection.fd();
    epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, connection.fd(), &event);
    current = want;
}

void IoLoop::run() {
    epoll_event events[kMaxEvents];
    std::vector<int> closing;
    while (!stopping_) {
        WallClock::time_point deadline = acceptRetryAt_;
        for (auto& [fd, connection] : connections_)
            deadline = std::min(deadline, connection->nextDeadline());
        int waitMs = kIdleWaitMs;
        if (deadline != WallClock::time_point::max()) {
            // Rounded up: with 0.4 ms left, rounding down would give 0 and turn the loop without
            // pause until the deadline. A deadline already past clamps to 0.
            const auto until =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - WallClock::now()).count();
            waitMs = static_cast<int>(std::clamp<std::int64_t>(until, 0, kIdleWaitMs));
        }
        const int n = epoll_wait(epoll_.get(), events, kMaxEvents, waitMs);
        if (n < 0 && errno != EINTR) {
            core_.log.write(LogLevel::Error,
                            std::string("event loop failed: ") + std::strerror(errno));
            return;
        }
        const WallClock::time_point now = WallClock::now();
        closing.clear();
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_->get()) {
                std::uint64_t count = 0;
                // The counter is cleared before the queue is emptied, so a socket queued later
                // leaves the eventfd readable for another turn.
                [[maybe_unused]] const ssize_t r = ::read(wake_->get(), &count, sizeof count);
                adoptPending();
                continue;
            }
            if (fd == listenFd_) {
                acceptAll(now);
                continue;
            }
            auto it = connections_.find(fd);
            if (it == connections_.end()) continue;
            Connection& connection = *it->second;
            bool open = true;
            if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
                open = connection.onReadable(now);
            if (open && (events[i].events & EPOLLOUT)) open = connection.onWritable(now);
            if (!open) closing.push_back(fd);
        }
        // Runs after every wake, whichever descriptor caused it, which is how a connection whose
        // waker was called gets its turn. Closes are collected because close() erases from the map
        // being walked.
        for (auto& [fd, connection] : connections_) {
            if (std::find(closing.begin(), closing.end(), fd) != closing.end()) continue;
            if (!connection->onTimer(now)) {
                closing.push_back(fd);
                continue;
            }
            updateInterest(*connection);
        }
        for (int fd : closing) close(fd);
        resumeAcceptingIfDue(WallClock::now());
    }
}

}  // namespace ostrel::server
