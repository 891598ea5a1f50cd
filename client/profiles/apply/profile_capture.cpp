/*
 * Reads the open players and monitors into a profile record, the counterpart of applying one.
 * CaptureProfile works on a copy of the target: it stores the main window, checks the counts,
 * captures the players, then the monitors, and replaces the target at the end. Registry slots are
 * turned into ordinals, counted from 1, so that the record does not depend on which slots happen
 * to be in use. Anything that would not fit a single byte ends the capture with a refusal.
 */
#include "client/profiles/apply/profile_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "client/foundation/core/math_helpers.h"
#include "client/profiles/apply/profile_apply_target.h"

namespace ostrel {

namespace {

// The record keeps counts and player positions in single bytes.
constexpr int kMaxByteField = 255;

// The meaning of item depends on the refusal: for too many monitors or players it is the number
// open, for the other refusals the ordinal of the player or monitor concerned. The text in why is
// the start of a sentence that is completed here.
ProfileCaptureResult refuse(ProfileCaptureRefusal refusal, int item, const std::string& why) {
    ProfileCaptureResult result;
    result.refusal = refusal;
    result.item = item;
    result.reason = why + "; a profile holds at most 255. The profile was not saved.";
    return result;
}

// The caller must have limited trackCount to 0 to 255, because it is narrowed to a byte without a
// check.
ProfilePlayerRecord capturePlayer(const ProfileCaptureSource& source, std::int16_t slot,
                                  std::int16_t trackCount, bool singleWindow, double mainLeft,
                                  double mainTop, const StripRoom& strip) {
    ProfilePlayerRecord player;
    player.TrackCount = static_cast<std::uint8_t>(trackCount);
    double left = source.PlayerLeft(slot);
    double top = source.PlayerTop(slot);
    if (singleWindow) {
        // The inverse of the apply's placement: the window reports its place
        // in the main window's client area.
        left += kPlayerPlaceOffsetLeft + kPlayerPlaceMainLeftFactor * mainLeft;
        // With the main window's Top at 50, a player at 1000 is stored as 1000 + 1170 + 100 =
        // 2270, and the apply subtracts the same 1270 again.
        top += kPlayerPlaceOffsetTop + kPlayerPlaceMainTopFactor * mainTop;
    }
    // In single-window mode the strip is all zeros and Stored returns the value as it is. In
    // window mode, with an edge of 705 and 300 twips beyond it, a player at 1200 is stored as 900,
    // while one at 900 lies left of 1005 and stays 900.
    player.Left = strip.Stored(RoundWhole(left));
    player.Top = RoundWhole(top);
    player.Name = source.GetMyName(slot);
    // One entry more than there are tracks, because entry 0 is unused and the apply reads tracks
    // from 1.
    player.Tracks.assign(static_cast<std::size_t>(trackCount) + 1, ProfileTrackRecord{});
    for (std::int16_t t = 1; t <= trackCount; ++t) {
        ProfileTrackRecord& track = player.Tracks[static_cast<std::size_t>(t)];
        track.SourceID = source.GetTrackSrcID(slot, t);
        track.TrackType = source.GetTrackType(slot, t);
        track.FilePath = source.GetTrackFilePath(slot, t);
    }
    player.TSLock = source.GetTSLock(slot);
    player.LiveMode = source.GetLiveMode(slot);
    player.ExtendedView = source.IsExtendedView(slot);
    player.ServerAddress.clear();
    // Port 0 makes the apply use the server of the session it runs in, so a captured profile is
    // not tied to the present server.
    player.ServerPort = 0;
    return player;
}

}  // namespace

ProfileCaptureResult CaptureProfile(const ProfileCaptureSource& source, ProfileRecord& target) {
    // Built aside and handed over whole, so a refusal leaves the target as
    // it was.
    ProfileRecord captured = target;
    const bool singleWindow = source.SingleWindowMode();
    captured.SingleWindow = singleWindow;
    captured.GeneralMonitor = source.MonitorOrdinal(source.GeneralMonitorIndex());
    captured.WindowWidth = RoundWhole(source.WindowWidth());
    captured.WindowHeight = RoundWhole(source.WindowHeight());
    captured.WindowLeft = RoundWhole(source.WindowLeft());
    captured.WindowTop = RoundWhole(source.WindowTop());
    // Windows of their own right of the main window are stored as the
    // profile lays them out (StripRoom).
    StripRoom strip;
    if (!singleWindow) {
        // Uses the rounded values just stored, so the edge matches the one that the apply works
        // out from the same record.
        strip.edge = captured.WindowLeft + captured.WindowWidth;
        strip.beyond = source.WindowWidthBeyondSet();
    }

    // A negative count is treated as none, which keeps the list sizes below from wrapping round to
    // huge values.
    const int monitorCount = std::max<int>(source.CountMonitors(), 0);
    const int playerCount = std::max<int>(source.CountPlayers(), 0);
    // Both counts are checked before the lists are sized; 255 still passes and 256 is refused.
    if (monitorCount > kMaxByteField) {
        return refuse(ProfileCaptureRefusal::TooManyMonitors, monitorCount,
                      std::to_string(monitorCount) + " monitors are open");
    }
    if (playerCount > kMaxByteField) {
        return refuse(ProfileCaptureRefusal::TooManyPlayers, playerCount,
                      std::to_string(playerCount) + " players are open");
    }
    captured.Monitors.assign(static_cast<std::size_t>(monitorCount) + 1, ProfileMonitorRecord{});
    captured.Players.assign(static_cast<std::size_t>(playerCount) + 1, ProfilePlayerRecord{});

    for (int i = 1; i <= playerCount; ++i) {
        // The loop runs over ordinals, while the queries about a player take its registry slot, so
        // each ordinal is translated first.
        const std::int16_t slot = source.PlayerIndexAtOrdinal(static_cast<std::int16_t>(i));
        const std::int16_t trackCount = std::max<std::int16_t>(source.GetTrackCount(slot), 0);
        if (trackCount > kMaxByteField) {
            return refuse(
                ProfileCaptureRefusal::TooManyTracks, i,
                "Player " + std::to_string(i) + " has " + std::to_string(trackCount) + " tracks");
        }
        captured.Players[static_cast<std::size_t>(i)] = capturePlayer(
            source, slot, trackCount, singleWindow, captured.WindowLeft, captured.WindowTop, strip);
    }

    for (int i = 1; i <= monitorCount; ++i) {
        const std::int16_t slot = source.MonitorIndexAtOrdinal(static_cast<std::int16_t>(i));
        ProfileMonitorRecord& monitor = captured.Monitors[static_cast<std::size_t>(i)];
        const ProfileCaptureMonitor shown =
            singleWindow ? source.Tile(slot) : source.MonitorWindow(slot);
        const std::int16_t r = shown.ReceiverIndex;
        // A receiver below 1 is not looked up and counts as having no player.
        const std::int16_t p = r >= 1 ? source.FindPlayerOfReceiver(r) : std::int16_t{-1};
        if (p > 0) {
            const std::int16_t ordinal = source.PlayerOrdinal(p);
            if (ordinal > kMaxByteField) {
                return refuse(ProfileCaptureRefusal::PlayerPositionTooHigh, i,
                              "Monitor " + std::to_string(i) + " shows a track of player " +
                                  std::to_string(ordinal));
            }
            monitor.Player = ordinal > 0 ? static_cast<std::uint8_t>(ordinal) : 0;
            // Source has two meanings, told apart by Player: here it is the track's position
            // within the player, in the other branch the source id of the receiver, or 0 without
            // one. The apply makes the same distinction.
            monitor.Source = source.GetTrackIndexFromReceiverIndex(p, r);
        } else {
            monitor.Player = 0;
            monitor.Source = r > 0 ? source.ReceiverSrcID(r) : 0;
        }
        monitor.MonitorType = shown.MonitorType;
        monitor.Left = strip.Stored(RoundWhole(shown.Left));
        monitor.Top = RoundWhole(shown.Top);
        monitor.Width = RoundWhole(shown.Width);
        monitor.Height = RoundWhole(shown.Height);
        monitor.Name = shown.name;
        monitor.SrcLeft = shown.SrcLeft;
        monitor.SrcTop = shown.SrcTop;
        monitor.SrcHeight = shown.SrcHeight;
        monitor.SrcWidth = shown.SrcWidth;
        monitor.TextAppendMode = shown.TextAppendMode;
        // Stored as an ordinal like Player, but taken from the player index that the monitor
        // itself carries, not from the owner of its receiver.
        monitor.PlayerIndex = source.PlayerOrdinal(shown.PlayerIndex);
        monitor.ServerAddress.clear();
        monitor.ServerPort = 0;
    }

    // The one place where the target changes; each refusal above returns before it.
    target = std::move(captured);
    return {};
}

}  // namespace ostrel
