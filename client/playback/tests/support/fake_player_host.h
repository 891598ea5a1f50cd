/*
 * Stands in for the client and the window around a player, keeping everything in plain members
 * that a test can set beforehand and inspect afterwards. Receivers and monitors are vector entries
 * whose index is their number, with entry 0 as a placeholder. Selected calls also leave a text
 * line in one shared list, which shows their order across receivers, monitors and windows. Closing
 * a player is held back while a handler runs, and the closed player is kept until the host itself
 * is destroyed. The view fake keeps the last value, a count or a list, depending on the call.
 */
#pragma once

// A client state and a window for tests of the player: a receiver pool of
// plain records, monitors as records, and every call noted in order.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/playback/player/player_host.h"
#include "client/playback/player/player_session.h"

namespace ostrel::testing {

// The default values are the free state: releasing a receiver overwrites its record with a new
// one, so connects and muted start again too.
struct FakePooledReceiver {
    bool inUse = false;
    ByteString name;
    std::int16_t srcId = -1;
    ByteString address;
    std::int32_t port = 0;
    std::uint8_t playbackMode = 0;
    std::uint8_t textMode = 0;
    int connects = 0;
    bool muted = false;
};

// A new record counts as open, the placeholder at index 0 included, which is why searches over the
// monitors start at 1.
struct FakeMonitor {
    bool open = true;
    bool tile = true;
    TileRect rect;
    ByteString name;
    std::int16_t receiver = -1;
    std::int16_t playerIndex = -1;
    bool switchedFromLive = false;
    std::int32_t interval = 0;
    std::uint8_t textMode = 0;
};

class FakePlayerHost final : public PlayerHost {
public:
    // --- log, login, settings ---
    void LogDebug(std::uint8_t level, ByteView text) override {
        // Level 2 with the text abc becomes "2 abc". The level is printed as a number, and
        // logged() must be given the whole line.
        log.push_back(std::to_string(level) + " " + std::string(text));
    }
    ByteString UserName() const override { return userName; }
    const PWHash& PasswordHash() const override { return hash; }
    std::int32_t UserRights() const override { return rights; }
    std::int32_t PlaybackTimerInterval() const override { return timerInterval; }
    double CurrentDateValue() const override { return now; }
    PlayerOptions Options() const override { return options; }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }

    // --- pool ---
    std::int16_t AcquireReceiver() override {
        // Takes the lowest free receiver before the pool grows, so a freed number is soon handed
        // out again.
        for (std::size_t i = 1; i < pool.size(); ++i) {
            if (!pool[i].inUse) {
                pool[i].inUse = true;
                return static_cast<std::int16_t>(i);
            }
        }
        // The placeholder does not count towards the limit: with a limit of 256 the vector may
        // hold 257 entries. At the limit the answer is -1.
        if (static_cast<int>(pool.size()) - 1 >= poolLimit) return -1;
        pool.push_back(FakePooledReceiver{});
        pool.back().inUse = true;
        return static_cast<std::int16_t>(pool.size() - 1);
    }
    void FreeReceiverControl(std::int16_t r) override {
        // Noted before the number is checked, so freeing a number outside the pool shows in the
        // calls but changes no record.
        calls.push_back("free " + std::to_string(r));
        if (valid(r)) pool[static_cast<std::size_t>(r)] = FakePooledReceiver{};
    }
    bool IsReceiverInUse(std::int16_t r) const override {
        return valid(r) && pool[static_cast<std::size_t>(r)].inUse;
    }
    void InitReceiver(std::int16_t r, ByteView name, std::int16_t srcId, ByteView address,
                      std::int32_t port) override {
        // Sets the source fields and marks the receiver in use, but leaves modes, mute and the
        // connect count as they were. A number beyond the vector throws std::out_of_range.
        FakePooledReceiver& rec = at(r);
        rec.inUse = true;
        rec.name = ByteString(name);
        rec.srcId = srcId;
        rec.address = ByteString(address);
        rec.port = port;
    }
    void SetReceiverSrcID(std::int16_t r, std::int16_t id) override { at(r).srcId = id; }
    void SetReceiverSrcName(std::int16_t r, ByteView name) override {
        at(r).name = ByteString(name);
    }
    void ConnectReceiver(std::int16_t r) override { ++at(r).connects; }
    void SetReceiverPlaybackMode(std::int16_t r, std::uint8_t mode) override {
        at(r).playbackMode = mode;
    }
    void SetReceiverTextAppendMode(std::int16_t r, std::uint8_t mode) override {
        at(r).textMode = mode;
    }
    std::int16_t ReceiverSrcID(std::int16_t r) const override {
        return valid(r) ? pool[static_cast<std::size_t>(r)].srcId : std::int16_t{-1};
    }
    ByteString ReceiverSrcName(std::int16_t r) const override {
        return valid(r) ? pool[static_cast<std::size_t>(r)].name : ByteString();
    }
    std::int16_t FindReceiverOfSource(std::int16_t sourceId, ByteView address,
                                      std::int32_t port) const override {
        for (std::size_t i = 1; i < pool.size(); ++i) {
            const FakePooledReceiver& r = pool[i];
            // Number, address and port must all match, and free receivers are passed over. With
            // several matches the lowest receiver wins.
            if (r.inUse && r.srcId == sourceId && r.address == address && r.port == port)
                return static_cast<std::int16_t>(i);
        }
        return -1;
    }
    void SetTrackMute(std::int16_t r, bool mute) override { at(r).muted = mute; }

