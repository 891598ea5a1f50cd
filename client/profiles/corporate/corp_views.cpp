#include "client/profiles/corporate/corp_views.h"

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// Whole pixels on one axis, or nothing when the numbers give none.
std::optional<long> wholePixels(double twips, double twipsPerPixel) {
    if (!std::isfinite(twips) || !std::isfinite(twipsPerPixel) || twipsPerPixel <= 0)
        return std::nullopt;
    const double pixels = std::floor(twips / twipsPerPixel);
    if (!std::isfinite(pixels) || pixels < 1 || pixels > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<long>(pixels);
}

// The highest index of a table whose element 0 is unused (0 when it holds no row).
template <typename T>
std::size_t lastIndex(const std::vector<T>& table) {
    return table.empty() ? 0 : table.size() - 1;
}

template <typename T>
bool inTable(std::int64_t index, const std::vector<T>& table) {
    return index >= 1 && static_cast<std::uint64_t>(index) <= lastIndex(table);
}

}  // namespace

std::string BuildCorpFileName(const std::optional<CorpScreenSize>& screen) {
    if (!screen) return kCorpFallbackFileName;
    const std::optional<long> width = wholePixels(screen->widthTwips, screen->twipsPerPixelX);
    const std::optional<long> height = wholePixels(screen->heightTwips, screen->twipsPerPixelY);
    if (!width || !height) return kCorpFallbackFileName;
    return "Corp_" + std::to_string(*width) + "x" + std::to_string(*height) + ".dat";
}

std::vector<CorpTreeNode> CorpViewTree(const std::vector<CorpViewRecord>& views) {
    const std::size_t last = lastIndex(views);
    std::vector<CorpTreeNode> nodes(last + 1);
    for (std::size_t i = 1; i <= last; ++i) {
        const std::int16_t parent = views[i].ParentIndex;
        nodes[i].collapsed = parent == 0;
        if (!inTable(parent, views) || static_cast<std::size_t>(parent) == i) continue;
        // Walk up the named parents: reaching this view again is a cycle,
        // which the tree cannot show, so the view stays on top. At most
        // `last` steps, as a longer walk has repeated a view.
        bool cycle = false;
        std::int16_t up = parent;
        for (std::size_t step = 0; step < last && inTable(up, views); ++step) {
            if (static_cast<std::size_t>(up) == i) {
                cycle = true;
                break;
            }
            up = views[static_cast<std::size_t>(up)].ParentIndex;
        }
        if (!cycle) nodes[i].parent = parent;
    }
    return nodes;
}

std::optional<ProfileRecord> LoadCorpView(const CorpViewSources& sources, std::int16_t view,
                                          bool singleWindowMode) {
    if (!singleWindowMode || !inTable(view, sources.views)) return std::nullopt;
    const CorpViewRecord& record = sources.views[static_cast<std::size_t>(view)];
    const int layout = record.Layout - 1;
    if (layout < 0 || static_cast<std::size_t>(layout) >= sources.layouts.size())
        return std::nullopt;

    ProfileRecord temp = DefaultTempProfile();
    CopyProfile(sources.layouts[static_cast<std::size_t>(layout)], temp);
    // Cells with a player take the first player's tracks in cell order.
    ProfilePlayerRecord* player = temp.PlayerCount() >= 1 ? &temp.Players[1] : nullptr;
    std::size_t tracksHandedOut = 0;
    const std::size_t cells = lastIndex(record.Cells);
    for (std::size_t i = 1; i <= temp.MonitorCount() && i <= cells; ++i) {
        const CorpViewCellRecord& cell = record.Cells[i];
        ByteString address;
        std::int32_t port = -1;  // the session's server
        std::int32_t source = -1;
        if (inTable(cell.StreamIndex, sources.streams)) {
            const CorpStreamRecord& stream =
                sources.streams[static_cast<std::size_t>(cell.StreamIndex)];
            source = stream.StreamNumber;
            if (inTable(stream.ServerIndex, sources.servers)) {
                const CorpServerRecord& server =
                    sources.servers[static_cast<std::size_t>(stream.ServerIndex)];
                address = server.Address;
                port = server.Port;
            }
        }
        ProfileMonitorRecord& monitor = temp.Monitors[i];
        monitor.ServerAddress = address;
        monitor.ServerPort = port;
        monitor.Source = source;
        // Live unless it shows a track below: a cell's own player number
        // names neither the player nor the track.
        monitor.Player = 0;
        monitor.PlayerIndex = 0;
        monitor.SrcLeft = cell.SrcLeft;
        monitor.SrcTop = cell.SrcTop;
        monitor.SrcWidth = cell.SrcWidth;
        monitor.SrcHeight = cell.SrcHeight;
        monitor.Name = cell.Name;
        if (cell.Player <= 0) continue;
        ++tracksHandedOut;
        if (player == nullptr || tracksHandedOut > lastIndex(player->Tracks)) continue;
        // Each such cell names the player's server; the last one wins.
        player->ServerAddress = address;
        player->ServerPort = port;
        ProfileTrackRecord& track = player->Tracks[tracksHandedOut];
        track.TrackType = kProfileSourceTrack;
        track.SourceID = static_cast<std::int16_t>(source);
        track.FilePath.clear();
        if (player->LiveMode) continue;  // the stream is shown live
        monitor.Source = static_cast<std::int32_t>(tracksHandedOut);
        monitor.Player = 1;
        monitor.PlayerIndex = 1;
    }
    return temp;
}

}  // namespace ostrel
