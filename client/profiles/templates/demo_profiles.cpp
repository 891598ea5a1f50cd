/*
 * Builds in memory the profile list for the demo setup: a live wall, a playback layout and a set
 * of separate windows, in entries 0 to 2. Each layout is computed from the source tables and sizes
 * in the header, so a changed table entry reaches the wall and the windows alike. Single-window
 * layouts place their tiles in pixels, while the separate windows are placed in twips.
 */
#include "client/profiles/templates/demo_profiles.h"

namespace ostrel {

std::vector<ProfileRecord> DemoWallProfiles() {
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    // This must run before any indexing, since the list starts empty. The list is not resized
    // afterwards, which keeps the references into it below valid. The temporary profile is only
    // needed for the call and is dropped.
    ResetProfiles(profiles, temp);

    ProfileRecord& wall = profiles[0];
    wall.Name = "Demo wall";
    wall.SingleWindow = true;  // full screen: no rectangle stored
    for (std::size_t i = 0; i < kDemoWallSources.size(); ++i) {
        // Row by row in threes: index 5 gives column 2 and row 1, so its tile starts 644 pixels
        // right of kWallLeft and 242 down.
        const auto column = static_cast<std::int32_t>(i % 3);
        const auto row = static_cast<std::int32_t>(i / 3);
        ProfileMonitorRecord tile;
        tile.Left = kWallLeft + column * (kDemoTileWidth + kDemoTileGap);
        tile.Top = row * (kDemoTileHeight + kDemoTileGap);
        tile.Width = kDemoTileWidth;
        tile.Height = kDemoTileHeight;
        tile.Source = kDemoWallSources[i].id;
        tile.Name = kDemoWallSources[i].name;
        tile.MonitorType = 2;  // stretched into the tile
        tile.SrcWidth = -1;    // the whole picture
        tile.TextAppendMode = 0;
        tile.PlayerIndex = -1;
        wall.Monitors.push_back(tile);
    }

    // Profile 1 plays back what three live tiles on the right show: the
    // player window on the left, its track tiles beside it, each beside the
    // live tile of its source.
    ProfileRecord& playback = profiles[1];
    playback.Name = "Demo playback";
    playback.SingleWindow = true;
    ProfilePlayerRecord player;
    player.Name = "Demo player";
    player.Left = kDemoPlayerLeft;
    player.Top = kDemoPlayerTop;
    // Sets only what both columns share; the caller still has to fill in source, name and player
    // fields. Column 1 starts 266 pixels right of column 0.
    const auto tileAt = [](std::int32_t column, std::size_t row) {
        ProfileMonitorRecord tile;
        tile.Left = kDemoPlaybackTilesLeft + column * (kDemoPlaybackTileWidth + kDemoTileGap);
        tile.Top = static_cast<std::int32_t>(row) * (kDemoPlaybackTileHeight + kDemoTileGap);
        tile.Width = kDemoPlaybackTileWidth;
        tile.Height = kDemoPlaybackTileHeight;
        tile.MonitorType = 2;
        tile.SrcWidth = -1;
        tile.TextAppendMode = 0;
        return tile;
    };
    for (std::size_t i = 0; i < kDemoPlaybackSources.size(); ++i) {
        ProfileMonitorRecord live = tileAt(1, i);
        live.Source = kDemoPlaybackSources[i].id;
        live.Name = kDemoPlaybackSources[i].name;
        live.PlayerIndex = -1;
        playback.Monitors.push_back(live);
        // The track at position i + 1 of player 1, which opens in slot 1.
        ProfileMonitorRecord track = tileAt(0, i);
        // For a track tile this is the 1-based position in the player's track list, not a source
        // id: the third tile stores 3, while its track record carries source 6. Tiles and track
        // records must therefore be added in the same order.
        track.Source = static_cast<std::int32_t>(i + 1);
        track.Player = 1;
        track.PlayerIndex = 1;
        track.Name = kDemoPlaybackSources[i].name;
        playback.Monitors.push_back(track);
        ProfileTrackRecord record;
        record.TrackType = kProfileSourceTrack;
        record.SourceID = kDemoPlaybackSources[i].id;
        player.Tracks.push_back(record);
    }
    player.TrackCount = static_cast<std::uint8_t>(kDemoPlaybackSources.size());
    // The player is copied into the profile here, so its tracks and their count have to be
    // complete by now.
    playback.Players.push_back(player);

    // The same sources as windows of their own, beside the main window's strip.
    ProfileRecord& windows = profiles[2];
    windows.Name = "Demo windows";
    windows.SingleWindow = false;
    windows.WindowLeft = 0;
    windows.WindowTop = 0;
    windows.WindowWidth = kDemoStripWidth;
    windows.WindowHeight = kDemoScreenHeight;
    for (std::size_t i = 0; i < kDemoWallSources.size(); ++i) {
        const auto column = static_cast<std::int32_t>(i % 3);
        const auto row = static_cast<std::int32_t>(i / 3);
        ProfileMonitorRecord window;
        // Twips, with no gap between the outer frames: index 5 lands 9300 right of the strip and
        // 3480 down.
        window.Left = kDemoStripWidth + column * kDemoWindowWidth;
        window.Top = row * kDemoWindowHeight;
        window.Width = kDemoWindowWidth;
        window.Height = kDemoWindowHeight;
        window.Source = kDemoWallSources[i].id;
        window.Name = kDemoWallSources[i].name;
        window.MonitorType = 2;
        window.SrcWidth = -1;
        window.TextAppendMode = 0;
        window.PlayerIndex = -1;
        windows.Monitors.push_back(window);
    }
    return profiles;
}

}  // namespace ostrel
