/*
 * One object plays both the apply target and its main window, so calls on either interface land in
 * the same list in the order they were made. Setters whose value is read back later store it
 * before they log, and the getters answer from those fields and maps. Plain state getters,
 * UpdateToolBar and AddTrack add no line, while the const lookups FindReceiverOfSource and
 * PlayerReceiver do. Tests fill the public fields first, run an apply, then compare the recorded
 * lines.
 */
#pragma once

// A stand-in for the client around the profile applier: it keeps just
// enough state to answer (slots, open players, receivers, the main window's
// position) and writes every call it gets as one line, so that tests can
// compare the order of a whole apply.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/profiles/apply/profile_apply_target.h"

namespace ostrel::testing {

class RecordingApplyTarget : public ProfileApplyTarget, public ProfileMainWindow {
public:
    // Mutable because const lookups are logged too; their place among the setters is part of the
    // recorded order.
    mutable std::vector<std::string> calls;
    bool wallBusy = false;
    bool singleWindow = true;
    bool mayPlayBack = true;
    std::int32_t mainLeft = 0;
    std::int32_t mainTop = 0;
    std::int32_t screenWidth = 19200;
    std::int32_t screenHeight = 14400;
    // FindReceiverOfSource compares a requested server with this address and port before it looks
    // at liveReceivers.
    ByteString serverAddress = "127.0.0.1";
    std::int32_t serverPort = 8765;
    // Live receivers in use, by source id (session's server only).
    std::map<std::int16_t, std::int16_t> liveReceivers;
    // IsReceiverInUse reads this set alone. Filling liveReceivers does not mark a receiver as in
    // use, so a test that needs both must fill both.
    std::set<std::int16_t> receiversInUse;
    std::set<std::int16_t> openPlayers;
    std::map<std::int16_t, bool> liveMode;  // by player slot; missing: live
    std::map<std::int16_t, std::pair<double, double>> playerTime;
    std::map<std::int16_t, std::int16_t> tileReceiver;
    std::map<std::int16_t, std::int16_t> monitorReceiver;
    std::map<std::int16_t, int> tracksOf;
    // Next slot that CreateMonitor hands out, shared by tiles and monitor windows. ClearSWMonitors
    // and CloseAllMonitors set it back to 1, so a fresh apply numbers its monitors from 1 again.
    std::int16_t nextMonitor = 1;
    // Run inside PumpEvents (once per pump, in order; empty: nothing).
    std::vector<std::function<void()>> onPump;

    // Calls that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. An empty prefix matches every line.
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
    // The match is on text, not on whole words: "player 1" also counts "player 10 reload 1", so
    // end the prefix with a space when the slot number matters.
    int count(const std::string& prefix) const {
        return static_cast<int>(callsStartingWith(prefix).size());
    }

    // --- main window ---
    ProfileMainWindow& MainWindow() override { return *this; }
    bool WallBusy() const override { return wallBusy; }
    void UpdateToolBar() override {}
    void HideMonitorAndPlayerTools() override { log("hideTools"); }
    std::int32_t Left() const override { return mainLeft; }
    std::int32_t Top() const override { return mainTop; }
    // Left and top are stored so that Left() and Top() return what was set. Width and height are
    // only logged, as nothing in this class reads them back.
    void SetLeft(std::int32_t v) override {
        mainLeft = v;
        log("main.Left=" + n(v));
    }
    void SetTop(std::int32_t v) override {
        mainTop = v;
        log("main.Top=" + n(v));
    }
    void SetWidth(std::int32_t v) override { log("main.Width=" + n(v)); }
    void SetHeight(std::int32_t v) override { log("main.Height=" + n(v)); }
    std::int32_t ScreenWidthTwips() const override { return screenWidth; }
    std::int32_t ScreenHeightTwips() const override { return screenHeight; }
    // Simulates events that arrive while the applier pumps. The "pump" line is written first, so
    // whatever the action logs follows it.
    void PumpEvents() override {
        log("pump");
        if (pumps_ < onPump.size() && onPump[pumps_]) {
            // The action is copied out because it may itself add to onPump, which could move the
            // vector's elements while one of them is running.
            auto action = onPump[pumps_];
            // Counted before the action runs, so a nested PumpEvents takes the next entry instead
            // of starting this one again.
            ++pumps_;
            action();
        } else {
            // Pumps without an action count as well, which keeps entries tied to the pump number:
            // with {nullptr, f}, f runs in the second pump.
            ++pumps_;
        }
    }
    void ClearSWMonitors() override {
        nextMonitor = 1;
        log("clearTiles");
    }
    void TakeFocus() override { log("focusMain"); }
    void ClearCorpViewSelection() override { log("clearCorpView"); }
    // Logs for example "selection 0->7 paste"; the last word is always present, so a comparison
    // also covers the flag when it is off.
    void ShowProfileSelection(std::int16_t previous, std::int16_t current, bool paste) override {
        log("selection " + n(previous) + "->" + n(current) + (paste ? " paste" : " nopaste"));
    }

