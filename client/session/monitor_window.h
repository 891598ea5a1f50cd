#pragma once

#include <cstdint>

#include "client/session/client_windows.h"

namespace ostrel {

// A separate monitor window (separate-window mode), as the client state
// drives it. The caller sets it up and shows it after creation.
class MonitorWindow : public ClientWindow {
public:
    // The receiver index it shows; -1 none.
    virtual std::int16_t GetReceiver() const = 0;
    // Hundredths of a decibel, -10000..0.
    virtual void SetVolume(std::int16_t volume) = 0;
    // Clears the check mark (pick for a player) and redraws.
    virtual void Uncheck() = 0;
};

}  // namespace ostrel
