#pragma once

namespace ostrel {

// "Let pending messages run": serves the events that are waiting (socket
// events, timer ticks, calls into other objects) and returns. Anything may run
// inside it, including the caller's own event handlers.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processPending() = 0;
};

}  // namespace ostrel