    // --- client state ---
    bool SingleWindowMode() const override { return singleWindow; }
    void SetSingleWindowMode(bool on) override {
        singleWindow = on;
        log(std::string("singleWindow=") + (on ? "1" : "0"));
    }
    void SetGeneralMonitorIndex(std::int16_t index) override { log("general=" + n(index)); }
    void SetGeneralMonitorByDoubleClick(bool on) override {
        log(std::string("generalByDoubleClick=") + (on ? "1" : "0"));
    }
    bool MayPlayBack() const override { return mayPlayBack; }
    ByteString SessionServerAddress() const override { return serverAddress; }
    std::int32_t SessionServerPort() const override { return serverPort; }
    void CloseAllPlayers() override {
        openPlayers.clear();
        log("closePlayers");
    }
    void CloseAllMonitors() override {
        nextMonitor = 1;
        log("closeMonitors");
    }
    // Takes the lowest free slot from 1 up: with players 1 and 3 open, the next one gets slot 2.
    std::int16_t CreatePlayer() override {
        std::int16_t slot = 1;
        while (openPlayers.count(slot) != 0) ++slot;
        openPlayers.insert(slot);
        log("createPlayer " + n(slot));
        return slot;
    }
    // Counts upward and does not look for gaps, unlike CreatePlayer.
    std::int16_t CreateMonitor() override {
        const std::int16_t slot = nextMonitor++;
        log("createMonitor " + n(slot));
        return slot;
    }
    bool IsPlayerOpen(std::int16_t slot) const override { return openPlayers.count(slot) != 0; }
    std::int16_t FindReceiverOfSource(std::int16_t src, ByteView address,
                                      std::int32_t port) const override {
        // Logged before any check, so lookups that fail also show up in the recorded order.
        log("find " + n(src) + " " + std::string(address) + ":" + n(port));
        // The server is compared only for a positive port. With the defaults, source 4 at port
        // 9000 gives -1 even if liveReceivers holds it, while port 0 goes straight to the map
        // whatever the address.
        if (port > 0 && (address != serverAddress || port != serverPort)) return -1;
        const auto it = liveReceivers.find(src);
        return it == liveReceivers.end() ? -1 : it->second;
    }
    bool IsReceiverInUse(std::int16_t r) const override { return receiversInUse.count(r) != 0; }
    void SetReceiverTextAppendMode(std::int16_t r, std::uint8_t mode) override {
        log("receiver " + n(r) + ".TextAppendMode=" + n(mode));
    }

    // --- players ---
    void SetPlayerRect(std::int16_t slot, double l, double t, double w, double h) override {
        log("player " + n(slot) + " rect " + d(l) + "," + d(t) + "," + d(w) + "," + d(h));
    }
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        log("player " + n(slot) + " init " + std::string(name) + " " + std::string(host) + ":" +
            n(port) + (live ? " live" : " playback"));
        liveMode[slot] = live;
    }
    std::int16_t AddTrack(std::int16_t slot) override {
        // A slot seen for the first time starts at 0 in the map, so its first track gets position
        // 1.
        const int position = ++tracksOf[slot];
        return static_cast<std::int16_t>(position);
    }
    void SetTrackAsSrc(std::int16_t slot, std::int16_t pos, std::int16_t src) override {
        log("player " + n(slot) + " track " + n(pos) + " source " + n(src));
    }
    void SetTrackAsFile(std::int16_t slot, std::int16_t pos, ByteView path) override {
        log("player " + n(slot) + " track " + n(pos) + " file " + std::string(path));
    }
    void Reload(std::int16_t slot, bool closeMonitors) override {
        log("player " + n(slot) + " reload " + (closeMonitors ? "1" : "0"));
    }
    // Builds a receiver number that tells where it came from: player 2, track 3 gives 203, so a
    // later bind line shows which track it used. Whether the track exists is not checked.
    std::int16_t PlayerReceiver(std::int16_t slot, std::int16_t pos) const override {
        log("player " + n(slot) + " receiver of " + n(pos));
        return static_cast<std::int16_t>(100 * slot + pos);
    }
    void SetTSLock(std::int16_t slot, std::int16_t lock) override {
        log("player " + n(slot) + " tslock " + n(lock));
    }
    void SetExtendedView(std::int16_t slot, bool on) override {
        log("player " + n(slot) + " extended " + (on ? "1" : "0"));
    }
    // A slot that InitPlayer has not set counts as live, matching the note at liveMode.
    bool GetLiveMode(std::int16_t slot) const override {
        const auto it = liveMode.find(slot);
        return it == liveMode.end() || it->second;
    }
    // A slot without a stored time reports 0 for both parts. Tests can preset playerTime, and
    // SetPlayerDateTime overwrites it.
    void GetPlayerDateTime(std::int16_t slot, double& date, double& seconds) const override {
        const auto it = playerTime.find(slot);
        date = it == playerTime.end() ? 0 : it->second.first;
        seconds = it == playerTime.end() ? 0 : it->second.second;
    }
    void SetPlayerDateTime(std::int16_t slot, double date, double seconds) override {
        playerTime[slot] = {date, seconds};
        log("player " + n(slot) + " time " + d(date) + " " + d(seconds));
    }

