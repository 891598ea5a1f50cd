#pragma once

#include "platform/event_pump.h"

namespace ostrel {

// Runs the Qt events waiting on the calling thread, if an application exists.
class QtEventPump final : public EventPump {
public:
    void processPending() override;
};

}  // namespace ostrel
