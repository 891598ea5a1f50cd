#pragma once

#include <memory>

#include "platform/event_pump.h"
#include "platform/monotonic_clock.h"
#include "platform/one_shot_timer.h"
#include "platform/tcp_client.h"

namespace ostrel {

// What a session owner needs from the platform: its own socket and time-out
// timer, and the shared clock and event pump (which outlive every owner).
struct SessionPlatform {
    std::unique_ptr<TcpClient> socket;
    std::unique_ptr<OneShotTimer> timer;
    MonotonicClock* clock = nullptr;
    EventPump* pump = nullptr;
};

// The real thing: a QTcpSocket, a QTimer, the steady clock and the Qt event
// loop of the calling thread.
SessionPlatform makeQtSessionPlatform();

// Process-wide instances of the real clock and pump.
MonotonicClock& systemClock();
EventPump& qtEventPump();

}  // namespace ostrel
