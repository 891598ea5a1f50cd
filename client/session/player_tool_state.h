#pragma once

// The player setup dialog's state and its steps, without widgets: the
// dialog's window shows a PlayerToolState and hands each user action to
// PlayerToolLogic, which works on the open players through
// PlayerToolServices. Selection handlers run whenever the dialog itself
// changes a choice too, as the user's choices do.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// What the dialog asks of the client state and of the players, by slot.
class PlayerToolServices {
public:
    virtual ~PlayerToolServices() = default;
    // --- the player registry ---
    virtual std::int16_t LastPlayerSlot() const = 0;
    virtual bool HasPlayer(std::int16_t slot) const = 0;
    // Slot of the k-th open player (from 1); -1 none. And the inverse.
    virtual std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const = 0;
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
    struct Source {
        ByteString name;
        std::int16_t id = -1;
    };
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
};

struct PlayerToolState {
    // Combo1: the open players by name; the chosen position, -1 none.
    std::vector<ByteString> players;
    int player = -1;
    ByteString name;  // Text1
    // Combo2: "Track <id>" per track; the chosen position, -1 none.
    std::vector<ByteString> tracks;
    int track = -1;
    // Combo3: the live sources; the chosen item, -1 none. SourceIDs element
    // k is the id of item k (from 1); element 0 is never used.
    std::vector<ByteString> sources;
    std::vector<std::int16_t> SourceIDs = std::vector<std::int16_t>(1);
    int source = -1;
    bool fileOption = false;  // Option2 set; Option1 otherwise
    ByteString filePath;      // Text2

    bool deletePlayerEnabled = false;  // Command2
    bool playerControlsEnabled = false;
    bool deleteTrackEnabled = false;  // Command4
    bool trackControlsEnabled = false;
    bool sourceListEnabled = false;  // Combo3
    bool fileEnabled = false;        // Text2 and Command5
    bool applyEnabled = false;       // Command8

    bool ReloadNeeded = false;
    bool CreateMonitorsOnReload = false;
    // The date handed over with a file chosen for the first track since the
    // player was shown; none otherwise.
    std::optional<std::int32_t> FileDate;
};

class PlayerToolLogic {
public:
    explicit PlayerToolLogic(PlayerToolServices& services) : services_(services) {}

    const PlayerToolState& state() const { return state_; }
    // The chosen player's slot; -1 none.
    std::int16_t ChosenSlot() const;

    // Fills the player list and shows the player at that position (corrected
    // in place); Apply ends disabled.
    void Switch(std::int16_t& position);
    // The user's choices and edits.
    void ChoosePlayer(int position);
    void ChooseTrack(int position);
    void ChooseSource(int item);
    void NameEdited(ByteView name);
    void FilePathEdited(ByteView path);
    void ChooseSourceOption();
    void ChooseFileOption();
    void ChooseFile();  // "..."
    void SetFile(ByteView path, std::int32_t dateCode);
    void AddTrackClick();
    void DeleteTrackClick();
    void Apply();
    void NewClick();
    void DeletePlayerClick();

private:
    void ShowChosenPlayer();
    void ShowTracks(int position);
    void ShowChosenTrack();
    void FillPlayers();

    PlayerToolServices& services_;
    PlayerToolState state_;
};

}  // namespace ostrel