    // --- tiles ---
    void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t l, std::int32_t t,
                       std::int32_t w, std::int32_t h, std::uint8_t type) override {
        log("tile " + n(tile) + " layout " + std::string(name) + " " + n(l) + "," + n(t) + "," +
            n(w) + "," + n(h) + " type " + n(type));
    }
    // The receiver is kept so that TileReceiver can answer later. "fromLive" appears in the line
    // only when the flag is set.
    void SetSwMonitorReceiver(std::int16_t tile, std::int16_t r, bool fromLive,
                              std::int16_t player) override {
        tileReceiver[tile] = r;
        log("tile " + n(tile) + " bind " + n(r) + (fromLive ? " fromLive" : "") + " player " +
            n(player));
    }
    void SetTilePlayerIndex(std::int16_t tile, std::int16_t player) override {
        log("tile " + n(tile) + " playerIndex " + n(player));
    }
    void SetTileSourceRect(std::int16_t tile, std::int32_t l, std::int32_t t, std::int32_t w,
                           std::int32_t h) override {
        log("tile " + n(tile) + " src " + n(l) + "," + n(t) + "," + n(w) + "," + n(h));
    }
    void SetTileTextAppendMode(std::int16_t tile, std::uint8_t mode) override {
        log("tile " + n(tile) + " textMode " + n(mode));
    }
    // Gives -1 for a tile that has not been bound yet.
    std::int16_t TileReceiver(std::int16_t tile) const override {
        const auto it = tileReceiver.find(tile);
        return it == tileReceiver.end() ? -1 : it->second;
    }

    // --- monitor windows ---
    void SetMonitorRect(std::int16_t s, std::int32_t l, std::int32_t t, std::int32_t w,
                        std::int32_t h) override {
        log("monitor " + n(s) + " rect " + n(l) + "," + n(t) + "," + n(w) + "," + n(h));
    }
    void InitMonitor(std::int16_t s, ByteView name) override {
        log("monitor " + n(s) + " init " + std::string(name));
    }
    void SetMonitorReceiver(std::int16_t s, std::int16_t r) override {
        monitorReceiver[s] = r;
        log("monitor " + n(s) + " receiver " + n(r));
    }
    void SetMonitorPlayerIndex(std::int16_t s, std::int16_t p) override {
        log("monitor " + n(s) + " playerIndex " + n(p));
    }
    void ShowMonitor(std::int16_t s) override { log("monitor " + n(s) + " show"); }
    void SetMonitorType(std::int16_t s, std::uint8_t type) override {
        log("monitor " + n(s) + " type " + n(type));
    }
    void SetMonitorSrcRect(std::int16_t s, std::int32_t l, std::int32_t t, std::int32_t w,
                           std::int32_t h) override {
        log("monitor " + n(s) + " src " + n(l) + "," + n(t) + "," + n(w) + "," + n(h));
    }
    void SetMonitorLastWidthHeight(std::int16_t s, std::int32_t w, std::int32_t h) override {
        log("monitor " + n(s) + " last " + n(w) + "," + n(h));
    }
    void SetMonitorTextAppendMode(std::int16_t s, std::uint8_t mode) override {
        log("monitor " + n(s) + " textMode " + n(mode));
    }
    // Like TileReceiver, gives -1 until a receiver has been set for this window.
    std::int16_t MonitorReceiver(std::int16_t s) const override {
        const auto it = monitorReceiver.find(s);
        return it == monitorReceiver.end() ? -1 : it->second;
    }

private:
    // Taking long long lets one helper serve all the integer widths used here, std::uint8_t
    // included, and print each as a number.
    static std::string n(long long v) { return std::to_string(v); }
    // std::to_string writes six decimals, which would clutter the expected lines. Trailing zeros
    // go first, then a bare point: 1.500000 becomes "1.5" and 200.000000 becomes "200". The point
    // stops the loop, so zeros of the whole part stay.
    static std::string d(double v) {
        std::string s = std::to_string(v);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // Const so that the const overrides can call it; it writes only to the mutable list.
    void log(std::string line) const { calls.push_back(std::move(line)); }

    // Number of PumpEvents calls so far and the index of the next onPump entry; it may run past
    // the end of onPump.
    std::size_t pumps_ = 0;
};

}  // namespace ostrel::testing
