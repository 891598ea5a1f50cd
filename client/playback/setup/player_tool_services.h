#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/setup/player_tool_state.h"

namespace ostrel {

// What the dialog asks of the client state and of the players, by slot.
class PlayerToolServices : public WindowServices {
public:
    // --- the player registry ---
    virtual std::int16_t LastPlayerSlot() const = 0;
    virtual bool HasPlayer(std::int16_t slot) const = 0;
    // The position of slot's player among the open players (from 1); below 1
    // when it is not open.
    virtual std::int16_t PlayerOrdinal(std::int16_t slot) const = 0;
    // Opens a new player window; its slot, or -1.
    virtual std::int16_t CreatePlayer() = 0;
    virtual void ClosePlayer(std::int16_t slot) = 0;
    // The session's server, for a new player.
    virtual ByteString ServerAddress() const = 0;
    virtual std::int32_t ServerPort() const = 0;
    // The word for "Player" in the current language.
    virtual ByteString PlayerWord() const = 0;
    // The live streams: names and source ids of the receivers in use that
    // belong to no player, in pool order.
    using Source = PlayerToolSource;
    virtual std::vector<Source> LiveSources() const = 0;

    // --- one player ---
    virtual ByteString GetMyName(std::int16_t slot) const = 0;
    virtual void SetPlayerName(std::int16_t slot, ByteView name) = 0;
    virtual std::int16_t GetTrackCount(std::int16_t slot) const = 0;
    virtual std::int16_t GetTrackID(std::int16_t slot, std::int16_t position) const = 0;
    virtual std::uint8_t GetTrackType(std::int16_t slot, std::int16_t position) const = 0;
    virtual std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t position) const = 0;
    virtual ByteString GetTrackFilePath(std::int16_t slot, std::int16_t position) const = 0;
    virtual std::int16_t AddTrack(std::int16_t slot) = 0;
    virtual void DeleteTrack(std::int16_t slot, std::int16_t position) = 0;
    virtual void SetTrackAsSrc(std::int16_t slot, std::int16_t position, std::int16_t srcId) = 0;
    virtual void SetTrackAsFile(std::int16_t slot, std::int16_t position, ByteView path) = 0;
    // A whole date value.
    virtual void SetPlaybackDate(std::int16_t slot, double date) = 0;
    virtual void SwitchToPlaybackMode(std::int16_t slot) = 0;
    virtual void Reload(std::int16_t slot, bool createMonitors) = 0;
    virtual void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                            bool live) = 0;

    // --- the rest of the client ---
    virtual void PumpEvents() = 0;
    // The archive browser, choosing a file (mode 1).
    virtual void RunBrowser() = 0;
    // The main window's tool bar follows the dialog's visibility.
    virtual void UpdateToolBar() = 0;
};

// What the dialog's steps read: every open player by slot with its name and
// tracks, and the live sources.
PlayerToolSnapshot ReadPlayerToolSnapshot(const PlayerToolServices& services);
// Writes what Apply made of the state to its player, in PlayerToolApply's order.
void WritePlayerToolApply(PlayerToolServices& services, const PlayerToolApply& apply);
// New: opens a player window, initialises it as player_tool::NewPlayer says,
// lets the events run and reloads it (with monitors) when it is still open.
// The position at which the dialog shows it; none when no player could be
// opened.
std::optional<std::int16_t> OpenNewPlayer(PlayerToolServices& services);

}  // namespace ostrel
