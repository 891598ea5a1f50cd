#pragma once

// One thread serving a share of the connections with epoll: reads requests,
// runs the handlers, pushes live frames when they fall due and writes what
// is queued. The first loop also accepts and deals connections out: beyond
// the connection cap it closes a new connection at once, and when the
// process (or the system) is out of file descriptors it stops watching the
// listening socket until a connection closes (or a second has passed), so
// the clients waiting in the backlog are served as soon as descriptors are
// free. Either condition is logged once per episode.

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "client/foundation/core/unique_fd.h"
#include "server/connection.h"
#include "server/server_core.h"

namespace ostrel::server {

class IoLoop {
public:
    explicit IoLoop(ServerCore& core);
    ~IoLoop();
    IoLoop(const IoLoop&) = delete;
    IoLoop& operator=(const IoLoop&) = delete;

    // The loop that accepts: `loops` are all loops, itself among them; each
    // of them tells it when a connection closes.
    void setListener(int listenFd, std::vector<IoLoop*> loops);
    bool start(std::string& error);
    void stop();

    // Thread-safe: hands an accepted socket to this loop.
    void adopt(UniqueFd socket, int number, std::string peer);
    // Thread-safe: makes the loop look at every connection (onTimer) soon.
    void wake();

private:
    void run();
    void acceptAll(WallClock::time_point now);
    void pauseAccepting(WallClock::time_point now, int error);
    void resumeAcceptingIfDue(WallClock::time_point now);
    // Thread-safe: a connection of any loop closed.
    void connectionClosed();
    void adoptPending();
    void close(int fd);
    void updateInterest(Connection& connection);

    ServerCore& core_;
    UniqueFd epoll_;
    // Shared with the wakers handed to the connections (playback engines on
    // other threads call them), so a late wake never writes to a closed loop.
    std::shared_ptr<UniqueFd> wake_ = std::make_shared<UniqueFd>();
    int listenFd_ = -1;
    std::vector<IoLoop*> loops_;
    std::size_t nextLoop_ = 0;
    int acceptedCount_ = 0;
    // The loop that accepts (this one or another), told of every close.
    IoLoop* listenerLoop_ = nullptr;
    // Out of descriptors: the listener is not watched until a connection
    // closes or `acceptRetryAt_` passes.
    std::atomic<bool> acceptPaused_{false};
    std::atomic<bool> closedWhilePaused_{false};
    WallClock::time_point acceptRetryAt_ = WallClock::time_point::max();
    bool outOfDescriptorsLogged_ = false;
    // Refusing connections beyond the cap; how many so far in this episode.
    std::uint64_t refusedInEpisode_ = 0;

    std::thread thread_;
    std::atomic<bool> stopping_{false};

    struct Incoming {
        UniqueFd socket;
        int number;
        std::string peer;
    };
    std::mutex incomingMutex_;
    std::vector<Incoming> incoming_;

    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unordered_map<int, bool> writeInterest_;
};

}  // namespace ostrel::server
