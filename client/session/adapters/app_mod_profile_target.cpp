/*
 * Carries out the steps of applying a profile as calls on the registries, the wall and the
 * windows. Track calls try playerControl first; for a player without that interface, AddTrack,
 * SetTrackAsSrc and SetTrackAsFile collect into pendingTracks_, and Reload hands the lists over in
 * one LoadTracks call. The collection is keyed by slot, so CloseAllPlayers and CreatePlayer drop
 * entries that belonged to an earlier player. Setters given a slot or tile with nothing in it do
 * nothing and report nothing, so a caller that must know has to ask, for instance through
 * IsPlayerOpen.
 */
#include "client/session/adapters/app_mod_profile_target.h"

#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/session/state/app_mod.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {

// --- main window ---

void AppModProfileTarget::HideMonitorAndPlayerTools() {
    // Looks up only tool windows that already exist; a kind without one gives null and is passed
    // over.
    for (ToolWindowKind kind : {ToolWindowKind::MonitorTool, ToolWindowKind::PlayerTool}) {
        if (ClientWindow* window = app_.tools().ExistingTool(kind)) window->SetVisible(false);
    }
    // Comes after the loop so that the toolbar is updated with both tools already hidden.
    main_.UpdateToolBar();
}

void AppModProfileTarget::ClearSWMonitors() {
    // Clearing the tiles forgets the indexes into the old ones; the general
    // monitor the profile has just set names one of the tiles to come.
    const std::int16_t general = app_.monitors().wall().GeneralMonitorIndex;
    main_.ClearSWMonitors();
    app_.monitors().wall().GeneralMonitorIndex = general;
}

// --- client state ---

bool AppModProfileTarget::SingleWindowMode() const { return app_.monitors().SingleWindowMode(); }
void AppModProfileTarget::SetSingleWindowMode(bool on) { app_.monitors().SetSingleWindowMode(on); }
// The index is stored without a check against the tiles, since it may name one that is yet to be
// made; ClearSWMonitors carries it across the clearing.
void AppModProfileTarget::SetGeneralMonitorIndex(std::int16_t index) {
    app_.monitors().wall().GeneralMonitorIndex = index;
}
void AppModProfileTarget::SetGeneralMonitorByDoubleClick(bool on) {
    app_.monitors().wall().GeneralMonitorByDoubleClick = on;
}
// Reads the rights of the current login, the ones AppModSessionHost::SetUserRights stores, so the
// answer can change with the next login.
bool AppModProfileTarget::MayPlayBack() const {
    return app_.login().Rights().Has(UserRight::RightPlayback);
}
ByteString AppModProfileTarget::SessionServerAddress() const {
    return app_.login().ServerAddress();
}
std::int32_t AppModProfileTarget::SessionServerPort() const { return app_.login().ServerPort(); }

void AppModProfileTarget::CloseAllPlayers() {
    app_.players().CloseAllPlayers();
    // Tracks collected but not yet loaded belong to the players just closed and go with them.
    pendingTracks_.clear();
}

void AppModProfileTarget::CloseAllMonitors() { app_.monitors().CloseAllMonitors(); }

std::int16_t AppModProfileTarget::CreatePlayer() {
    const std::int16_t slot = app_.players().CreatePlayer();
    // Covers a slot whose earlier player was closed by another route than CloseAllPlayers. Without
    // this, tracks left over from that player would be loaded into the new one at its Reload.
    pendingTracks_.erase(slot);
    return slot;
}

std::int16_t AppModProfileTarget::CreateMonitor() { return app_.monitors().CreateMonitor(); }
bool AppModProfileTarget::IsPlayerOpen(std::int16_t slot) const {
    return app_.players().IsPlayerSlotInUse(slot);
}

std::int16_t AppModProfileTarget::FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                                       std::int32_t port) const {
    return app_.receivers().FindReceiverOfSource(srcID, address, port);
}

bool AppModProfileTarget::IsReceiverInUse(std::int16_t receiver) const {
    return app_.receivers().IsReceiverInUse(receiver);
}

void AppModProfileTarget::SetReceiverTextAppendMode(std::int16_t receiver, std::uint8_t mode) {
    PooledReceiver* pooled = app_.receivers().Receiver(receiver);
    if (pooled == nullptr) return;
    // A pooled receiver can be without a control; the mode is then dropped, not remembered for
    // later.
    if (OstrelRec* control = pooled->control()) control->SetTextAppendMode(mode);
}

// --- player windows ---

ProfilePlayerControl* AppModProfileTarget::playerControl(std::int16_t slot) const {
    // Null covers both an empty slot and a window without the interface. Methods that treat the
    // two differently ask Player(slot) again after this.
    return dynamic_cast<ProfilePlayerControl*>(app_.players().Player(slot));
}

void AppModProfileTarget::SetPlayerRect(std::int16_t slot, double left, double top, double width,
                                        double height) {
    if (ProfilePlayerControl* player = playerControl(slot))
        player->SetWindowRect(left, top, width, height);
}