    // --- monitors ---
    bool SingleWindowMode() const override { return singleWindow; }
    std::int16_t CreateMonitor() override {
        monitors.push_back(FakeMonitor{});
        monitors.back().tile = singleWindow;
        // The number is taken before the hook runs, so the hook may create further monitors
        // without changing what is returned.
        const auto m = static_cast<std::int16_t>(monitors.size() - 1);
        calls.push_back("create monitor " + std::to_string(m));
        // Runs inside the call, when the monitor exists but the caller does not have its number
        // yet, so a test can change things in the middle of the player's work.
        if (onCreateMonitor) onCreateMonitor();
        return m;
    }
    void CloseMonitor(std::int16_t m) override {
        calls.push_back("close monitor " + std::to_string(m));
        // Only the flag changes; the record stays, so later monitors get new numbers and a test
        // can still read this one.
        monitor(m).open = false;
    }
    std::vector<std::int16_t> MonitorsOfPlayer(std::int16_t player) const override {
        std::vector<std::int16_t> out;
        for (std::size_t m = 1; m < monitors.size(); ++m) {
            if (monitors[m].open && monitors[m].playerIndex == player)
                out.push_back(static_cast<std::int16_t>(m));
        }
        // In single window mode the highest number comes first: open monitors 1, 2 and 4 are
        // returned as 4, 2, 1. Otherwise they are in rising order.
        if (singleWindow) std::reverse(out.begin(), out.end());
        return out;
    }
    void ShowTrackTile(std::int16_t m, const TileRect& rect, ByteView name, std::int16_t receiver,
                       std::int16_t player) override {
        // The interval is left alone here, just as ShowTrackWindow leaves the rectangle alone.
        FakeMonitor& mon = monitor(m);
        mon.rect = rect;
        mon.name = ByteString(name);
        mon.receiver = receiver;
        mon.playerIndex = player;
        calls.push_back("tile " + std::to_string(m) + " receiver " + std::to_string(receiver));
    }
    void ShowTrackWindow(std::int16_t m, ByteView name, std::int16_t receiver,
                         std::int32_t interval, std::int16_t player) override {
        FakeMonitor& mon = monitor(m);
        mon.name = ByteString(name);
        mon.receiver = receiver;
        mon.interval = interval;
        mon.playerIndex = player;
        calls.push_back("window " + std::to_string(m) + " receiver " + std::to_string(receiver));
    }
    std::int16_t MonitorReceiver(std::int16_t m) const override {
        // Expects a number that CreateMonitor returned; there is no check here, unlike in
        // SearchMonitorReceiver.
        return monitors[static_cast<std::size_t>(m)].receiver;
    }
    std::uint8_t MonitorTextAppendMode(std::int16_t m) const override {
        return monitors[static_cast<std::size_t>(m)].textMode;
    }
    void RebindMonitor(std::int16_t m, std::int16_t receiver, bool switchedFromLive,
                       std::int16_t player) override {
        // Keeps the name, rectangle and interval, and adds no line to the calls, so a test has to
        // look at the monitor itself.
        FakeMonitor& mon = monitor(m);
        mon.receiver = receiver;
        mon.switchedFromLive = switchedFromLive;
        mon.playerIndex = player;
    }

    // --- repeated searches ---
    std::int16_t SearchMonitorReceiver(std::int16_t m) const override {
        // A closed monitor counts as missing and gives -1, even though its record still holds a
        // receiver.
        if (m < 1 || static_cast<std::size_t>(m) >= monitors.size() ||
            !monitors[static_cast<std::size_t>(m)].open)
            return -1;
        return monitors[static_cast<std::size_t>(m)].receiver;
    }
    void RepeatMonitorSearch(std::int16_t m, bool motion, std::uint8_t mdType) override {
        // Monitor 2 with type 1 gives "repeat motion 2 1" or "repeat frame 2 1"; the type is
        // written in both cases.
        calls.push_back((motion ? "repeat motion " : "repeat frame ") + std::to_string(m) + " " +
                        std::to_string(mdType));
    }

