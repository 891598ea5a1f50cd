/*
 * Puts together the Qt-backed parts of a session. The caller owns a new socket and timer from each
 * call; clock and pump are shared statics, created on first use.
 */
#include "platform/session_platform.h"

#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_tcp_client.h"
#include "platform/steady_clock.h"

namespace ostrel {

MonotonicClock& systemClock() {
    static SteadyClock clock;
    return clock;
}

EventPump& qtEventPump() {
    static QtEventPump pump;
    return pump;
}

SessionPlatform makeQtSessionPlatform() {
    SessionPlatform p;
    p.socket = std::make_unique<QtTcpClient>();
    p.timer = std::make_unique<QtOneShotTimer>();
    p.clock = &systemClock();
    p.pump = &qtEventPump();
    return p;
}

}  // namespace ostrel
