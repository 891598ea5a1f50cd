#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

// A separate monitor window (separate-window mode), as the client state,
// the players, the profiles, the arrangements and the properties dialog
// drive it. The caller sets it up and shows it after creation.
class MonitorWindow : public ClientWindow {
public:
    // The receiver index it shows; -1 none.
    virtual std::int16_t GetReceiver() const = 0;
    // Hundredths of a decibel, -10000..0; other values are ignored.
    virtual void SetVolume(std::int16_t volume) = 0;
    virtual std::int16_t GetVolume() const = 0;
    // The check mark (picked for a player).
    virtual bool IsChecked() const = 0;
    // Clears the check mark and redraws.
    virtual void Uncheck() = 0;
    // Takes its slot and name (also its caption) and the defaults: whole
    // picture, no player, no receiver, polled every 100 ms; shows itself.
    virtual void InitMonitor(std::int16_t index, ByteView name) = 0;
    // Binds the window to a receiver of the pool (-1 none) and blanks it.
    virtual void SetReceiver(std::int16_t receiver) = 0;
    // Binds the next receiver in use after the current one (wrapping).
    virtual void SetNextReceiver() = 0;
    // The polling interval; values outside 40..60000 ms are ignored.
    virtual void SetInterval(std::int32_t milliseconds) = 0;
    // The slot of the player whose track it shows (-1 none).
    virtual void SetPlayerIndex(std::int16_t player) = 0;
    virtual std::int16_t GetPlayerIndex() const = 0;
    // Text mode 0, 1 or 2, stored for the receiver and the profiles.
    virtual void SetTextAppendMode(std::uint8_t mode) = 0;
    virtual std::uint8_t GetTextAppendMode() const = 0;
    // The name, first part of every title.
    virtual void SetMonitorName(ByteView name) = 0;
    virtual ByteString GetMonitorName() const = 0;
    // Size mode: 0 automatic, 1 fixed, 2 stretched. A change shows the whole
    // picture again, at once.
    virtual void SetMonitorType(std::uint8_t type) = 0;
    virtual std::uint8_t GetMonitorType() const = 0;
    // The source rectangle in full-size picture pixels (width -1: the whole
    // picture); stored only, nothing is redrawn.
    virtual void SetSrcRect(float left, float top, float width, float height) = 0;
    virtual std::int32_t GetSrcLeft() const = 0;
    virtual std::int32_t GetSrcTop() const = 0;
    virtual std::int32_t GetSrcWidth() const = 0;
    virtual std::int32_t GetSrcHeight() const = 0;
    // The picture size the source rectangle refers to (a monitor made from
    // another takes that one's, so its rectangle survives the first picture).
    virtual void SetLastWidthHeight(std::int32_t width, std::int32_t height) = 0;
    // The outer frame in twips (15 per device-independent pixel).
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) = 0;
    // A player repeats the search this window started.
    virtual void RepeatMDSearch() = 0;
    virtual void RepeatNextFrameSearch(std::uint8_t code) = 0;
    // Raised above the other windows.
    virtual void BringToFront() = 0;
};

}  // namespace ostrel
