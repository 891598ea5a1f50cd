#pragma once

#include <cstdint>

#include "base/byte_string.h"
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
    // Takes its slot and name (also its caption) and the defaults: whole
    // picture, no player, no receiver, polled every 100 ms; shows itself.
    virtual void InitMonitor(std::int16_t index, ByteView name) = 0;
    // Binds the window to a receiver of the pool (-1 none).
    virtual void SetReceiver(std::int16_t receiver) = 0;
    // The polling interval; values outside 40..60000 ms are ignored.
    virtual void SetInterval(std::int32_t milliseconds) = 0;
    // The slot of the player whose track it shows (-1 none).
    virtual void SetPlayerIndex(std::int16_t player) = 0;
    virtual std::int16_t GetPlayerIndex() const = 0;
    virtual std::uint8_t GetTextAppendMode() const = 0;
    virtual void SetTextAppendMode(std::uint8_t mode) = 0;
    virtual std::int16_t GetVolume() const = 0;
    // The size mode: 0 auto size, 1 fixed size, 2 stretch.
    virtual std::uint8_t GetMonitorType() const = 0;
    virtual void SetMonitorType(std::uint8_t type) = 0;
    virtual ByteString GetMonitorName() const = 0;
    // The name and the caption built from it.
    virtual void SetMonitorName(ByteView name) = 0;
    // The outer frame in twips of the screen.
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual void SetWindowRect(std::int32_t left, std::int32_t top, std::int32_t width,
                               std::int32_t height) = 0;
    // Raised above the other windows.
    virtual void BringToFront() = 0;
};

}  // namespace ostrel
