/*
 * Three maps keyed by slot hold the screen: players, tiles and monitor windows. Setters look up
 * their slot and do nothing if it is absent, so an entry has to be created, or placed in the map
 * by hand, before it is configured. The singleWindow flag decides whether monitors are created,
 * counted and numbered among the tiles or among the windows. Reload gives tracks their receivers,
 * so monitors can be bound to tracks only after it, and source rectangles come after the binding
 * because binding resets them. The capture getters read the same maps and answer an absent slot
 * with a default.
 */
#pragma once

// A whole client screen kept as plain data: what applying a profile writes
// (ProfileApplyTarget, with its ProfileMainWindow) is what capturing one reads back
// (ProfileCaptureSource), so tests can build a screen by hand or by an
// apply, capture it, and compare. Windows report their places as they were
// set: a player in single-window mode in the main window's client area.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/foundation/core/math_helpers.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/profile_capture.h"

namespace ostrel::testing {

class SimulatedScreen : public ProfileApplyTarget,
                        public ProfileMainWindow,
                        public ProfileCaptureSource {
public:
    // The type tells which of the other two fields counts: sourceId for a source track, path for a
    // file track.
    struct Track {
        std::uint8_t type = kProfileSourceTrack;
        std::int16_t sourceId = 0;
        ByteString path;
    };
    struct Player {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        ByteString name;
        ByteString host;
        std::int32_t port = 0;
        // Element 0 is a placeholder so that track positions, which start at 1, index the vector
        // directly. Two tracks make a size of 3, and the track count is size minus 1.
        std::vector<Track> tracks = std::vector<Track>(1);
        // By track position (element 0 unused): the receiver of each track.
        std::vector<std::int16_t> receivers = std::vector<std::int16_t>(1);
        bool live = false;
        bool extended = false;
        std::int16_t tsLock = -1;
    };
    // A monitor window in multi-window mode. Places are doubles although the setters take whole
    // twips, so a test can put a window at a fractional place by hand.
    struct Window {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        ByteString name;
        std::int16_t receiver = -1;
        std::uint8_t type = 0;
        std::int32_t srcLeft = 0;
        std::int32_t srcTop = 0;
        // Goes back to -1 whenever the receiver or the type changes, and holds a real width only
        // after SetMonitorSrcRect.
        std::int32_t srcWidth = -1;
        std::int32_t srcHeight = 0;
        std::uint8_t textMode = 0;
        std::int16_t playerIndex = -1;
    };

    bool singleWindow = true;
    std::int16_t generalMonitor = 0;
    // Kept as doubles for the same reason as in Window: the capture side reads them unrounded,
    // while Left, Top and Width give the applier rounded values.
    double mainLeft = 0;
    double mainTop = 0;
    double mainWidth = 9000;
    double mainHeight = 7000;
    // Twips the main window stands wider than it was set (title buttons).
    std::int32_t widthBeyond = 0;
    bool mayPlayBack = true;
    ByteString serverAddress = "127.0.0.1";
    std::int32_t serverPort = 8765;
    std::map<std::int16_t, Player> players;               // by slot
    // Stored in the capture's own type, so Tile can return an entry as it is.
    std::map<std::int16_t, ProfileCaptureMonitor> tiles;  // by slot
    std::map<std::int16_t, Window> windows;               // by slot
    // Live receivers of the session's server: receiver -> source id.
    std::map<std::int16_t, std::int16_t> liveSources;
    // Receivers given to player tracks at a reload start here.
    std::int16_t nextTrackReceiver = 50;

    // --- ProfileApplyTarget: main window (ProfileMainWindow) ---
    ProfileMainWindow& MainWindow() override { return *this; }
    bool WallBusy() const override { return false; }
    void UpdateToolBar() override {}
    void HideMonitorAndPlayerTools() override {}
    std::int32_t Left() const override { return RoundWhole(mainLeft); }
    std::int32_t Top() const override { return RoundWhole(mainTop); }
    std::int32_t Width() const override { return RoundWhole(mainWidth); }
    std::int32_t WidthBeyondSet() const override { return widthBeyond; }
    void SetLeft(std::int32_t v) override { mainLeft = v; }
    void SetTop(std::int32_t v) override { mainTop = v; }
    void SetWidth(std::int32_t v) override { mainWidth = v; }
    void SetHeight(std::int32_t v) override { mainHeight = v; }
    std::int32_t ScreenWidthTwips() const override { return 28800; }
    std::int32_t ScreenHeightTwips() const override { return 16200; }
    void PumpEvents() override {}
    // Removes the tiles only; monitor windows stay until CloseAllMonitors.
    void ClearSWMonitors() override { tiles.clear(); }
    void TakeFocus() override {}
    void ClearCorpViewSelection() override {}
    void ShowProfileSelection(std::int16_t, std::int16_t current, bool paste) override {
        shownProfile = current;
        pasteShown = paste;
    }
    // Stays -2 until ShowProfileSelection is called, so a test can tell that no selection was
    // shown.
    std::int16_t shownProfile = -2;
    bool pasteShown = false;
    int applies = 0;  // CloseAllPlayers calls: one per apply

    // --- ProfileApplyTarget: client state ---
    bool SingleWindowMode() const override { return singleWindow; }
    void SetSingleWindowMode(bool on) override { singleWindow = on; }
    void SetGeneralMonitorIndex(std::int16_t index) override { generalMonitor = index; }
    void SetGeneralMonitorByDoubleClick(bool) override {}
    bool MayPlayBack() const override { return mayPlayBack; }
    ByteString SessionServerAddress() const override { return serverAddress; }
    std::int32_t SessionServerPort() const override { return serverPort; }
    void CloseAllPlayers() override {
        ++applies;
        players.clear();
    }
    // Clears both maps whatever the mode, so nothing of the other mode survives when an apply
    // switches between single-window and multi-window.
    void CloseAllMonitors() override {
        tiles.clear();
        windows.clear();
    }
    // Reuses the lowest free slot, starting at 1, and puts a default player there with no tracks.
    std::int16_t CreatePlayer() override {
        std::int16_t slot = 1;
        while (players.count(slot) != 0) ++slot;
        players[slot] = Player{};
        return slot;
    }
    // The mode at the time of the call picks the map, so SetSingleWindowMode has to come first.
    // Each map numbers its own slots from 1, so tile 1 and window 1 can both exist.
    std::int16_t CreateMonitor() override {
        std::int16_t slot = 1;
        if (singleWindow) {
            while (tiles.count(slot) != 0) ++slot;
            tiles[slot] = ProfileCaptureMonitor{};
        } else {
            while (windows.count(slot) != 0) ++slot;
            windows[slot] = Window{};
        }
        return slot;
    }
    bool IsPlayerOpen(std::int16_t slot) const override { return players.count(slot) != 0; }
    std::int16_t FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                      std::int32_t port) const override {
        // A port of 0 or less skips the server check and searches the live receivers whatever the
        // address. A positive port must match the session's server together with the address.
        if (port > 0 && (address != serverAddress || port != serverPort)) return -1;
        // The map runs in receiver order, so the lowest receiver wins when two carry the same
        // source: with 3 and 5 both on source 7, the answer is 3.
        for (const auto& [r, id] : liveSources) {
            if (id == srcID) return r;
        }
        return -1;
    }
    // In use means either a live receiver of the session or one that a player's track got at its
    // last reload.
    bool IsReceiverInUse(std::int16_t r) const override {
        return liveSources.count(r) != 0 || FindPlayerOfReceiver(r) > 0;
    }
    void SetReceiverTextAppendMode(std::int16_t, std::uint8_t) override {}

