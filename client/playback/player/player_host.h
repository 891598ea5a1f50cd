#pragma once

// What a player window needs of the rest of the client, and the few controls
// of its own window that its session and track handling set. The client
// state implements PlayerHost (as it implements MainSessionHost for the main
// window's session); the window implements PlayerView. Both live in the
// session library, above this one, so the player reaches them only here.

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/player/player_panel.h"

namespace ostrel {

// A rectangle in pixels of the main window's client area.
struct TileRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// The settings the clock, the searches and the graph read.
struct PlayerOptions {
    std::int32_t playbackJump = 10;  // seconds a jump button moves
    std::uint8_t mdType = 0;         // the motion detector of a motion search, 0 or 1
    std::uint8_t mdCompression = 3;  // 0..3; the request carries 2 to this power
    std::uint8_t mdNoise = 5;        // percent
    std::uint8_t mdTrigger = 5;      // percent
    std::uint8_t buildGraph = 1;
    std::uint8_t aviResolution = 1;  // the export's frame size code
    std::uint8_t aviFrameRate = 2;   // the export's frame step code
};

class PlayerHost : public DisplayMode {
public:
    virtual ~PlayerHost() = default;

    // --- log, login and settings ---
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;
    virtual ByteString UserName() const = 0;
    virtual const PWHash& PasswordHash() const = 0;
    virtual std::int32_t UserRights() const = 0;
    // The playback clock's tick in milliseconds (30..5000).
    virtual std::int32_t PlaybackTimerInterval() const = 0;
    // The current local date and time as a date value (days since 30
    // December 1899, the time of day as the fraction).
    virtual double CurrentDateValue() const = 0;
    virtual PlayerOptions Options() const = 0;
    // The message window.
    virtual void ShowMessage(const std::u16string& text) = 0;

    // --- the receiver pool; -1 is no receiver ---
    // A free receiver, or -1 when the pool is full.
    virtual std::int16_t AcquireReceiver() = 0;
    virtual void FreeReceiverControl(std::int16_t receiver) = 0;
    virtual bool IsReceiverInUse(std::int16_t receiver) const = 0;
    virtual void InitReceiver(std::int16_t receiver, ByteView srcName, std::int16_t srcID,
                              ByteView address, std::int32_t port) = 0;
    virtual void SetReceiverSrcID(std::int16_t receiver, std::int16_t srcID) = 0;
    virtual void SetReceiverSrcName(std::int16_t receiver, ByteView name) = 0;
    virtual void ConnectReceiver(std::int16_t receiver) = 0;
    virtual void SetReceiverPlaybackMode(std::int16_t receiver, std::uint8_t mode) = 0;
    virtual void SetReceiverTextAppendMode(std::int16_t receiver, std::uint8_t mode) = 0;
    virtual std::int16_t ReceiverSrcID(std::int16_t receiver) const = 0;
    virtual ByteString ReceiverSrcName(std::int16_t receiver) const = 0;
    // The live receiver of a source on a server; -1 when none.
    virtual std::int16_t FindReceiverOfSource(std::int16_t sourceId, ByteView address,
                                              std::int32_t port) const = 0;
    virtual void SetTrackMute(std::int16_t receiver, bool mute) = 0;

    // --- monitors: tiles in single-window mode, monitor windows otherwise ---
    virtual std::int16_t CreateMonitor() = 0;
    virtual void CloseMonitor(std::int16_t monitor) = 0;
    // The open monitors linked to a player: monitor windows from the first
    // up, tiles from the last down.
    virtual std::vector<std::int16_t> MonitorsOfPlayer(std::int16_t playerIndex) const = 0;
    // Single-window mode: places tile m, names it and binds it to the receiver.
    virtual void ShowTrackTile(std::int16_t monitor, const TileRect& rect, ByteView name,
                               std::int16_t receiver, std::int16_t playerIndex) = 0;
    // Window mode: initialises monitor window m, binds it and sets its polling interval.
    virtual void ShowTrackWindow(std::int16_t monitor, ByteView name, std::int16_t receiver,
                                 std::int32_t intervalMs, std::int16_t playerIndex) = 0;
    virtual std::int16_t MonitorReceiver(std::int16_t monitor) const = 0;
    virtual std::uint8_t MonitorTextAppendMode(std::int16_t monitor) const = 0;
    // Binds monitor m to another receiver (tiles also note whether the
    // receiver is a live one put in place of a playback receiver).
    virtual void RebindMonitor(std::int16_t monitor, std::int16_t receiver, bool switchedFromLive,
                               std::int16_t playerIndex) = 0;

    // --- repeating a search from the monitor that started it ---
    // The receiver that monitor (a tile in single-window mode, a monitor
    // window otherwise) shows; -1 when there is no such monitor.
    virtual std::int16_t SearchMonitorReceiver(std::int16_t monitor) const = 0;
    // Repeats the next/previous-frame search (mdType 2 or 3), or with
    // `motion` the motion search over the selection, through the main
    // window (single-window mode) or that monitor window.
    virtual void RepeatMonitorSearch(std::int16_t monitor, bool motion, std::uint8_t mdType) = 0;

    // --- windows ---
    // The unload: the monitor properties dialog, when shown, lets go of the
    // monitors the player just closed.
    virtual void SwitchMonitorToolToNone() {}
    // Hides the text search dialog when it is visible and works for this player.
    virtual void HideTextSearchFor(std::int16_t playerIndex) = 0;
    // Closes the player of that slot (it is destroyed once none of its
    // handlers is on the stack).
    virtual void ClosePlayer(std::int16_t playerIndex) = 0;
    // Holds the player alive while one of its handlers runs; pairs with LeaveHandler.
    virtual void EnterHandler() = 0;
    virtual void LeaveHandler() = 0;
};

class PlayerView {
public:
    virtual ~PlayerView() = default;
    virtual void SetCaption(ByteView caption) = 0;
    virtual void ShowPlayerWindow() = 0;
    virtual void FocusPlayerWindow() = 0;
    virtual void SetSetupMenuEnabled(bool enabled) = 0;
    // The playback controls, switched off while a server operation runs.
    virtual void SetControlsEnabled(bool enabled) = 0;
    // Both track selectors (graph and search), one entry per track.
    virtual void ClearTrackSelectors() = 0;
    virtual void AddTrackName(ByteView name) = 0;
    virtual void SelectFirstTrack() = 0;
    // The day picker (a whole date value).
    virtual void ShowPlaybackDate(double day) = 0;
    // The playback controls changed (the player calls this after each of
    // its steps; the window draws and runs the clock's timer from it).
    virtual void ShowPanel(const PlayerPanel& panel) = 0;
    // The time line's pop-up menu, at the pointer.
    virtual void ShowZoomMenu(const ZoomMenuState& menu) = 0;
    virtual void FocusPlayButton() = 0;
};

}  // namespace ostrel
