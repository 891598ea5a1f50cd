/*
 * Computes the dialog's next state without touching any player: the steps take the current state
 * by reference and return a changed copy. Showing is layered: Switch and ChoosePlayer pass through
 * showChosenPlayer and showTracks to showChosenTrack, while TracksEdited and ChooseTrack enter
 * further down. Edits gather in the state, with applyEnabled and ReloadNeeded recording what they
 * ask for, until TakeApply turns them into values to write. Choices in the state count from 0,
 * track positions handed out count from 1.
 */
#include "client/playback/setup/player_tool_state.h"

#include <string>

#include "client/foundation/core/protocol_values.h"

namespace ostrel::player_tool {

namespace {

constexpr std::uint8_t kFileTrack = 2;

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// The chosen player as `open` has it; null for none.
const PlayerToolPlayer* chosenPlayer(const PlayerToolState& state, const PlayerToolSnapshot& open) {
    // The state may be older than the snapshot, so its position can lie past the end once players
    // have closed.
    if (state.player < 0 || state.player >= static_cast<int>(open.players.size())) return nullptr;
    const PlayerToolPlayer& player = open.players[static_cast<std::size_t>(state.player)];
    return player.slot >= 1 ? &player : nullptr;
}

PlayerToolState showChosenTrack(const PlayerToolState& shown, const PlayerToolSnapshot& open) {
    const PlayerToolPlayer* player = chosenPlayer(shown, open);
    if (player == nullptr || shown.track < 0) return shown;
    PlayerToolState state = shown;
    state.sources.clear();
    // Starts with the unused element 0, so that item i of the source list has its id at element i
    // + 1.
    state.SourceIDs.assign(1, 0);
    state.source = -1;
    for (const PlayerToolSource& s : open.sources) {
        state.sources.push_back(s.name);
        state.SourceIDs.push_back(s.id);
    }
    const auto position = static_cast<std::size_t>(state.track);
    // A track the player no longer has is shown with the defaults, as a live track with source id
    // -1.
    const PlayerToolTrack track =
        position < player->tracks.size() ? player->tracks[position] : PlayerToolTrack{};
    // The source list is already filled at this point, though disabled, so switching to the source
    // option later offers the live sources at once.
    if (track.type == kFileTrack) {
        state.fileOption = true;
        state.filePath = track.filePath;
        state.fileEnabled = true;
        state.sourceListEnabled = false;
        return state;
    }
    state.fileOption = false;
    state.filePath.clear();
    state.fileEnabled = false;
    state.sourceListEnabled = true;
    // With live ids 7 and 9, SourceIDs is {0, 7, 9}; a track on source 9 matches at k = 2 and item
    // 1 is chosen. When nothing matches, source stays -1 and neither Apply nor a reload is asked
    // for here.
    for (std::size_t k = 1; k < state.SourceIDs.size(); ++k) {
        if (state.SourceIDs[k] == track.sourceId) {
            // The dialog's own choice runs the selection's handler as well.
            return ChooseSource(state, static_cast<int>(k) - 1);
        }
    }
    return state;
}

PlayerToolState showTracks(const PlayerToolState& shown, const PlayerToolSnapshot& open,
                           int position) {
    PlayerToolState state = shown;
    state.tracks.clear();
    if (const PlayerToolPlayer* player = chosenPlayer(state, open)) {
        for (const PlayerToolTrack& track : player->tracks)
            state.tracks.push_back("Track " + decimal(track.id));
    }
    if (position < 0 || position >= static_cast<int>(state.tracks.size())) position = 0;
    if (state.tracks.empty()) {
        state.deleteTrackEnabled = false;
        state.track = -1;
        state.sources.clear();
        state.source = -1;
        state.filePath.clear();
        state.fileOption = false;
        state.trackControlsEnabled = false;
        state.sourceListEnabled = false;
        state.fileEnabled = false;
        return state;
    }
    state.deleteTrackEnabled = true;
    state.trackControlsEnabled = true;
    state.track = position;
    return showChosenTrack(state, open);
}

PlayerToolState showChosenPlayer(const PlayerToolState& shown, const PlayerToolSnapshot& open) {
    PlayerToolState state = shown;
    // Reset before the tracks are shown, because showing a live track can set ReloadNeeded again
    // through ChooseSource. applyEnabled is left to the callers.
    state.ReloadNeeded = false;
    state.CreateMonitorsOnReload = false;
    // A date chosen for another player (or before) is never applied here.
    state.FileDate.reset();
    const PlayerToolPlayer* player = chosenPlayer(state, open);
    if (player == nullptr) {
        state.deletePlayerEnabled = false;
        state.name.clear();
        state.filePath.clear();
        state.tracks.clear();
        state.track = -1;
        state.playerControlsEnabled = false;
        state.trackControlsEnabled = false;
        state.sourceListEnabled = false;
        state.fileEnabled = false;
        state.deleteTrackEnabled = false;
        return state;
    }
    state.playerControlsEnabled = true;
    state.deletePlayerEnabled = true;
    state.name = player->name;
    return showTracks(state, open, 0);
}

}  // namespace

// Answers 0 for an empty list too, which is why Switch tests for that case itself.
std::int16_t PlayerPosition(const PlayerToolSnapshot& open, std::int16_t position) {
    if (position < 0 || position >= static_cast<std::int16_t>(open.players.size())) return 0;
    return position;
}

PlayerToolState Switch(const PlayerToolState& shown, const PlayerToolSnapshot& open,
                       std::int16_t position) {
    PlayerToolState state = shown;
    state.players.clear();
    for (const PlayerToolPlayer& player : open.players) state.players.push_back(player.name);
    state.player = state.players.empty() ? -1 : PlayerPosition(open, position);
    state = showChosenPlayer(state, open);
    // Has to come last: showing a live track may just have enabled Apply through ChooseSource.
    // ReloadNeeded is not cleared with it, so a reload asked for there goes out with the next
    // Apply.
    state.applyEnabled = false;
    return state;
}

std::int16_t ChosenSlot(const PlayerToolState& state, const PlayerToolSnapshot& open) {
    const PlayerToolPlayer* player = chosenPlayer(state, open);
    return player != nullptr ? player->slot : std::int16_t{-1};
}

PlayerToolState ChoosePlayer(const PlayerToolState& shown, const PlayerToolSnapshot& open,
                             int position) {
    // Checked against the list on display, not against open. If the player there has closed since,
    // showChosenPlayer finds none and disables the controls.
    if (position < 0 || position >= static_cast<int>(shown.players.size())) return shown;
    PlayerToolState state = shown;
    state.player = position;
    return showChosenPlayer(state, open);
}

// The player's own values replace an unapplied source or path of the track left behind, since the
// state holds the edits of one track only.
PlayerToolState ChooseTrack(const PlayerToolState& shown, const PlayerToolSnapshot& open,
                            int position) {
    if (position < 0 || position >= static_cast<int>(shown.tracks.size())) return shown;
    PlayerToolState state = shown;
    state.track = position;
    return showChosenTrack(state, open);
}

PlayerToolState ChooseSource(const PlayerToolState& shown, int item) {
    if (item < 0 || item >= static_cast<int>(shown.sources.size())) return shown;
    PlayerToolState state = shown;
    state.source = item;
    state.applyEnabled = true;
    state.ReloadNeeded = true;
    return state;
}

// Asks for no reload: a name alone is written without one.
PlayerToolState NameEdited(const PlayerToolState& shown, ByteView name) {
    PlayerToolState state = shown;
    state.name = ByteString(name);
    state.applyEnabled = true;
    return state;
}

// Leaves applyEnabled and ReloadNeeded as they are; the typed path goes out with an Apply that is
// enabled by another step.
PlayerToolState FilePathEdited(const PlayerToolState& shown, ByteView path) {
    PlayerToolState state = shown;
    state.filePath = ByteString(path);
    return state;
}

PlayerToolState ChooseSourceOption(const PlayerToolState& shown) {
    PlayerToolState state = shown;
    state.fileOption = false;
    state.fileEnabled = false;
    state.filePath.clear();
    state.sourceListEnabled = true;
    state.applyEnabled = true;
    state.ReloadNeeded = true;
    return state;
}

PlayerToolState ChooseFileOption(const PlayerToolState& shown) {
    PlayerToolState state = shown;
    state.fileOption = true;
    state.fileEnabled = true;
    state.sourceListEnabled = false;
    state.applyEnabled = true;
    state.ReloadNeeded = true;
    return state;
}

PlayerToolState SetFile(const PlayerToolState& shown, ByteView path, std::int32_t dateCode) {
    PlayerToolState state = shown;
    state.filePath = ByteString(path);
    state.applyEnabled = true;
    state.ReloadNeeded = true;
    // Index 0 is the first track. For other tracks a date kept earlier stays, and TakeApply uses
    // it only when the first track is written.
    if (state.track == 0) state.FileDate = dateCode;
    return state;
}

std::optional<PlayerToolTrackDelete> DeleteTrack(const PlayerToolState& state,
                                                 const PlayerToolSnapshot& open) {
    const std::int16_t slot = ChosenSlot(state, open);
    if (slot < 1) return std::nullopt;
    // A chosen index of 1 becomes position 2, and -1 becomes 0.
    return PlayerToolTrackDelete{
        slot, state.track >= 0 ? static_cast<std::int16_t>(state.track + 1) : std::int16_t{0}};
}

PlayerToolState TracksEdited(const PlayerToolState& shown, const PlayerToolSnapshot& after,
                             int position) {
    // The flags are set after the tracks are shown, and also when no track is left, so the change
    // still reaches the player through a reload.
    PlayerToolState state = showTracks(shown, after, position);
    state.applyEnabled = true;
    state.CreateMonitorsOnReload = true;
    state.ReloadNeeded = true;
    return state;
}

std::optional<Applied> TakeApply(const PlayerToolState& shown, const PlayerToolSnapshot& open) {
    if (!shown.applyEnabled) return std::nullopt;
    Applied applied{shown, std::nullopt};
    PlayerToolState& state = applied.state;
    state.applyEnabled = false;
    const PlayerToolPlayer* player = chosenPlayer(state, open);
    // Apply ends disabled even though there is nothing to write.
    if (player == nullptr) return applied;
    PlayerToolApply write;
    write.slot = player->slot;
    write.name = state.name;
    const auto position = static_cast<std::int16_t>(state.track + 1);
    // The player may have fewer tracks by now. The track then stays 0 with neither path nor
    // source, while the name and any reload are still written.
    if (state.track >= 0 && position <= static_cast<int>(player->tracks.size())) {
        write.track = position;
        if (state.fileOption) {
            write.filePath = state.filePath;
            if (position == 1 && state.FileDate)
                write.playbackDate = OstrelLibNew::YmdToDate(*state.FileDate);
        } else if (state.source >= 0 &&
                   state.source + 1 < static_cast<int>(state.SourceIDs.size())) {
            write.sourceId = state.SourceIDs[static_cast<std::size_t>(state.source + 1)];
        }
    }
    // The request is taken once, so a second Apply does not repeat it unless a step asks again.
    // CreateMonitorsOnReload has no effect without it and is cleared when a player is next shown.
    if (state.ReloadNeeded) {
        write.reload = true;
        write.createMonitors = state.CreateMonitorsOnReload;
        state.ReloadNeeded = false;
    }
    applied.write = write;
    return applied;
}

// The word "Player" and slot 3 give "Player 3"; the closing false is the live flag.
PlayerToolInit NewPlayer(std::int16_t slot, ByteView word, ByteView host, std::int32_t port) {
    return PlayerToolInit{slot, ByteString(word) + " " + decimal(slot), ByteString(host), port,
                          false};
}

}  // namespace ostrel::player_tool
