#pragma once

// What the windows offer when a profile is applied: a player or monitor
// window beyond the client state's view of it, and the main window's part.
// The program's windows implement them; the profiles see only these.

#include <cstdint>

#include "base/byte_string.h"

namespace ostrel {

// What a player window offers a profile beyond the client state's view of it.
class ProfilePlayerControl {
public:
    virtual ~ProfilePlayerControl() = default;
    // Position and size in twips.
    virtual void SetWindowRect(double left, double top, double width, double height) = 0;
    virtual std::int16_t AddTrack() = 0;
    virtual void SetTrackAsSrc(std::int16_t position, std::int16_t sourceId) = 0;
    virtual void SetTrackAsFile(std::int16_t position, ByteView path) = 0;
    virtual void Reload(bool closeMonitors) = 0;
    // The receiver of a track position; -1 none.
    virtual std::int16_t GetReceiver(std::int16_t position) const = 0;
    virtual void SetTSLock(std::int16_t lock) = 0;
    virtual void SetExtendedView(bool on) = 0;
    virtual bool GetLiveMode() const = 0;

    // What saving a profile reads back.
    virtual std::int16_t GetTrackCount() const = 0;
    virtual std::int16_t GetTrackSrcID(std::int16_t position) const = 0;
    virtual std::uint8_t GetTrackType(std::int16_t position) const = 0;
    virtual ByteString GetTrackFilePath(std::int16_t position) const = 0;
    virtual ByteString GetMyName() const = 0;
    // The track position of one of the player's receivers; -1 none.
    virtual std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t receiver) const = 0;
    virtual std::int16_t GetTSLock() const = 0;
    virtual bool IsExtendedView() const = 0;
    // The window's place in twips as SetWindowRect takes it: in the main
    // window's client area in single-window mode, on the screen otherwise.
    virtual double WindowLeft() const = 0;
    virtual double WindowTop() const = 0;
};

// What a monitor window offers a profile.
class ProfileMonitorControl {
public:
    virtual ~ProfileMonitorControl() = default;
    // Position and size in twips.
    virtual void SetWindowRect(std::int32_t left, std::int32_t top, std::int32_t width,
                               std::int32_t height) = 0;
    virtual void InitMonitor(std::int16_t index, ByteView name) = 0;
    virtual void SetReceiver(std::int16_t receiver) = 0;
    virtual void SetPlayerIndex(std::int16_t player) = 0;
    virtual void SetMonitorType(std::uint8_t type) = 0;
    virtual void SetSrcRect(std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height) = 0;
    virtual void SetLastWidthHeight(std::int32_t width, std::int32_t height) = 0;
    virtual void SetTextAppendMode(std::uint8_t mode) = 0;

    // What saving a profile reads back.
    virtual std::int16_t GetReceiver() const = 0;
    virtual std::uint8_t GetMonitorType() const = 0;
    virtual ByteString GetMonitorName() const = 0;
    // The source rectangle in full-size picture pixels.
    virtual std::int32_t GetSrcLeft() const = 0;
    virtual std::int32_t GetSrcTop() const = 0;
    virtual std::int32_t GetSrcWidth() const = 0;
    virtual std::int32_t GetSrcHeight() const = 0;
    virtual std::uint8_t GetTextAppendMode() const = 0;
    virtual std::int16_t GetPlayerIndex() const = 0;
    // The outer frame in twips, as SetWindowRect takes it.
    virtual double WindowLeft() const = 0;
    virtual double WindowTop() const = 0;
    virtual double WindowWidth() const = 0;
    virtual double WindowHeight() const = 0;
};

// The main window's part of applying and saving a profile.
class ProfileMainWindow {
public:
    virtual ~ProfileMainWindow() = default;
    // True while a wall refresh tick runs.
    virtual bool WallBusy() const = 0;
    virtual void UpdateToolBar() = 0;
    // The position in twips.
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;
    // The outer size, read by the rule the setters below use. A window that
    // cannot tell answers 0: a profile then stores no rectangle.
    virtual std::int32_t Width() const { return 0; }
    virtual std::int32_t Height() const { return 0; }
    // How many twips wider than Width() the window stands on the screen:
    // the window system holds a narrow window wide enough for its title
    // bar's buttons. 0 when it stands as wide as it was set.
    virtual std::int32_t WidthBeyondSet() const { return 0; }
    virtual void SetLeft(std::int32_t twips) = 0;
    virtual void SetTop(std::int32_t twips) = 0;
    virtual void SetWidth(std::int32_t twips) = 0;
    virtual void SetHeight(std::int32_t twips) = 0;
    virtual std::int32_t ScreenWidthTwips() const = 0;
    virtual std::int32_t ScreenHeightTwips() const = 0;
    // Lets pending window messages run once.
    virtual void PumpEvents() = 0;
    // Empties the tiles and their stacking order, sizes the back buffer to
    // the window and starts the wall refresh timer.
    virtual void ClearSWMonitors() = 0;
    virtual void TakeFocus() = 0;
    // Profile buttons and menu items after profile `current` was applied:
    // button `previous` gets the button face, button `current` the current
    // colour, Profile1..4 checked for 1..4, the paste item enabled or not.
    virtual void ShowProfileSelection(std::int16_t previous, std::int16_t current,
                                      bool pasteEnabled) = 0;
    // The corporate views window's selected view dropped; nothing when the
    // window was never opened.
    virtual void ClearCorpViewSelection() = 0;
};

}  // namespace ostrel