void AppModProfileTarget::InitPlayer(std::int16_t slot, ByteView name, ByteView host,
                                     std::int32_t port, bool live) {
    // InitPlayer belongs to the plain player window, so this works with or without the control
    // interface. The window is also told its own slot number.
    if (PlayerWindow* player = app_.players().Player(slot))
        player->InitPlayer(slot, name, host, port, live);
}

// Gives the new track's position, or -1 for an empty slot. For a window without controls the
// position is a running count: the entry is created with count 0 and raised before it is returned,
// so the first track is 1 and the second 2.
std::int16_t AppModProfileTarget::AddTrack(std::int16_t slot) {
    if (ProfilePlayerControl* player = playerControl(slot)) return player->AddTrack();
    if (app_.players().Player(slot) == nullptr) return -1;
    return ++pendingTracks_[slot].count;
}

void AppModProfileTarget::SetTrackAsSrc(std::int16_t slot, std::int16_t position,
                                        std::int16_t sourceId) {
    if (ProfilePlayerControl* player = playerControl(slot)) {
        player->SetTrackAsSrc(position, sourceId);
    } else if (app_.players().Player(slot) != nullptr) {
        // The position is not used here: IDs are appended in call order after the list's one
        // default element, so IDs 5 and 7 give {0, 5, 7}. Set a track once only, as a second call
        // adds another entry.
        pendingTracks_[slot].sourceIds.push_back(sourceId);
    }
}

void AppModProfileTarget::SetTrackAsFile(std::int16_t slot, std::int16_t position, ByteView path) {
    if (ProfilePlayerControl* player = playerControl(slot)) {
        player->SetTrackAsFile(position, path);
    } else if (app_.players().Player(slot) != nullptr) {
        // Files have a list of their own. With a source track added first and a file second,
        // AddTrack gave the file position 2, yet its path sits at index 1 of filePaths.
        pendingTracks_[slot].filePaths.emplace_back(path);
    }
}

// closeMonitors reaches only a window with the control interface; the LoadTracks route has no use
// for it.
void AppModProfileTarget::Reload(std::int16_t slot, bool closeMonitors) {
    if (ProfilePlayerControl* player = playerControl(slot)) {
        player->Reload(closeMonitors);
        return;
    }
    PlayerWindow* player = app_.players().Player(slot);
    // Leaves before the map is touched, because the lookup by slot below would create an entry for
    // a player that does not exist.
    if (player == nullptr) return;
    // Source tracks first, then file tracks: the order LoadTracks knows.
    const PendingTracks tracks = pendingTracks_[slot];
    // The lists now live in the local copy, so the entry can go before the window is called. A
    // second Reload without new tracks passes lists that hold just their default first element.
    pendingTracks_.erase(slot);
    player->LoadTracks(tracks.sourceIds, tracks.filePaths);
}

// Answers -1 when the window offers no controls or the slot is empty, so test the result before
// using it as a pool index.
std::int16_t AppModProfileTarget::PlayerReceiver(std::int16_t slot, std::int16_t position) const {
    if (const ProfilePlayerControl* player = playerControl(slot))
        return player->GetReceiver(position);
    return -1;
}

void AppModProfileTarget::SetTSLock(std::int16_t slot, std::int16_t lock) {
    if (ProfilePlayerControl* player = playerControl(slot)) player->SetTSLock(lock);
}

void AppModProfileTarget::SetExtendedView(std::int16_t slot, bool on) {
    if (ProfilePlayerControl* player = playerControl(slot)) player->SetExtendedView(on);
}

bool AppModProfileTarget::GetLiveMode(std::int16_t slot) const {
    if (const ProfilePlayerControl* player = playerControl(slot)) return player->GetLiveMode();
    return true;  // a window that cannot say is taken as live: no time to carry over
}

void AppModProfileTarget::GetPlayerDateTime(std::int16_t slot, double& date,
                                            double& seconds) const {
    // Both outputs are set first so that the caller gets 0 and 0, not leftover values, when the
    // slot is empty.
    date = 0;
    seconds = 0;
    if (const PlayerWindow* player = app_.players().Player(slot))
        player->GetPlayerDateTime(date, seconds);
}

void AppModProfileTarget::SetPlayerDateTime(std::int16_t slot, double date, double seconds) {
    if (PlayerWindow* player = app_.players().Player(slot))
        player->SetPlayerDateTime(date, seconds);
}

// --- tiles ---

void AppModProfileTarget::SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left,
                                        std::int32_t top, std::int32_t width, std::int32_t height,
                                        std::uint8_t monitorType) {
    // Looked up once and tested before any field is written, so a layout is applied whole or not
    // at all.
    TSWMonitor* t = app_.monitors().wall().Tile(tile);
    if (t == nullptr) return;
    t->name = ByteString(name);
    t->Left = left;
    t->Top = top;
    t->Width = width;
    t->Height = height;
    t->MonitorType = monitorType;
}