    // --- windows ---
    void SwitchMonitorToolToNone() override {
        calls.push_back("monitor tool none");
        // Marks a point in the log, which lets a test tell the entries made before the tool was
        // released from those made after it.
        logAtMonitorTool = log.size();
    }
    void HideTextSearchFor(std::int16_t player) override {
        calls.push_back("hide text search " + std::to_string(player));
    }
    void ClosePlayer(std::int16_t player) override {
        calls.push_back("close player " + std::to_string(player));
        // Inside a handler only the request is noted, because the player's own code is still on
        // the stack. The outermost LeaveHandler then carries it out.
        closeRequested = true;
        if (depth == 0) destroyOwned();
    }
    void EnterHandler() override { ++depth; }
    void LeaveHandler() override {
        // Handlers may nest: going from 2 to 1 does nothing, and going from 1 to 0 closes. Each
        // EnterHandler therefore needs its LeaveHandler, or the close never happens.
        if (--depth == 0 && closeRequested) destroyOwned();
    }

    std::function<void()> onCreateMonitor;
    // The player under test, when the test lets the host destroy it.
    std::unique_ptr<Player>* owned = nullptr;

    std::vector<std::string> log;
    std::vector<std::string> calls;
    // How many log entries there were when the monitor tool let go.
    std::size_t logAtMonitorTool = 0;
    // Starts with the unused entry 0, so that receiver numbers begin at 1 and serve directly as
    // indexes.
    std::vector<FakePooledReceiver> pool = std::vector<FakePooledReceiver>(1);
    std::vector<FakeMonitor> monitors = std::vector<FakeMonitor>(1);
    ByteString userName = "admin";
    PWHash hash;
    std::int32_t rights = 0;
    std::int32_t timerInterval = 100;
    double now = 46000.5;
    PlayerOptions options;
    std::vector<std::u16string> messages;
    int poolLimit = 256;
    bool singleWindow = true;
    bool closeRequested = false;
    int depth = 0;

    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    FakeMonitor& monitor(std::int16_t m) { return monitors.at(static_cast<std::size_t>(m)); }
    FakePooledReceiver& at(std::int16_t r) { return pool.at(static_cast<std::size_t>(r)); }

private:
    // Refuses 0 as well as negative numbers, so the placeholder is never reported as a receiver.
    bool valid(std::int16_t r) const { return r >= 1 && static_cast<std::size_t>(r) < pool.size(); }
    void destroyOwned() {
        // Cleared first so that a later LeaveHandler does not act on the same request. Because of
        // this, a finished close is seen in the calls and not in this flag.
        closeRequested = false;
        // As the window's deferred deletion does: the player leaves its slot
        // now and goes later, since its own socket event may be running.
        if (owned != nullptr && *owned) closed.push_back(std::move(*owned));
    }

    // Declared last: emptied first when the host goes, while the rest of it
    // still exists.
    std::vector<std::unique_ptr<Player>> closed;
};

class FakePlayerView final : public PlayerView {
public:
    void SetCaption(ByteView text) override { caption = ByteString(text); }
    void ShowPlayerWindow() override { shown = true; }
    void FocusPlayerWindow() override { ++focused; }
    void SetSetupMenuEnabled(bool enabled) override { setupMenu = enabled; }
    void SetControlsEnabled(bool enabled) override { controlsEnabled = enabled; }
    // Empties the names only; selected keeps its value until SelectFirstTrack sets it to 0.
    void ClearTrackSelectors() override { selector.clear(); }
    void AddTrackName(ByteView name) override { selector.emplace_back(name); }
    void SelectFirstTrack() override { selected = 0; }
    void ShowPlaybackDate(double day) override { date = day; }
    // The panel's content is dropped; only the number of updates can be tested.
    void ShowPanel(const PlayerPanel&) override { ++panelShows; }
    void ShowZoomMenu(const ZoomMenuState& menu) override { zoomMenus.push_back(menu); }
    void FocusPlayButton() override { ++playFocused; }

    ByteString caption;
    bool shown = false;
    int focused = 0;
    bool setupMenu = false;
    bool controlsEnabled = false;
    std::vector<ByteString> selector;
    // Stays -1 until a first track has been selected.
    int selected = -1;
    double date = 0;
    int panelShows = 0;
    // Keeps each menu state in the order shown, so the current one is the last.
    std::vector<ZoomMenuState> zoomMenus;
    int playFocused = 0;
};

}  // namespace ostrel::testing
