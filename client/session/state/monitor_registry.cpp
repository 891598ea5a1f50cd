/*
 * Gives monitors one numbering, from 1, over two kinds of storage: the tiles of the wall in
 * single-window mode, separate windows otherwise. Most operations ask for the mode first and then
 * work on that side alone. A closed tile stays in the wall marked free and is used again, while a
 * closed window is removed from its slot. Closing on either side also gives up the general
 * monitor's number if it was the one closed.
 */
#include "client/session/state/monitor_registry.h"

#include <string>

#include "client/session/state/player_registry.h"
#include "client/session/state/tool_windows.h"

namespace ostrel {

MonitorRegistry::MonitorRegistry(std::function<std::unique_ptr<MonitorWindow>()> factory,
                                 PlayerRegistry& players, ToolWindows& tools)
    : factory_(std::move(factory)), tools_(tools), wallPlayers_(*this, players) {
    // The wall gets the address of a member, so this object must stay where it is while the wall
    // uses it.
    wall_.setHost(&wallPlayers_);
}

MonitorRegistry::~MonitorRegistry() = default;

std::int16_t MonitorRegistry::WallPlayers::FindPlayerOfReceiver(std::int16_t receiver) const {
    return players_.FindPlayerOfReceiver(receiver);
}

bool MonitorRegistry::WallPlayers::IsPlayerSlotInUse(std::int16_t player) const {
    return players_.IsPlayerSlotInUse(player);
}

void MonitorRegistry::WallPlayers::GetPlayerDateTime(std::int16_t player, double& date,
                                                     double& seconds) const {
    players_.GetPlayerDateTime(player, date, seconds);
}

void MonitorRegistry::WallPlayers::SetPlayerDateTime(std::int16_t player, double date,
                                                     double seconds) {
    players_.SetPlayerDateTime(player, date, seconds);
}

// Looks in the window registry whatever the mode; tiles are reached through the wall.
MonitorWindow* MonitorRegistry::Monitor(std::int16_t n) const { return monitors_.at(n); }

bool MonitorRegistry::IsMonitorSlotInUse(std::int16_t n) const {
    if (SingleWindowMode()) {
        const TSWMonitor* tile = wall_.Tile(n);
        // Existence is not enough here, since a closed tile remains in the wall with IsFree set.
        return tile != nullptr && !tile->IsFree;
    }
    return Monitor(n) != nullptr;
}

// The monitor numbers run over the wall's tiles in single-window mode and
// over the window registry otherwise; the counting rules are the registry's.
std::int16_t MonitorRegistry::lastIndex() const {
    // Must follow the same mode as IsMonitorSlotInUse: the counting methods below pair this bound
    // with that test.
    return SingleWindowMode() ? wall_.LastTileIndex() : LastMonitorSlot();
}

std::int16_t MonitorRegistry::CountMonitors() const {
    return slot_rules::CountThrough(lastIndex(),
                                    [this](std::int16_t n) { return IsMonitorSlotInUse(n); });
}

std::int16_t MonitorRegistry::MonitorOrdinal(std::int16_t n) const {
    return slot_rules::Ordinal(n, lastIndex(),
                               [this](std::int16_t i) { return IsMonitorSlotInUse(i); });
}

std::int16_t MonitorRegistry::MonitorIndexAtOrdinal(std::int16_t k) const {
    return slot_rules::IndexAtOrdinal(k, lastIndex(),
                                      [this](std::int16_t i) { return IsMonitorSlotInUse(i); });
}

std::int16_t MonitorRegistry::FirstFreeMonitorSlot() const {
    return slot_rules::FirstFree(lastIndex(),
                                 [this](std::int16_t n) { return IsMonitorSlotInUse(n); });
}

std::int16_t MonitorRegistry::CreateMonitor() {
    if (!SingleWindowMode()) return monitors_.Add(factory_());
    std::int16_t i = FirstFreeMonitorSlot();
    // The wall grows only when no free tile is left. If that fails too, the caller gets -1 and
    // nothing has been set up.
    if (i == -1) {
        i = wall_.AppendTile();
        if (i == -1) return -1;
    }
    TSWMonitor& tile = *wall_.Tile(i);
    for (TBitmap* surface : {&tile.MonBitmap, &tile.CaptionBitmap}) {
        // closeTile frees both bitmaps, so a tile used again needs them set up as much as a new
        // one.
        surface->InitBitmap(1, 1, 24);
        surface->SetFont("Fixedsys", 9, false, false, false, false);
    }
    tile.Volume = 0;
    tile.IsFree = false;
    tile.MonitorType = 0;
    tile.name = "Monitor " + std::to_string(i);
    // closeTile does not itself reset the receiver, so a tile used again is given -1 here before
    // anything looks for its old one.
    wall_.SetSwMonitorReceiver(i, -1, false, -1);
    tile.TextAppendMode = 0;
    // closeTile takes the number out of this list again, which keeps a tile that is reused from
    // being listed twice.
    wall_.ZOrder.push_back(i);
    return i;
}

void MonitorRegistry::closeMonitorWindow(std::int16_t n) {
    if (Monitor(n) == nullptr) return;
    // However the window goes (close box, the properties dialog's Delete),
    // the next window opened in its slot is an ordinary one.
    if (n == wall_.GeneralMonitorIndex) wall_.GeneralMonitorIndex = -1;
    monitors_.Remove(n);
    // Only a dialog already on show is switched, so closing a monitor does not bring it up. It
    // goes to position 1 because the monitor it was showing may be the one just removed.
    if (tools_.IsToolVisible(ToolWindowKind::MonitorTool)) tools_.MonitorTool().Switch(1);
}

void MonitorRegistry::closeTile(std::int16_t n) {
    // Runs before the test below, so the pointer mode ends even when n names no open tile.
    wall_.ClearPointerMode();
    TSWMonitor* tile = wall_.Tile(n);
    if (tile == nullptr || tile->IsFree) return;
    if (n == wall_.GeneralMonitorIndex) wall_.GeneralMonitorIndex = -1;
    // The tile is marked and not erased, so the other tiles keep their numbers and CreateMonitor
    // can hand this one out again.
    tile->IsFree = true;
    tile->MonBitmap.free();
    tile->CaptionBitmap.free();
    wall_.RemoveFromZOrder(n);
}

void MonitorRegistry::CloseMonitor(std::int16_t n) {
    if (n < 1) return;
    if (SingleWindowMode()) {
        closeTile(n);
    } else {
        closeMonitorWindow(n);
    }
}

void MonitorRegistry::CloseAllMonitors() {
    wall_.GeneralMonitorByDoubleClick = false;
    if (SingleWindowMode()) {
        for (std::int16_t n = wall_.LastTileIndex(); n >= 1; --n) CloseMonitor(n);
    } else {
        // The last slot is asked for again on each pass, as the loop itself removes windows; empty
        // slots on the way are skipped by closeMonitorWindow.
        for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) CloseMonitor(n);
    }
}

