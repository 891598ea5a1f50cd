#pragma once

// What the player setup dialog shows and the steps that change it, as plain
// values: the dialog's window reads the open players and the live sources
// as a PlayerToolSnapshot (through PlayerToolServices), hands each user
// action to a step of player_tool, shows the PlayerToolState that comes
// back and carries out what a step asks of the players, then shows them
// again from a new snapshot. Selection handlers run whenever the dialog
// itself changes a choice too, as the user's choices do.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// One track of an open player, in the player's order. The defaults are what
// a player answers for a track it does not have.
struct PlayerToolTrack {
    std::int16_t id = -1;
    std::uint8_t type = 0;  // 2 a recorded file; a live source otherwise
    std::int16_t sourceId = -1;
    ByteString filePath;
};

// One open player.
struct PlayerToolPlayer {
    std::int16_t slot = -1;
    ByteString name;
    std::vector<PlayerToolTrack> tracks;
};

// One live stream: a receiver in use that belongs to no player.
struct PlayerToolSource {
    ByteString name;
    std::int16_t id = -1;
};

// What the steps read of the program: the open players in ordinal order
// (the first open slot first) and the live sources in pool order.
struct PlayerToolSnapshot {
    std::vector<PlayerToolPlayer> players;
    std::vector<PlayerToolSource> sources;
};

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

// What one Apply writes to a player, in this order: the name; the chosen
// track as a file (with the playback date for the first track) or as a live
// source; then the switch to playback mode and the reload.
struct PlayerToolApply {
    std::int16_t slot = -1;
    ByteString name;
    // The chosen track's position (from 1); 0 none, or the player no longer has it.
    std::int16_t track = 0;
    // A file track: the path as typed or chosen, unchecked.
    std::optional<ByteString> filePath;
    // With a file chosen for the first track since the player was shown: that
    // day as a whole date value.
    std::optional<double> playbackDate;
    // A live source track: the chosen source's id; none when no source is chosen.
    std::optional<std::int16_t> sourceId;
    bool reload = false;
    bool createMonitors = false;  // with the reload
    bool operator==(const PlayerToolApply&) const = default;
};

// The chosen track to delete from the chosen player.
struct PlayerToolTrackDelete {
    std::int16_t slot = -1;
    std::int16_t track = 0;  // position from 1; 0 none chosen (nothing to delete)
    bool operator==(const PlayerToolTrackDelete&) const = default;
};

// What a new player window is initialised with.
struct PlayerToolInit {
    std::int16_t slot = -1;
    ByteString name;
    ByteString host;
    std::int32_t port = 0;
    bool live = false;
    bool operator==(const PlayerToolInit&) const = default;
};

namespace player_tool {

// The player position Switch shows: `position` when an open player is there,
// the first (0) otherwise.
std::int16_t PlayerPosition(const PlayerToolSnapshot& open, std::int16_t position);
// The player list filled from `open` and the player at `position` shown,
// corrected by PlayerPosition; none when no player is open. Apply ends
// disabled.
PlayerToolState Switch(const PlayerToolState& state, const PlayerToolSnapshot& open,
                       std::int16_t position);
// The chosen player's slot; -1 none (or no longer open).
std::int16_t ChosenSlot(const PlayerToolState& state, const PlayerToolSnapshot& open);

// The user's choices and edits. Showing a player forgets its reload and any
// date chosen before; showing a live source track chooses its source when
// it is live, which enables Apply and asks for a reload.
PlayerToolState ChoosePlayer(const PlayerToolState& state, const PlayerToolSnapshot& open,
                             int position);
PlayerToolState ChooseTrack(const PlayerToolState& state, const PlayerToolSnapshot& open,
                            int position);
PlayerToolState ChooseSource(const PlayerToolState& state, int item);
PlayerToolState NameEdited(const PlayerToolState& state, ByteView name);
PlayerToolState FilePathEdited(const PlayerToolState& state, ByteView path);
PlayerToolState ChooseSourceOption(const PlayerToolState& state);
PlayerToolState ChooseFileOption(const PlayerToolState& state);
// A file handed over by the archive browser; its date counts for the first track only.
PlayerToolState SetFile(const PlayerToolState& state, ByteView path, std::int32_t dateCode);

// Add track: a track is added to the player ChosenSlot names (none below 1),
// then TracksEdited shows the new one (its position from 1, less one).
// Delete track: what to delete; none without a chosen player. Then
// TracksEdited shows the first track.
std::optional<PlayerToolTrackDelete> DeleteTrack(const PlayerToolState& state,
                                                 const PlayerToolSnapshot& open);
// After a track was added or deleted: the chosen player's tracks shown anew
// from `after` with the one at `position` chosen (the first when there is
// none there); Apply enabled, the reload asked for with new monitors.
PlayerToolState TracksEdited(const PlayerToolState& state, const PlayerToolSnapshot& after,
                             int position);

// What Apply makes of the state: Apply disabled and the values to write to
// the chosen player (none without one), the reload asked for taken. After
// writing, the dialog shows the same player position again (Switch). No
// value at all while Apply is disabled: nothing happens.
struct Applied {
    PlayerToolState state;
    std::optional<PlayerToolApply> write;
};
std::optional<Applied> TakeApply(const PlayerToolState& state, const PlayerToolSnapshot& open);

// New: the player the program opened in `slot` is named "<word> <slot>" and
// plays back from the session's server.
PlayerToolInit NewPlayer(std::int16_t slot, ByteView word, ByteView host, std::int32_t port);

}  // namespace player_tool
}  // namespace ostrel
