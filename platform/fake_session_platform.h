#pragma once

#include <memory>

#include "platform/fake_clock.h"
#include "platform/fake_event_pump.h"
#include "platform/fake_one_shot_timer.h"
#include "platform/fake_tcp_client.h"
#include "platform/session_platform.h"

namespace ostrel {

// Fakes for one session owner. `make()` hands the socket and timer over to the
// owner; the raw pointers stay usable for as long as the owner lives.
struct FakeSessionPlatform {
    FakeClock clock;
    FakeEventPump pump{&clock};
    FakeTcpClient* socket = nullptr;
    FakeOneShotTimer* timer = nullptr;

    SessionPlatform make() {
        auto s = std::make_unique<FakeTcpClient>();
        auto t = std::make_unique<FakeOneShotTimer>();
        socket = s.get();
        timer = t.get();
        SessionPlatform p;
        p.socket = std::move(s);
        p.timer = std::move(t);
        p.clock = &clock;
        p.pump = &pump;
        return p;
    }
};

}  // namespace ostrel
