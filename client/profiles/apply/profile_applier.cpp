/*
 * Switches the client from one screen layout to another. A request by number comes in through
 * LoadProfileX, which parks it while the wall or another apply is busy, and WallRefreshEnded takes
 * it up again. ApplyProfile clears the screen, places the main window, then opens players and
 * after them monitors, because monitors are bound to receivers that the players hold. The window
 * mode decides whether a monitor becomes a tile or a window of its own.
 */
#include "client/profiles/apply/profile_applier.h"

#include <vector>

namespace ostrel {

namespace {

// Restores the flag however ApplyProfile is left.
class ApplyingFlag {
public:
    // Holds a reference to the applier's own flag, so the applier must outlive this object. The
    // destructor writes false rather than an earlier value, which fits because LoadProfileX starts
    // no second apply while the flag is set.
    explicit ApplyingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ApplyingFlag(const ApplyingFlag&) = delete;
    ApplyingFlag& operator=(const ApplyingFlag&) = delete;
    ~ApplyingFlag() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

void PlaceStrip(ProfileMainWindow& window) {
    window.SetHeight(window.ScreenHeightTwips());
    window.SetTop(0);
    window.SetLeft(0);
    window.SetWidth(kMainWindowStripWidth);
}

void ProfileApplier::LoadProfileX(std::int16_t n) {
    // kNoPendingProfile (-2) lies below the lowest number accepted here, so it can never be parked
    // as a request.
    if (n < kTempProfileNumber || n > profiles_.HighestProfileNumber()) return;
    if (target_.MainWindow().WallBusy() || ProfileApplying) {
        PendingProfile = n;
        return;
    }

    // A player that is playing back keeps its moment across the change.
    bool timeKept = false;
    double day = 0;
    double seconds = 0;
    // Read before the apply, which closes all players and with them the moment shown. A player in
    // live mode has no moment to keep.
    if (target_.IsPlayerOpen(1) && !target_.GetLiveMode(1)) {
        target_.GetPlayerDateTime(1, day, seconds);
        timeKept = true;
    }

    if (n >= 0) {
        ApplyProfile(profiles_.Profiles[static_cast<std::size_t>(n)]);
        target_.MainWindow().ClearCorpViewSelection();
        // Taken before CurrentProfile changes, so that the selection display gets both the old and
        // the new number. PasteEnabled compares with CurrentProfile and is therefore asked after
        // the assignment.
        const std::int16_t previous = CurrentProfile;
        CurrentProfile = n;
        target_.MainWindow().ShowProfileSelection(previous, n, PasteEnabled());
    } else {
        // The corporate views' layout leaves the numbered selection alone.
        ApplyProfile(profiles_.TempProfile);
    }

    // Slot 1 now belongs to a player of the new profile, if there is one. It may be missing when
    // the profile has no players or the user may not play back, hence the second check.
    if (timeKept && target_.IsPlayerOpen(1)) target_.SetPlayerDateTime(1, day, seconds);
}

void ProfileApplier::WallRefreshEnded() {
    // A parked -1, the temporary profile, is also above -2 and gets applied. If an apply is still
    // running, LoadProfileX simply parks the number again.
    if (PendingProfile > kNoPendingProfile) LoadProfileX(PendingProfile);
}

bool ProfileApplier::ApplyProfile(const ProfileRecord& record) {
    // Events run below (pumps, player reloads); a profile command there may
    // change or resize the list the record lives in.
    const ProfileRecord profile = record;

    target_.SetGeneralMonitorByDoubleClick(false);
    // Cleared before any events are pumped. A request that arrives during this apply is parked
    // afterwards and so survives until the next wall refresh ends; clearing at the end would lose
    // it.
    PendingProfile = kNoPendingProfile;
    ApplyingFlag applying(ProfileApplying);
    ProfileMainWindow& main = target_.MainWindow();

    target_.HideMonitorAndPlayerTools();
    target_.CloseAllPlayers();
    target_.CloseAllMonitors();
    target_.SetSingleWindowMode(profile.SingleWindow);
    target_.SetGeneralMonitorIndex(profile.GeneralMonitor);

    // A zero width or height means that the record holds no window place. Single-window mode then
    // fills the screen, and window mode falls back to the strip.
    if (profile.WindowWidth != 0 && profile.WindowHeight != 0) {
        main.SetLeft(profile.WindowLeft);
        main.SetTop(profile.WindowTop);
        main.SetWidth(profile.WindowWidth);
        main.SetHeight(profile.WindowHeight);
    } else if (profile.SingleWindow) {
        main.SetWidth(main.ScreenWidthTwips());
        main.SetHeight(main.ScreenHeightTwips());
        main.SetTop(0);
        main.SetLeft(0);
    } else {
        PlaceStrip(main);
    }

    main.PumpEvents();
    target_.ClearSWMonitors();
    // Windows of their own keep clear of the main window as it stands.
    StripRoom strip;
    // Measured after the window is placed and events have run, so it reflects the size really
    // reached. In single-window mode both values stay 0 and Applied returns each position
    // unchanged.
    if (!profile.SingleWindow) {
        strip.edge = main.Left() + main.Width();
        strip.beyond = main.WidthBeyondSet();
    }

    // Player k of the record: its registry slot (0 when it was not opened).
    std::vector<std::int16_t> playerSlots(profile.Players.size(), 0);
    // Without the playback right the slots all stay 0, and the monitors below are bound as if
    // their player had not been opened.
    if (target_.MayPlayBack()) applyPlayers(profile, strip, playerSlots);

    // Entry 0 of the record's lists is a placeholder, so positions start at 1 and a monitor's
    // Player value of 0 can stand for no player.
    for (std::size_t m = 1; m < profile.Monitors.size(); ++m) {
        const ProfileMonitorRecord& monitor = profile.Monitors[m];
        const std::int16_t slot = target_.CreateMonitor();
        if (slot < 1) continue;
        std::int16_t playerSlot = -1;
        if (monitor.Player >= 1 && monitor.Player < playerSlots.size()) {
            const std::int16_t candidate = playerSlots[monitor.Player];
            // The player is checked again because events pumped since it was created may have let
            // the user close it.
            if (candidate > 0 && target_.IsPlayerOpen(candidate)) playerSlot = candidate;
        }
        if (profile.SingleWindow) {
            applyTile(slot, monitor, playerSlot);
        } else {
            applyMonitorWindow(slot, monitor, strip, playerSlot);
        }
    }

    main.TakeFocus();
    return true;
}

void ProfileApplier::applyPlayers(const ProfileRecord& profile, const StripRoom& strip,
                                  std::vector<std::int16_t>& slots) {
    ProfileMainWindow& main = target_.MainWindow();
    for (std::size_t p = 1; p < profile.Players.size(); ++p) {
        const ProfilePlayerRecord& player = profile.Players[p];
        const std::int16_t slot = target_.CreatePlayer();
        // A player that could not be made keeps slot 0 in the list, which the monitor loop reads
        // as not opened. The remaining players are still tried.
        if (slot < 1) continue;
        slots[p] = slot;

        double left = strip.Applied(player.Left);
        double top = player.Top;
        // With the main window's Left at 100, a stored Left of 1480 becomes 1480 - 180 - 300 =
        // 1000. This reads the main window's current place, so that window has to be positioned
        // before the players.
        if (target_.SingleWindowMode()) {
            // The stored place counts from a point that moves with the main
            // window (see kPlayerPlaceOffsetLeft); the window wants its place
            // in the main window's client area.
            left = static_cast<double>(player.Left) - kPlayerPlaceOffsetLeft -
                   kPlayerPlaceMainLeftFactor * main.Left();
            top = static_cast<double>(player.Top) - kPlayerPlaceOffsetTop -
                  kPlayerPlaceMainTopFactor * main.Top();
        }
        target_.SetPlayerRect(slot, left, top, kProfilePlayerWidth, kProfilePlayerHeight);

        ByteString host = target_.SessionServerAddress();
        std::int32_t port = target_.SessionServerPort();
        // A port of 0 or less means that the record names no server of its own, and the player
        // connects to the session's server.
        if (player.ServerPort > 0) {
            host = player.ServerAddress;
            port = player.ServerPort;
        }
        target_.InitPlayer(slot, player.Name, host, port, player.LiveMode);
        main.PumpEvents();

        // Bounded by both the stored count and the list itself: a count of 3 with a list of 3
        // entries, placeholder included, gives tracks 1 and 2.
        for (std::size_t t = 1; t <= player.TrackCount && t < player.Tracks.size(); ++t) {
            const ProfileTrackRecord& track = player.Tracks[t];
            const std::int16_t position = target_.AddTrack(slot);
            if (track.TrackType == kProfileSourceTrack) {
                target_.SetTrackAsSrc(slot, position, track.SourceID);
            } else {
                target_.SetTrackAsFile(slot, position, track.FilePath);
            }
        }
        // Comes after the tracks are added, since it borrows their receivers. The monitors created
        // later find those receivers through PlayerReceiver.
        target_.Reload(slot, false);
        target_.SetTSLock(slot, player.TSLock);
        target_.SetExtendedView(slot, player.ExtendedView);
    }
}

void ProfileApplier::applyTile(std::int16_t tile, const ProfileMonitorRecord& monitor,
                               std::int16_t playerSlot) {
    target_.SetTileLayout(tile, monitor.Name, monitor.Left, monitor.Top, monitor.Width,
                          monitor.Height, monitor.MonitorType);
    const auto source = static_cast<std::int16_t>(monitor.Source);
    if (monitor.Player == 0) {
        const std::int16_t r =
            target_.FindReceiverOfSource(source, monitor.ServerAddress, monitor.ServerPort);
        target_.SetSwMonitorReceiver(tile, r, false, -1);
        target_.SetTilePlayerIndex(tile, monitor.PlayerIndex);
    } else if (playerSlot > 0) {
        // With an open player, Source is a track position in that player; in the other two
        // branches it is taken as a source id.
        const std::int16_t r = target_.PlayerReceiver(playerSlot, source);
        target_.SetSwMonitorReceiver(tile, r, false, monitor.PlayerIndex);
    } else {
        // The player was not opened (no playback right): the source counts
        // as a live source id; the tile finds the owning player itself.
        const std::int16_t r =
            target_.FindReceiverOfSource(source, monitor.ServerAddress, monitor.ServerPort);
        target_.SetSwMonitorReceiver(tile, r, false, -1);
    }
    // After the binding, which recomputed the rectangle.
    target_.SetTileSourceRect(tile, monitor.SrcLeft, monitor.SrcTop, monitor.SrcWidth,
                              monitor.SrcHeight);
    target_.SetTileTextAppendMode(tile, monitor.TextAppendMode);
    // Read back from the tile instead of reusing the receiver found above, so the mode goes to
    // whatever the tile is really bound to. A tile may have no receiver, hence the check.
    const std::int16_t receiver = target_.TileReceiver(tile);
    if (target_.IsReceiverInUse(receiver))
        target_.SetReceiverTextAppendMode(receiver, monitor.TextAppendMode);
}

// The window is placed and initialised before it gets its receiver and is shown. The source
// rectangle has to follow SetMonitorType, which resets the source width to -1 when the type
// changes and would otherwise undo the stored one.
void ProfileApplier::applyMonitorWindow(std::int16_t slot, const ProfileMonitorRecord& monitor,
                                        const StripRoom& strip, std::int16_t playerSlot) {
    target_.SetMonitorRect(slot, strip.Applied(monitor.Left), monitor.Top, monitor.Width,
                           monitor.Height);
    target_.InitMonitor(slot, monitor.Name);
    const auto source = static_cast<std::int16_t>(monitor.Source);
    if (monitor.Player != 0 && playerSlot > 0) {
        target_.SetMonitorReceiver(slot, target_.PlayerReceiver(playerSlot, source));
    } else {
        target_.SetMonitorReceiver(
            slot, target_.FindReceiverOfSource(source, monitor.ServerAddress, monitor.ServerPort));
        target_.SetMonitorPlayerIndex(slot, monitor.PlayerIndex);
    }
    target_.ShowMonitor(slot);
    target_.SetMonitorType(slot, monitor.MonitorType);
    target_.SetMonitorSrcRect(slot, monitor.SrcLeft, monitor.SrcTop, monitor.SrcWidth,
                              monitor.SrcHeight);
    target_.SetMonitorLastWidthHeight(slot, -2, -2);
    target_.SetMonitorTextAppendMode(slot, monitor.TextAppendMode);
    const std::int16_t receiver = target_.MonitorReceiver(slot);
    if (target_.IsReceiverInUse(receiver))
        target_.SetReceiverTextAppendMode(receiver, monitor.TextAppendMode);
    target_.SetMonitorPlayerIndex(slot, monitor.PlayerIndex);
}

}  // namespace ostrel
