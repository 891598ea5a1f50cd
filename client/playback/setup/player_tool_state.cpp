#include "client/playback/setup/player_tool_state.h"

#include <string>

#include "client/foundation/core/protocol_values.h"

namespace ostrel {

namespace {
constexpr std::uint8_t kFileTrack = 2;
ByteString decimal(long long value) { return ByteString(std::to_string(value)); }
}  // namespace

std::int16_t PlayerToolLogic::ChosenSlot() const {
    if (state_.player < 0) return -1;
    const std::int16_t slot =
        services_.PlayerIndexAtOrdinal(static_cast<std::int16_t>(state_.player + 1));
    return services_.HasPlayer(slot) ? slot : std::int16_t{-1};
}

void PlayerToolLogic::FillPlayers() {
    state_.players.clear();
    for (std::int16_t n = 1; n <= services_.LastPlayerSlot(); ++n) {
        if (services_.HasPlayer(n)) state_.players.push_back(services_.GetMyName(n));
    }
}

void PlayerToolLogic::Switch(std::int16_t& position) {
    FillPlayers();
    if (position < 0 || position >= static_cast<std::int16_t>(state_.players.size())) position = 0;
    state_.player = state_.players.empty() ? -1 : position;
    ShowChosenPlayer();
    state_.applyEnabled = false;
}

void PlayerToolLogic::ChoosePlayer(int position) {
    if (position < 0 || position >= static_cast<int>(state_.players.size())) return;
    state_.player = position;
    ShowChosenPlayer();
}

void PlayerToolLogic::ShowChosenPlayer() {
    state_.ReloadNeeded = false;
    state_.CreateMonitorsOnReload = false;
    // A date chosen for another player (or before) is never applied here.
    state_.FileDate.reset();
    const std::int16_t slot = ChosenSlot();
    if (slot < 1) {
        state_.deletePlayerEnabled = false;
        state_.name.clear();
        state_.filePath.clear();
        state_.tracks.clear();
        state_.track = -1;
        state_.playerControlsEnabled = false;
        state_.trackControlsEnabled = false;
        state_.sourceListEnabled = false;
        state_.fileEnabled = false;
        state_.deleteTrackEnabled = false;
        return;
    }
    state_.playerControlsEnabled = true;
    state_.deletePlayerEnabled = true;
    state_.name = services_.GetMyName(slot);
    ShowTracks(0);
}

void PlayerToolLogic::ShowTracks(int position) {
    state_.tracks.clear();
    const std::int16_t slot = ChosenSlot();
    const std::int16_t count = slot >= 1 ? services_.GetTrackCount(slot) : std::int16_t{0};
    for (std::int16_t i = 1; i <= count; ++i)
        state_.tracks.push_back("Track " + decimal(services_.GetTrackID(slot, i)));
    if (position < 0 || position >= static_cast<int>(state_.tracks.size())) position = 0;
    if (state_.tracks.empty()) {
        state_.deleteTrackEnabled = false;
        state_.track = -1;
        state_.sources.clear();
        state_.source = -1;
        state_.filePath.clear();
        state_.fileOption = false;
        state_.trackControlsEnabled = false;
        state_.sourceListEnabled = false;
        state_.fileEnabled = false;
        return;
    }
    state_.deleteTrackEnabled = true;
    state_.trackControlsEnabled = true;
    state_.track = position;
    ShowChosenTrack();
}

void PlayerToolLogic::ShowChosenTrack() {
    const std::int16_t slot = ChosenSlot();
    if (slot < 1 || state_.track < 0) return;
    const auto position = static_cast<std::int16_t>(state_.track + 1);
    state_.sources.clear();
    state_.SourceIDs.assign(1, 0);
    state_.source = -1;
    for (const PlayerToolServices::Source& s : services_.LiveSources()) {
        state_.sources.push_back(s.name);
        state_.SourceIDs.push_back(s.id);
    }
    if (services_.GetTrackType(slot, position) == kFileTrack) {
        state_.fileOption = true;
        state_.filePath = services_.GetTrackFilePath(slot, position);
        state_.fileEnabled = true;
        state_.sourceListEnabled = false;
        return;
    }
    state_.fileOption = false;
    state_.filePath.clear();
    state_.fileEnabled = false;
    state_.sourceListEnabled = true;
    const std::int16_t id = services_.GetTrackSrcID(slot, position);
    for (std::size_t k = 1; k < state_.SourceIDs.size(); ++k) {
        if (state_.SourceIDs[k] == id) {
            // The dialog's own choice runs the selection's handler as well.
            ChooseSource(static_cast<int>(k) - 1);
            break;
        }
    }
}

void PlayerToolLogic::ChooseTrack(int position) {
    if (position < 0 || position >= static_cast<int>(state_.tracks.size())) return;
    state_.track = position;
    ShowChosenTrack();
}

void PlayerToolLogic::ChooseSource(int item) {
    if (item < 0 || item >= static_cast<int>(state_.sources.size())) return;
    state_.source = item;
    state_.applyEnabled = true;
    state_.ReloadNeeded = true;
}

void PlayerToolLogic::NameEdited(ByteView name) {
    state_.name = ByteString(name);
    state_.applyEnabled = true;
}

void PlayerToolLogic::FilePathEdited(ByteView path) { state_.filePath = ByteString(path); }

void PlayerToolLogic::ChooseSourceOption() {
    state_.fileOption = false;
    state_.fileEnabled = false;
    state_.filePath.clear();
    state_.sourceListEnabled = true;
    state_.applyEnabled = true;
    state_.ReloadNeeded = true;
}

void PlayerToolLogic::ChooseFileOption() {
    state_.fileOption = true;
    state_.fileEnabled = true;
    state_.sourceListEnabled = false;
    state_.applyEnabled = true;
    state_.ReloadNeeded = true;
}

void PlayerToolLogic::ChooseFile() { services_.RunBrowser(); }

void PlayerToolLogic::SetFile(ByteView path, std::int32_t dateCode) {
    state_.filePath = ByteString(path);
    state_.applyEnabled = true;
    state_.ReloadNeeded = true;
    if (state_.track == 0) state_.FileDate = dateCode;
}

void PlayerToolLogic::AddTrackClick() {
    const std::int16_t slot = ChosenSlot();
    if (slot < 1) return;
    const std::int16_t p = services_.AddTrack(slot);
    ShowTracks(p - 1);
    state_.applyEnabled = true;
    state_.CreateMonitorsOnReload = true;
    state_.ReloadNeeded = true;
}

void PlayerToolLogic::DeleteTrackClick() {
    const std::int16_t slot = ChosenSlot();
    if (slot < 1) return;
    if (state_.track >= 0) services_.DeleteTrack(slot, static_cast<std::int16_t>(state_.track + 1));
    ShowTracks(0);
    state_.applyEnabled = true;
    state_.CreateMonitorsOnReload = true;
    state_.ReloadNeeded = true;
}

void PlayerToolLogic::Apply() {
    if (!state_.applyEnabled) return;
    state_.applyEnabled = false;
    const std::int16_t slot = ChosenSlot();
    if (slot >= 1) {
        services_.SetPlayerName(slot, state_.name);
        const auto position = static_cast<std::int16_t>(state_.track + 1);
        if (state_.track >= 0 && position <= services_.GetTrackCount(slot)) {
            if (state_.fileOption) {
                // The path goes as typed or chosen, unchecked.
                services_.SetTrackAsFile(slot, position, state_.filePath);
                if (position == 1 && state_.FileDate)
                    services_.SetPlaybackDate(slot, OstrelLibNew::YmdToDate(*state_.FileDate));
            } else if (state_.source >= 0 &&
                       state_.source + 1 < static_cast<int>(state_.SourceIDs.size())) {
                services_.SetTrackAsSrc(
                    slot, position, state_.SourceIDs[static_cast<std::size_t>(state_.source + 1)]);
            }
        }
    }
    if (state_.ReloadNeeded && slot >= 1) {
        services_.SwitchToPlaybackMode(slot);
        services_.Reload(slot, state_.CreateMonitorsOnReload);
        state_.ReloadNeeded = false;
    }
    std::int16_t position = static_cast<std::int16_t>(state_.player);
    Switch(position);
}

void PlayerToolLogic::NewClick() {
    const std::int16_t n = services_.CreatePlayer();
    if (n < 1) return;
    services_.InitPlayer(n, services_.PlayerWord() + " " + decimal(n), services_.ServerAddress(),
                         services_.ServerPort(), false);
    services_.PumpEvents();
    if (services_.HasPlayer(n)) services_.Reload(n, true);
    std::int16_t position = static_cast<std::int16_t>(services_.PlayerOrdinal(n) - 1);
    Switch(position);
}

void PlayerToolLogic::DeletePlayerClick() {
    const std::int16_t slot = ChosenSlot();
    if (slot < 1) return;
    services_.ClosePlayer(slot);
    std::int16_t position = 0;
    Switch(position);
}

}  // namespace ostrel
