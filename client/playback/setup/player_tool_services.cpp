/*
 * Translates between the slot-based player services and the plain values the dialog's steps use:
 * one function reads the players, one writes an Apply, one opens a player.
 */
#include "client/playback/setup/player_tool_services.h"

namespace ostrel {

PlayerToolSnapshot ReadPlayerToolSnapshot(const PlayerToolServices& services) {
    PlayerToolSnapshot open;
    for (std::int16_t slot = 1; slot <= services.LastPlayerSlot(); ++slot) {
        // Gaps are skipped, so an index in players is not a slot: with slots 1 and 3 open, slot 3
        // is at index 1.
        if (!services.HasPlayer(slot)) continue;
        PlayerToolPlayer player;
        player.slot = slot;
        player.name = services.GetMyName(slot);
        const std::int16_t count = services.GetTrackCount(slot);
        for (std::int16_t position = 1; position <= count; ++position) {
            player.tracks.push_back(PlayerToolTrack{
                services.GetTrackID(slot, position), services.GetTrackType(slot, position),
                services.GetTrackSrcID(slot, position), services.GetTrackFilePath(slot, position)});
        }
        open.players.push_back(std::move(player));
    }
    open.sources = services.LiveSources();
    return open;
}

void WritePlayerToolApply(PlayerToolServices& services, const PlayerToolApply& apply) {
    services.SetPlayerName(apply.slot, apply.name);
    if (apply.filePath) {
        services.SetTrackAsFile(apply.slot, apply.track, *apply.filePath);
        if (apply.playbackDate) services.SetPlaybackDate(apply.slot, *apply.playbackDate);
    } else if (apply.sourceId) {
        services.SetTrackAsSrc(apply.slot, apply.track, *apply.sourceId);
    }
    // Comes after the track has been set, so that the reload works with the new file or source.
    if (apply.reload) {
        services.SwitchToPlaybackMode(apply.slot);
        services.Reload(apply.slot, apply.createMonitors);
    }
}

std::optional<std::int16_t> OpenNewPlayer(PlayerToolServices& services) {
    const std::int16_t slot = services.CreatePlayer();
    if (slot < 1) return std::nullopt;
    const PlayerToolInit init = player_tool::NewPlayer(
        slot, services.PlayerWord(), services.ServerAddress(), services.ServerPort());
    services.InitPlayer(init.slot, init.name, init.host, init.port, init.live);
    services.PumpEvents();
    // The player may have been closed while the events ran. Its ordinal is then below 1 and the
    // result negative, which Switch turns into the first position; a third open player gives 3 - 1
    // = 2.
    if (services.HasPlayer(slot)) services.Reload(slot, true);
    return static_cast<std::int16_t>(services.PlayerOrdinal(slot) - 1);
}

}  // namespace ostrel