    // --- ProfileApplyTarget: players ---
    void SetPlayerRect(std::int16_t slot, double l, double t, double w, double h) override {
        if (Player* p = player(slot)) {
            p->left = l;
            p->top = t;
            p->width = w;
            p->height = h;
        }
    }
    // Leaves the rectangle, tracks, lock and extended view alone, so the place may be set before
    // or after this call.
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        if (Player* p = player(slot)) {
            p->name = ByteString(name);
            p->host = ByteString(host);
            p->port = port;
            p->live = live;
        }
    }
    std::int16_t AddTrack(std::int16_t slot) override {
        Player* p = player(slot);
        if (p == nullptr) return -1;
        // The new track is a source track with id 0 until SetTrackAsSrc or SetTrackAsFile replaces
        // it. The first call on a new player grows the vector to 2 and returns position 1.
        p->tracks.emplace_back();
        return static_cast<std::int16_t>(p->tracks.size() - 1);
    }
    void SetTrackAsSrc(std::int16_t slot, std::int16_t pos, std::int16_t src) override {
        // Replaces the whole track, so a path from an earlier file track does not linger.
        // SetTrackAsFile clears the source id in the same way.
        if (Track* t = track(slot, pos)) *t = Track{kProfileSourceTrack, src, {}};
    }
    void SetTrackAsFile(std::int16_t slot, std::int16_t pos, ByteView path) override {
        if (Track* t = track(slot, pos)) *t = Track{kProfileFileTrack, 0, ByteString(path)};
    }
    // Gives each track a new receiver number and drops the old ones. With two tracks on a fresh
    // screen the first reload yields 50 and 51, the second 52 and 53; a monitor still bound to 50
    // then no longer leads to this player.
    void Reload(std::int16_t slot, bool) override {
        Player* p = player(slot);
        if (p == nullptr) return;
        p->receivers.assign(1, -1);
        for (std::size_t t = 1; t < p->tracks.size(); ++t)
            p->receivers.push_back(nextTrackReceiver++);
    }
    std::int16_t PlayerReceiver(std::int16_t slot, std::int16_t pos) const override {
        const Player* p = player(slot);
        // Checked against receivers, not tracks: a track added after the last reload has no
        // receiver yet and gives -1.
        if (p == nullptr || pos < 1 || static_cast<std::size_t>(pos) >= p->receivers.size())
            return -1;
        return p->receivers[static_cast<std::size_t>(pos)];
    }
    void SetTSLock(std::int16_t slot, std::int16_t lock) override {
        if (Player* p = player(slot)) p->tsLock = lock;
    }
    void SetExtendedView(std::int16_t slot, bool on) override {
        if (Player* p = player(slot)) p->extended = on;
    }
    // An absent player counts as live, whereas a created one is not live until InitPlayer says so.
    bool GetLiveMode(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr || p->live;
    }
    // Playback time is not part of this screen: SetPlayerDateTime drops it, and this reports 0 for
    // both parts.
    void GetPlayerDateTime(std::int16_t, double& date, double& seconds) const override {
        date = 0;
        seconds = 0;
    }
    void SetPlayerDateTime(std::int16_t, double, double) override {}

    // --- ProfileApplyTarget: tiles ---
    void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t l, std::int32_t t,
                       std::int32_t w, std::int32_t h, std::uint8_t type) override {
        auto it = tiles.find(tile);
        if (it == tiles.end()) return;
        it->second.name = ByteString(name);
        it->second.Left = l;
        it->second.Top = t;
        it->second.Width = w;
        it->second.Height = h;
        it->second.MonitorType = type;
    }
    // Binds a tile to a receiver. A playerIndex of -1 means the player is worked out from the
    // receiver: one that belongs to a track gives that player's slot, and a purely live one gives
    // -1.
    void SetSwMonitorReceiver(std::int16_t tile, std::int16_t r, bool,
                              std::int16_t playerIndex) override {
        auto it = tiles.find(tile);
        if (it == tiles.end()) return;
        it->second.ReceiverIndex = r;
        it->second.PlayerIndex = playerIndex == -1 ? FindPlayerOfReceiver(r) : playerIndex;
        // The binding recomputes the rectangle from the picture (none here).
        it->second.SrcLeft = it->second.SrcTop = it->second.SrcWidth = it->second.SrcHeight = 0;
    }
    void SetTilePlayerIndex(std::int16_t tile, std::int16_t playerIndex) override {
        auto it = tiles.find(tile);
        if (it != tiles.end()) it->second.PlayerIndex = playerIndex;
    }
    void SetTileSourceRect(std::int16_t tile, std::int32_t l, std::int32_t t, std::int32_t w,
                           std::int32_t h) override {
        auto it = tiles.find(tile);
        if (it == tiles.end()) return;
        it->second.SrcLeft = l;
        it->second.SrcTop = t;
        it->second.SrcWidth = w;
        it->second.SrcHeight = h;
    }
    void SetTileTextAppendMode(std::int16_t tile, std::uint8_t mode) override {
        auto it = tiles.find(tile);
        if (it != tiles.end()) it->second.TextAppendMode = mode;
    }
    std::int16_t TileReceiver(std::int16_t tile) const override {
        const auto it = tiles.find(tile);
        return it == tiles.end() ? -1 : it->second.ReceiverIndex;
    }

    // --- ProfileApplyTarget: monitor windows ---
    void SetMonitorRect(std::int16_t s, std::int32_t l, std::int32_t t, std::int32_t w,
                        std::int32_t h) override {
        if (Window* m = window(s)) {
            m->left = l;
            m->top = t;
            m->width = w;
            m->height = h;
        }
    }
    // Resets the window to its defaults but keeps its place, so SetMonitorRect may come before
    // this call. Receiver, type, source rectangle, text mode and player index must be set after
    // it.
    void InitMonitor(std::int16_t s, ByteView name) override {
        if (Window* m = window(s)) {
            const Window placed = *m;
            *m = Window{};
            m->left = placed.left;
            m->top = placed.top;
            m->width = placed.width;
            m->height = placed.height;
            m->name = ByteString(name);
        }
    }
    void SetMonitorReceiver(std::int16_t s, std::int16_t r) override {
        if (Window* m = window(s)) {
            m->receiver = r;
            // A new receiver invalidates the source rectangle. Only the width is reset; that alone
            // marks it.
            m->srcWidth = -1;
        }
    }
    void SetMonitorPlayerIndex(std::int16_t s, std::int16_t p) override {
        if (Window* m = window(s)) m->playerIndex = p;
    }
    void ShowMonitor(std::int16_t) override {}
    void SetMonitorType(std::int16_t s, std::uint8_t type) override {
        Window* m = window(s);
        // Setting the type it already has keeps the source rectangle. A real change resets the
        // width to -1, so the type goes before SetMonitorSrcRect.
        if (m == nullptr || m->type == type) return;
        m->type = type;
        m->srcWidth = -1;
    }
    void SetMonitorSrcRect(std::int16_t s, std::int32_t l, std::int32_t t, std::int32_t w,
                           std::int32_t h) override {
        if (Window* m = window(s)) {
            m->srcLeft = l;
            m->srcTop = t;
            m->srcWidth = w;
            m->srcHeight = h;
        }
    }
    void SetMonitorLastWidthHeight(std::int16_t, std::int32_t, std::int32_t) override {}
    void SetMonitorTextAppendMode(std::int16_t s, std::uint8_t mode) override {
        if (Window* m = window(s)) m->textMode = mode;
    }
    std::int16_t MonitorReceiver(std::int16_t s) const override {
        const Window* m = window(s);
        return m == nullptr ? -1 : m->receiver;
    }

    // --- ProfileCaptureSource ---
    std::int16_t GeneralMonitorIndex() const override { return generalMonitor; }
    double WindowLeft() const override { return mainLeft; }
    double WindowTop() const override { return mainTop; }
    double WindowWidth() const override { return mainWidth; }
    double WindowHeight() const override { return mainHeight; }
    std::int32_t WindowWidthBeyondSet() const override { return widthBeyond; }
    std::int16_t CountPlayers() const override { return static_cast<std::int16_t>(players.size()); }
    // Ordinals count the occupied slots from 1 in ascending order: with players in slots 2 and 5,
    // ordinal 2 is slot 5, and PlayerOrdinal(5) gives 2 back.
    std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const override {
        return atOrdinal(players, k);
    }
    std::int16_t PlayerOrdinal(std::int16_t slot) const override { return ordinal(players, slot); }
    // Counts only the map of the current mode; entries left in the other one are not seen by the
    // capture.
    std::int16_t CountMonitors() const override {
        return static_cast<std::int16_t>(singleWindow ? tiles.size() : windows.size());
    }
    std::int16_t MonitorIndexAtOrdinal(std::int16_t k) const override {
        return singleWindow ? atOrdinal(tiles, k) : atOrdinal(windows, k);
    }
    std::int16_t MonitorOrdinal(std::int16_t slot) const override {
        return singleWindow ? ordinal(tiles, slot) : ordinal(windows, slot);
    }
    std::int16_t FindPlayerOfReceiver(std::int16_t r) const override {
        // Receivers start at 1. Values below that, such as the -1 of an unbound monitor, belong to
        // no player.
        if (r < 1) return -1;
        for (const auto& [slot, p] : players) {
            // Skips the placeholder at element 0. The vector holds at least that element by
            // default and after Reload, so begin() + 1 is valid; a test that fills it by hand must
            // keep it.
            if (std::find(p.receivers.begin() + 1, p.receivers.end(), r) != p.receivers.end())
                return slot;
        }
        return -1;
    }
    // Gives 0 for a receiver that is not live, which includes those given to player tracks.
    std::int16_t ReceiverSrcID(std::int16_t r) const override {
        const auto it = liveSources.find(r);
        return it == liveSources.end() ? std::int16_t{0} : it->second;
    }
    std::int16_t GetTrackCount(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr ? 0 : static_cast<std::int16_t>(p->tracks.size() - 1);
    }
    std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t pos) const override {
        const Track* t = track(slot, pos);
        return t == nullptr ? 0 : t->sourceId;
    }
    std::uint8_t GetTrackType(std::int16_t slot, std::int16_t pos) const override {
        const Track* t = track(slot, pos);
        return t == nullptr ? 0 : t->type;
    }
    ByteString GetTrackFilePath(std::int16_t slot, std::int16_t pos) const override {
        const Track* t = track(slot, pos);
        return t == nullptr ? ByteString() : t->path;
    }
    ByteString GetMyName(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr ? ByteString() : p->name;
    }
    // The reverse of PlayerReceiver. Positions start at 1, so 0 means that the player is absent or
    // has no such receiver.
    std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t slot, std::int16_t r) const override {
        const Player* p = player(slot);
        if (p == nullptr) return 0;
        for (std::size_t i = 1; i < p->receivers.size(); ++i) {
            if (p->receivers[i] == r) return static_cast<std::int16_t>(i);
        }
        return 0;
    }
    std::int16_t GetTSLock(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr ? -1 : p->tsLock;
    }
    bool IsExtendedView(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p != nullptr && p->extended;
    }
    double PlayerLeft(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr ? 0 : p->left;
    }
    double PlayerTop(std::int16_t slot) const override {
        const Player* p = player(slot);
        return p == nullptr ? 0 : p->top;
    }
    ProfileCaptureMonitor Tile(std::int16_t slot) const override {
        const auto it = tiles.find(slot);
        return it == tiles.end() ? ProfileCaptureMonitor{} : it->second;
    }
    // Windows have their own type here, so the fields are copied one by one; a field added to
    // Window must be added here too for a capture to see it. An absent slot gives a default
    // monitor.
    ProfileCaptureMonitor MonitorWindow(std::int16_t s) const override {
        ProfileCaptureMonitor c;
        const Window* m = window(s);
        if (m == nullptr) return c;
        c.Left = m->left;
        c.Top = m->top;
        c.Width = m->width;
        c.Height = m->height;
        c.ReceiverIndex = m->receiver;
        c.name = m->name;
        c.MonitorType = m->type;
        c.SrcLeft = m->srcLeft;
        c.SrcTop = m->srcTop;
        c.SrcWidth = m->srcWidth;
        c.SrcHeight = m->srcHeight;
        c.TextAppendMode = m->textMode;
        c.PlayerIndex = m->playerIndex;
        return c;
    }

    // Gives direct access to a stored player, or null if the slot is empty. The pointer stays
    // valid while other slots are added, but not after CloseAllPlayers.
    Player* player(std::int16_t slot) {
        const auto it = players.find(slot);
        return it == players.end() ? nullptr : &it->second;
    }
    const Player* player(std::int16_t slot) const {
        const auto it = players.find(slot);
        return it == players.end() ? nullptr : &it->second;
    }
    Window* window(std::int16_t slot) {
        const auto it = windows.find(slot);
        return it == windows.end() ? nullptr : &it->second;
    }
    const Window* window(std::int16_t slot) const {
        const auto it = windows.find(slot);
        return it == windows.end() ? nullptr : &it->second;
    }

