/*
 * Builds the demo profile list: the list is reset to its defaults, then entry 0 becomes a live
 * wall in three columns and entry 1 a playback page with one player. The source tables set the
 * number of tiles and tracks.
 */
#include "client/profiles/demo_profiles.h"

namespace ostrel {

std::vector<ProfileRecord> DemoWallProfiles() {
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    ResetProfiles(profiles, temp);

    // Needs at least two entries after the reset. References into the vector are held from here,
    // so the list must not be resized below.
    ProfileRecord& wall = profiles[0];
    wall.Name = "Demo wall";
    wall.SingleWindow = true;  // full screen: no rectangle stored
    for (std::size_t i = 0; i < kDemoWallSources.size(); ++i) {
        // Tiles fill row by row: i = 4 gives column 1, row 1, one tile and one gap in from the
        // left and down from the top.
        const auto column = static_cast<std::int32_t>(i % 3);
        const auto row = static_cast<std::int32_t>(i / 3);
        ProfileMonitorRecord tile;
        tile.Left = kDemoWallLeft + column * (kDemoTileWidth + kDemoTileGap);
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
    // player's track tiles open at the top-left, its window below them.
    ProfileRecord& playback = profiles[1];
    playback.Name = "Demo playback";
    playback.SingleWindow = true;
    ProfilePlayerRecord player;
    player.Name = "Demo player";
    player.Left = kDemoPlayerLeft;
    player.Top = kDemoPlayerTop;
    for (std::size_t i = 0; i < kDemoPlaybackSources.size(); ++i) {
        ProfileMonitorRecord tile;
        // Column 2 is the wall's rightmost; the row is the source's index.
        tile.Left = kDemoWallLeft + 2 * (kDemoTileWidth + kDemoTileGap);
        tile.Top = static_cast<std::int32_t>(i) * (kDemoTileHeight + kDemoTileGap);
        tile.Width = kDemoTileWidth;
        tile.Height = kDemoTileHeight;
        tile.Source = kDemoPlaybackSources[i].id;
        tile.Name = kDemoPlaybackSources[i].name;
        tile.MonitorType = 2;
        tile.SrcWidth = -1;
        tile.TextAppendMode = 0;
        tile.PlayerIndex = -1;
        playback.Monitors.push_back(tile);
        ProfileTrackRecord track;
        track.TrackType = kProfileSourceTrack;
        track.SourceID = kDemoPlaybackSources[i].id;
        player.Tracks.push_back(track);
    }
    // Must follow the pushes above: the encoder refuses a player whose TrackCount differs from
    // Tracks.size() - 1.
    player.TrackCount = static_cast<std::uint8_t>(kDemoPlaybackSources.size());
    playback.Players.push_back(player);
    return profiles;
}

}  // namespace ostrel
