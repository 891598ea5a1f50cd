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
#include "client/playback/setup/player_tool_services.h"

namespace ostrel {

struct PlayerToolState {
    // The player choice: the open players by name; the chosen position, -1 none.
    std::vector<ByteString> players;
    int player = -1;
    ByteString name;  // the name box
    // The track choice: "Track <id>" per track; the chosen position, -1 none.
    std::vector<ByteString> tracks;
    int track = -1;
    // The source choice: the live sources; the chosen item, -1 none. SourceIDs element
    // k is the id of item k (from 1); element 0 is never used.
    std::vector<ByteString> sources;
    std::vector<std::int16_t> SourceIDs = std::vector<std::int16_t>(1);
    int source = -1;
    bool fileOption = false;  // a file track; a live source otherwise
    ByteString filePath;      // the file box

    bool deletePlayerEnabled = false;
    bool playerControlsEnabled = false;
    bool deleteTrackEnabled = false;
    bool trackControlsEnabled = false;
    bool sourceListEnabled = false;
    bool fileEnabled = false;  // the file box and its "..." button
    bool applyEnabled = false;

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