private:
    // Null for an absent player or a position outside 1 to the track count, so the placeholder at
    // 0 cannot be reached. Testing pos < 1 first keeps negative values out of the unsigned cast.
    Track* track(std::int16_t slot, std::int16_t pos) {
        Player* p = player(slot);
        if (p == nullptr || pos < 1 || static_cast<std::size_t>(pos) >= p->tracks.size())
            return nullptr;
        return &p->tracks[static_cast<std::size_t>(pos)];
    }
    const Track* track(std::int16_t slot, std::int16_t pos) const {
        const Player* p = player(slot);
        if (p == nullptr || pos < 1 || static_cast<std::size_t>(pos) >= p->tracks.size())
            return nullptr;
        return &p->tracks[static_cast<std::size_t>(pos)];
    }
    // Walks the map in key order and returns the k-th key, or -1 when k is below 1 or beyond the
    // last entry.
    template <typename Map>
    static std::int16_t atOrdinal(const Map& map, std::int16_t k) {
        if (k < 1) return -1;
        std::int16_t i = 0;
        for (const auto& entry : map) {
            if (++i == k) return entry.first;
        }
        return -1;
    }
    // The inverse of atOrdinal: the 1-based place of a slot among the keys, or -1 if the map does
    // not hold it.
    template <typename Map>
    static std::int16_t ordinal(const Map& map, std::int16_t slot) {
        std::int16_t i = 0;
        for (const auto& entry : map) {
            ++i;
            if (entry.first == slot) return i;
        }
        return -1;
    }
};

}  // namespace ostrel::testing