void AppModProfileTarget::SetSwMonitorReceiver(std::int16_t tile, std::int16_t receiver,
                                               bool switchedFromLive, std::int16_t playerIndex) {
    if (app_.monitors().wall().Tile(tile) == nullptr) return;
    // Goes through the wall's own method instead of writing ReceiverIndex, and passes on whether
    // the tile is coming from live and which player it belongs to.
    app_.monitors().wall().SetSwMonitorReceiver(tile, receiver, switchedFromLive, playerIndex);
}

// Changes the owner index alone; the tile's receiver stays as it is.
void AppModProfileTarget::SetTilePlayerIndex(std::int16_t tile, std::int16_t playerIndex) {
    if (TSWMonitor* t = app_.monitors().wall().Tile(tile)) t->PlayerIndex = playerIndex;
}

// Sets which part of the picture is shown, in full-size picture pixels, as
// AppModProfileCapture::Tile reads it back. The tile's place on the wall is set by SetTileLayout.
void AppModProfileTarget::SetTileSourceRect(std::int16_t tile, std::int32_t left, std::int32_t top,
                                            std::int32_t width, std::int32_t height) {
    TSWMonitor* t = app_.monitors().wall().Tile(tile);
    if (t == nullptr) return;
    t->SrcLeft = left;
    t->SrcTop = top;
    t->SrcWidth = width;
    t->SrcHeight = height;
}

void AppModProfileTarget::SetTileTextAppendMode(std::int16_t tile, std::uint8_t mode) {
    if (TSWMonitor* t = app_.monitors().wall().Tile(tile)) t->TextAppendMode = mode;
}

std::int16_t AppModProfileTarget::TileReceiver(std::int16_t tile) const {
    const TSWMonitor* t = app_.monitors().wall().Tile(tile);
    // A missing tile gives -1; an existing one gives whatever its field holds.
    return t == nullptr ? -1 : t->ReceiverIndex;
}

// --- monitor windows ---

ProfileMonitorControl* AppModProfileTarget::monitorControl(std::int16_t slot) const {
    // Works as playerControl does, with null for an empty slot or a window without the interface.
    return dynamic_cast<ProfileMonitorControl*>(app_.monitors().Monitor(slot));
}

void AppModProfileTarget::SetMonitorRect(std::int16_t slot, std::int32_t left, std::int32_t top,
                                         std::int32_t width, std::int32_t height) {
    if (ProfileMonitorControl* monitor = monitorControl(slot))
        monitor->SetWindowRect(left, top, width, height);
}

void AppModProfileTarget::InitMonitor(std::int16_t slot, ByteView name) {
    // Needs the control interface, unlike InitPlayer, so a plain monitor window gets neither slot
    // number nor name.
    if (ProfileMonitorControl* monitor = monitorControl(slot)) monitor->InitMonitor(slot, name);
}

void AppModProfileTarget::SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) {
    // Uses the plain window, so the receiver is set even where the monitor setters that go through
    // monitorControl have no effect.
    if (MonitorWindow* monitor = app_.monitors().Monitor(slot)) monitor->SetReceiver(receiver);
}

void AppModProfileTarget::SetMonitorPlayerIndex(std::int16_t slot, std::int16_t playerIndex) {
    if (ProfileMonitorControl* monitor = monitorControl(slot)) monitor->SetPlayerIndex(playerIndex);
}

void AppModProfileTarget::ShowMonitor(std::int16_t slot) {
    // Visibility too is part of the plain window and needs no control interface.
    if (MonitorWindow* monitor = app_.monitors().Monitor(slot)) monitor->SetVisible(true);
}

void AppModProfileTarget::SetMonitorType(std::int16_t slot, std::uint8_t type) {
    if (ProfileMonitorControl* monitor = monitorControl(slot)) monitor->SetMonitorType(type);
}

// Concerns the part of the picture shown, whereas SetMonitorRect places the window itself.
void AppModProfileTarget::SetMonitorSrcRect(std::int16_t slot, std::int32_t left, std::int32_t top,
                                            std::int32_t width, std::int32_t height) {
    if (ProfileMonitorControl* monitor = monitorControl(slot))
        monitor->SetSrcRect(left, top, width, height);
}

void AppModProfileTarget::SetMonitorLastWidthHeight(std::int16_t slot, std::int32_t width,
                                                    std::int32_t height) {
    if (ProfileMonitorControl* monitor = monitorControl(slot))
        monitor->SetLastWidthHeight(width, height);
}

void AppModProfileTarget::SetMonitorTextAppendMode(std::int16_t slot, std::uint8_t mode) {
    if (ProfileMonitorControl* monitor = monitorControl(slot)) monitor->SetTextAppendMode(mode);
}

// Asks the plain window, as AppModProfileCapture::MonitorWindow does, and gives -1 for an empty
// slot.
std::int16_t AppModProfileTarget::MonitorReceiver(std::int16_t slot) const {
    const MonitorWindow* monitor = app_.monitors().Monitor(slot);
    return monitor == nullptr ? -1 : monitor->GetReceiver();
}

}  // namespace ostrel