void MonitorRegistry::SetMonitorsVisible(bool visible) {
    // Applies to separate windows only; in single-window mode the call changes nothing.
    if (SingleWindowMode()) return;
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        if (MonitorWindow* window = Monitor(n)) window->SetVisible(visible);
    }
}

void MonitorRegistry::UncheckAllMonitors() {
    if (!SingleWindowMode()) {
        for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
            if (MonitorWindow* window = Monitor(n)) window->Uncheck();
        }
        return;
    }
    for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
        TSWMonitor* tile = wall_.Tile(n);
        // Tiles that were not checked are skipped, so they keep their LastFrameID.
        if (tile->IsFree || !tile->Checked) continue;
        tile->Checked = false;
        tile->LastFrameID = -1;
    }
}

// Gives the lowest number when several monitors show the receiver: with monitors 2 and 5 on it,
// the answer is 2. Free tiles are passed over, as they may still carry a receiver from earlier
// use.
std::int16_t MonitorRegistry::FindMonitorOfReceiver(std::int16_t receiver) const {
    if (SingleWindowMode()) {
        for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
            const TSWMonitor* tile = wall_.Tile(n);
            if (!tile->IsFree && tile->ReceiverIndex == receiver) return n;
        }
        return -1;
    }
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        const MonitorWindow* window = Monitor(n);
        if (window != nullptr && window->GetReceiver() == receiver) return n;
    }
    return -1;
}

void MonitorRegistry::SetReceiverMonitorsVolume(std::int16_t receiver, std::int16_t volume) {
    // New tiles are set up with receiver -1, so without this test a call with -1 could change
    // monitors that have no receiver.
    if (receiver < 1) return;
    if (SingleWindowMode()) {
        // Unlike FindMonitorOfReceiver, the loop does not stop at the first match: every open
        // monitor on the receiver takes the volume.
        for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
            TSWMonitor* tile = wall_.Tile(n);
            if (!tile->IsFree && tile->ReceiverIndex == receiver) tile->Volume = volume;
        }
        return;
    }
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        MonitorWindow* window = Monitor(n);
        if (window != nullptr && window->GetReceiver() == receiver) window->SetVolume(volume);
    }
}

}  // namespace ostrel
