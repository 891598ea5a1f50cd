/*
 * Runs ProfileApplier against a recording target and checks the calls it makes, written as lines
 * of text in the order they came. A test fills records in the profile list, sets what the target
 * should answer, calls LoadProfileX and compares the log or the applier's own state. The cases
 * cover the main window's rectangle, the order of a whole apply, missing playback rights, numbers
 * and selection, requests that arrive while busy, and carrying over a player's time. Requests made
 * while busy are parked in PendingProfile and picked up by WallRefreshEnded, so those tests depend
 * on the order of these calls.
 */
#include "client/profiles/apply/profile_applier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/profiles/tests/support/recording_apply_target.h"

namespace ostrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingApplyTarget;

// Player is left at its default, which makes the applier look up a live receiver for Source. Tests
// that set Player afterwards turn the same Source into a track position of that player. The odd
// looking SrcWidth of -1 is expected to reach the target unchanged.
ProfileMonitorRecord liveMonitor(std::int32_t source, const char* name) {
    ProfileMonitorRecord m;
    m.Left = 10;
    m.Top = 20;
    m.Width = 320;
    m.Height = 240;
    m.Source = source;
    m.Name = name;
    m.MonitorType = 2;
    m.SrcWidth = -1;
    m.TextAppendMode = 1;
    m.PlayerIndex = -1;
    return m;
}

ProfilePlayerRecord playerAt(std::int32_t left, std::int32_t top) {
    ProfilePlayerRecord p;
    p.Left = left;
    p.Top = top;
    p.Name = "P";
    return p;
}

// Each test gets a fresh set of these members, so the current profile starts at 0, as the expected
// "selection 0->3" shows. The applier is declared last because it is built from the two members
// before it.
class ProfileApplierTest : public ::testing::Test {
protected:
    ProfileRecord& profile(int n) { return profiles.Profiles[static_cast<std::size_t>(n)]; }

    OstrelProfiles profiles;
    RecordingApplyTarget target;
    ProfileApplier applier{profiles, target};
};

// --- the main window's rectangle ---

TEST_F(ProfileApplierTest, NoStoredRectangleGivesFullScreenOrTheLeftStrip) {
    // With neither width nor height stored, the window takes the whole screen, 19200 by 14400 on
    // this target. The size is set before the position here, the reverse of a stored rectangle.
    profile(1).SingleWindow = true;
    profile(1).WindowLeft = 500;  // ignored without width and height
    profile(1).WindowTop = 500;
    applier.LoadProfileX(1);
    EXPECT_THAT(target.callsStartingWith("main."),
                ElementsAre("main.Width=19200", "main.Height=14400", "main.Top=0", "main.Left=0"));

    target.calls.clear();
    profile(2).SingleWindow = false;
    // One missing dimension is enough to discard the rectangle: the stored height of 900 is not
    // used either. In window mode the main window becomes a strip 705 twips wide at the left edge,
    // over the full height, and its width is set last.
    profile(2).WindowWidth = 0;
    profile(2).WindowHeight = 900;
    applier.LoadProfileX(2);
    EXPECT_THAT(target.callsStartingWith("main."),
                ElementsAre("main.Height=14400", "main.Top=0", "main.Left=0", "main.Width=705"));
}

TEST_F(ProfileApplierTest, StoredRectangleIsSetPropertyByProperty) {
    // A negative position is a valid one and must arrive unchanged. Position goes before size in
    // this branch.
    profile(1).WindowLeft = -15;
    profile(1).WindowTop = 30;
    profile(1).WindowWidth = 9000;
    profile(1).WindowHeight = 7000;
    applier.LoadProfileX(1);
    EXPECT_THAT(target.callsStartingWith("main."),
                ElementsAre("main.Left=-15", "main.Top=30", "main.Width=9000", "main.Height=7000"));
}

// --- the whole apply, in order ---

TEST_F(ProfileApplierTest, SingleWindowProfileIsBuiltInTheFixedOrder) {
    // The whole log is compared, so an added, missing or moved call fails the test. The player has
    // to be complete before the monitors, because the second tile asks it for the receiver of one
    // of its tracks.
    ProfileRecord& p = profile(3);
    p.SingleWindow = true;
    p.GeneralMonitor = 2;
    ProfilePlayerRecord player = playerAt(1000, 2000);
    player.Name = "Cash desks";
    player.LiveMode = false;
    player.ExtendedView = true;
    player.TSLock = 2;
    // One track of each kind: the first must be set by source id, the second by file path.
    // TrackCount is a separate field and is set by hand to match the list.
    player.Tracks.push_back({kProfileSourceTrack, 7, ""});
    player.Tracks.push_back({kProfileFileTrack, 0, "a.qmv"});
    player.TrackCount = 2;
    p.Players.push_back(player);
    p.Monitors.push_back(liveMonitor(4, "Door"));
    ProfileMonitorRecord track = liveMonitor(2, "Replay");
    // With Player set, the Source of 2 means the second track of player 1, so the tile is bound to
    // receiver 102 from that player and no live source is searched for.
    track.Player = 1;
    track.PlayerIndex = 1;
    track.SrcLeft = 5;
    track.SrcWidth = 100;
    track.TextAppendMode = 2;
    p.Monitors.push_back(track);
    // Source 4 resolves to receiver 9, which the first tile is bound to. Listing 9 as in use is
    // what makes the applier pass the text mode on to the receiver as well as to the tile.
    target.liveReceivers[4] = 9;
    target.receiversInUse = {9};

    applier.LoadProfileX(3);

    EXPECT_THAT(
        target.calls,
        ElementsAre("generalByDoubleClick=0", "hideTools", "closePlayers", "closeMonitors",
                    "singleWindow=1", "general=2", "main.Width=19200", "main.Height=14400",
                    "main.Top=0", "main.Left=0", "pump", "clearTiles",
                    // the player
                    "createPlayer 1", "player 1 rect 820,830,4890,3375",
                    "player 1 init Cash desks 127.0.0.1:8765 playback", "pump",
                    "player 1 track 1 source 7", "player 1 track 2 file a.qmv", "player 1 reload 0",
                    "player 1 tslock 2", "player 1 extended 1",
                    // a live tile
                    "createMonitor 1", "tile 1 layout Door 10,20,320,240 type 2", "find 4 :-1",
                    "tile 1 bind 9 player -1", "tile 1 playerIndex -1", "tile 1 src 0,0,-1,0",
                    "tile 1 textMode 1", "receiver 9.TextAppendMode=1",
                    // a tile of the player's second track
                    "createMonitor 2", "tile 2 layout Replay 10,20,320,240 type 2",
                    "player 1 receiver of 2", "tile 2 bind 102 player 1", "tile 2 src 5,0,100,0",
                    "tile 2 textMode 2",
                    // done
                    "focusMain", "clearCorpView", "selection 0->3 nopaste"));
    // The flag has to be down again after the apply, or later requests would stay parked.
    EXPECT_FALSE(applier.ProfileApplying);
    EXPECT_EQ(applier.CurrentProfile, 3);
}

TEST_F(ProfileApplierTest, WindowModeProfileOpensMonitorWindows) {
    ProfileRecord& p = profile(4);
    p.SingleWindow = false;
    p.Players.push_back(playerAt(1000, 2000));
    // Index 1 is the player just added: the list is addressed from 1, like the player slots.
    p.Players[1].LiveMode = true;
    ProfileMonitorRecord window = liveMonitor(4, "Door");
    window.Left = 1440;
    window.Top = 720;
    window.Width = 4800;
    window.Height = 3600;
    window.PlayerIndex = 1;
    p.Monitors.push_back(window);
    ProfileMonitorRecord replay = liveMonitor(1, "Replay");
    replay.Player = 1;
    replay.PlayerIndex = 1;
    p.Monitors.push_back(replay);
    target.liveReceivers[4] = 9;

    applier.LoadProfileX(4);

    // In window mode the player keeps its stored position.
    EXPECT_THAT(target.callsStartingWith("player 1 rect"),
                ElementsAre("player 1 rect 1000,2000,4890,3375"));
    // The live monitor gets its player index twice, once right after the receiver and again at the
    // end. The replay monitor below gets it only at the end.
    EXPECT_THAT(target.callsStartingWith("monitor 1"),
                ElementsAre("monitor 1 rect 1440,720,4800,3600", "monitor 1 init Door",
                            "monitor 1 receiver 9", "monitor 1 playerIndex 1", "monitor 1 show",
                            "monitor 1 type 2", "monitor 1 src 0,0,-1,0", "monitor 1 last -2,-2",
                            "monitor 1 textMode 1", "monitor 1 playerIndex 1"));
    EXPECT_THAT(target.callsStartingWith("monitor 2"),
                ElementsAre("monitor 2 rect 10,20,320,240", "monitor 2 init Replay",
                            "monitor 2 receiver 101", "monitor 2 show", "monitor 2 type 2",
                            "monitor 2 src 0,0,-1,0", "monitor 2 last -2,-2",
                            "monitor 2 textMode 1", "monitor 2 playerIndex 1"));
    // No tile may be touched in window mode. The counts go by the start of a call, since "monitor
    // 1 receiver 9" is in the log and must not count as a "receiver " call.
    EXPECT_EQ(target.count("tile "), 0);
    // Receiver 9 is not in use: its text mode is left alone.
    EXPECT_EQ(target.count("receiver "), 0);
}

// The main window's stored position and the player rectangle it should lead to, for a player
// stored at 1000,2000.
struct PlayerPlacementCase {
    std::int32_t mainLeft;
    std::int32_t mainTop;
    const char* expected;
};

TEST_F(ProfileApplierTest, PlayerPositionInSingleWindowModeAllowsForTheMainWindow) {
    // With the main window at 0,0 the player moves by 180 and 1170 twips, from 1000,2000 to
    // 820,830. A main window at 100,50 takes a further 300 off the left and 100 off the top, so
    // the shift is not one for one.
    const PlayerPlacementCase cases[] = {
        {0, 0, "player 1 rect 820,830,4890,3375"},
        {100, 50, "player 1 rect 520,730,4890,3375"},
    };
    for (const PlayerPlacementCase& c : cases) {
        target.calls.clear();
        ProfileRecord& p = profile(5);
        // Both cases use record 5, so it is reset before another player is added.
        ClearProfile(p);
        p.WindowLeft = c.mainLeft;
        p.WindowTop = c.mainTop;
        // Width and height must not be zero, or the stored position would be ignored and both
        // cases would run with the window at 0,0.
        p.WindowWidth = 12000;
        p.WindowHeight = 9000;
        p.Players.push_back(playerAt(1000, 2000));
        applier.LoadProfileX(5);
        EXPECT_THAT(target.callsStartingWith("player 1 rect"), ElementsAre(c.expected));
    }
}

TEST_F(ProfileApplierTest, CorporatePlayerUsesItsOwnServer) {
    // The number -1 applies TempProfile in place of a numbered record.
    ProfileRecord& temp = profiles.TempProfile;
    temp.Players.push_back(playerAt(0, 0));
    temp.Players[1].ServerAddress = "10.1.2.3";
    temp.Players[1].ServerPort = 9000;
    temp.Players.push_back(playerAt(0, 0));
    temp.Players[2].ServerAddress = "ignored";
    // A port of 0 means no server of its own: the address beside it is dropped too, and the player
    // falls back to the common server.
    temp.Players[2].ServerPort = 0;
    applier.LoadProfileX(-1);
    EXPECT_THAT(target.callsStartingWith("player 1 init"),
                ElementsAre("player 1 init P 10.1.2.3:9000 playback"));
    EXPECT_THAT(target.callsStartingWith("player 2 init"),
                ElementsAre("player 2 init P 127.0.0.1:8765 playback"));
}

// --- without the playback right ---

TEST_F(ProfileApplierTest, WithoutPlaybackRightPlayerMonitorsBindAsLiveSources) {
    ProfileRecord& p = profile(2);
    p.Players.push_back(playerAt(0, 0));
    p.Players.push_back(playerAt(0, 0));
    // The monitor belongs to player 2, which is not created without the right. Its Source of 1
    // then goes through the search for a live receiver, finds none and is bound as -1 with no
    // player.
    ProfileMonitorRecord m = liveMonitor(1, "Second player's first track");
    m.Player = 2;
    m.PlayerIndex = 2;
    p.Monitors.push_back(m);
    target.mayPlayBack = false;

    applier.LoadProfileX(2);  // no receiver of source 1: bound to -1

    EXPECT_EQ(target.count("createPlayer"), 0);
    EXPECT_THAT(target.callsStartingWith("find"), ElementsAre("find 1 :-1"));
    EXPECT_THAT(target.callsStartingWith("tile 1 bind"), ElementsAre("tile 1 bind -1 player -1"));
    // The record's PlayerIndex of 2 must not reach the tile, as that slot holds no player. The
    // apply still runs to its end and updates the selection.
    EXPECT_EQ(target.count("tile 1 playerIndex"), 0);
    EXPECT_EQ(target.calls.back(), "selection 0->2 nopaste");
}

// --- numbers, selection and the temporary profile ---

TEST_F(ProfileApplierTest, NumbersOutsideTheListAreIgnored) {
    // The accepted numbers run from -1 to 16, so -2 and 17 test both edges. A refused number is
    // neither applied nor parked.
    for (std::int16_t n : {-3, -2, 17, 300}) applier.LoadProfileX(n);
    EXPECT_THAT(target.calls, IsEmpty());
    EXPECT_EQ(applier.PendingProfile, ProfileApplier::kNoPendingProfile);
}

TEST_F(ProfileApplierTest, TemporaryProfileLeavesTheSelectionAlone) {
    // Gives the selection a value other than the initial 0, so that an unwanted change by the
    // temporary profile would show.
    applier.LoadProfileX(4);
    target.calls.clear();
    profiles.TempProfile.Monitors.push_back(liveMonitor(3, "Corp"));
    applier.LoadProfileX(-1);
    EXPECT_EQ(applier.CurrentProfile, 4);
    EXPECT_EQ(target.count("selection"), 0);
    EXPECT_EQ(target.count("clearCorpView"), 0);
    // Shows that the temporary profile really was applied, so the missing selection calls above do
    // not come from a load that did nothing.
    EXPECT_THAT(target.callsStartingWith("tile 1 layout"),
                ElementsAre("tile 1 layout Corp 10,20,320,240 type 2"));
}

TEST_F(ProfileApplierTest, PasteIsEnabledOnlyAwayFromTheCopiedProfile) {
    // Pasting a profile onto itself is ruled out: with 2 copied, paste is off while 2 is current
    // and on once 3 is.
    applier.CopiedProfile = 2;
    applier.LoadProfileX(2);
    EXPECT_FALSE(applier.PasteEnabled());
    EXPECT_EQ(target.calls.back(), "selection 0->2 nopaste");
    applier.LoadProfileX(3);
    EXPECT_TRUE(applier.PasteEnabled());
    EXPECT_EQ(target.calls.back(), "selection 2->3 paste");
}

// --- requests while busy ---

TEST_F(ProfileApplierTest, RequestDuringWallRefreshWaitsAndTheLatestWins) {
    // Only one request is held: 5 replaces 3, and nothing reaches the target until the refresh
    // ends.
    target.wallBusy = true;
    applier.LoadProfileX(3);
    applier.LoadProfileX(5);
    EXPECT_THAT(target.calls, IsEmpty());
    EXPECT_EQ(applier.PendingProfile, 5);

    target.wallBusy = false;
    applier.WallRefreshEnded();
    EXPECT_EQ(applier.CurrentProfile, 5);
    EXPECT_EQ(applier.PendingProfile, ProfileApplier::kNoPendingProfile);
    // A single closing of the players proves that profile 3 was dropped and not applied on the way
    // to 5.
    EXPECT_EQ(target.count("closePlayers"), 1);

    // Nothing parked: the next tick's end applies nothing.
    target.calls.clear();
    applier.WallRefreshEnded();
    EXPECT_THAT(target.calls, IsEmpty());
}

TEST_F(ProfileApplierTest, TemporaryProfileCanBeParkedToo) {
    target.wallBusy = true;
    applier.LoadProfileX(-1);
    // Since -1 is a real request, the marker for "nothing parked" has to be a different number.
    EXPECT_EQ(applier.PendingProfile, -1);
    target.wallBusy = false;
    applier.WallRefreshEnded();
    EXPECT_EQ(target.count("closePlayers"), 1);
    EXPECT_EQ(target.count("selection"), 0);
}

TEST_F(ProfileApplierTest, RequestDuringAnApplyWaitsForTheNextRefresh) {
    bool applyingSeen = false;
    // The pump in the middle of an apply is where other requests can get in. The callback makes
    // one there, as a user's click would, and records the state of the flag at that moment.
    target.onPump = {[&] {
        applyingSeen = applier.ProfileApplying;
        applier.LoadProfileX(6);
        // A wall tick that ends inside the apply keeps the request parked.
        applier.WallRefreshEnded();
    }};
    applier.LoadProfileX(2);
    EXPECT_TRUE(applyingSeen);
    EXPECT_EQ(applier.CurrentProfile, 2);
    EXPECT_EQ(applier.PendingProfile, 6);
    // One closing so far means the nested request did not start a second apply inside the first.
    // The refresh that ends after the apply brings the count to two.
    EXPECT_EQ(target.count("closePlayers"), 1);

    applier.WallRefreshEnded();
    EXPECT_EQ(applier.CurrentProfile, 6);
    EXPECT_EQ(target.count("closePlayers"), 2);
}

TEST_F(ProfileApplierTest, ClearingTheProfileDuringItsApplyDoesNotPullTheRecordAway) {
    ProfileRecord& p = profile(1);
    // The callback clears the record at the pump, which comes before the monitors are created. All
    // nine must still be created, so the applier may not depend on the stored record after that
    // point.
    for (int i = 0; i < 9; ++i) p.Monitors.push_back(liveMonitor(i, "M"));
    target.onPump = {[&] { ClearProfile(profile(1)); }};
    applier.LoadProfileX(1);
    EXPECT_EQ(target.count("createMonitor"), 9);
}

// --- the time of a playing player ---

TEST_F(ProfileApplierTest, PlayerInSlotOneKeepsItsPlaybackTime) {
    const double day = 46000;
    // Seconds since midnight: 36000 + 900 + 30 = 36930, the figure expected in the call.
    const double seconds = 10 * 3600 + 15 * 60 + 30;
    target.openPlayers = {1};
    target.liveMode[1] = false;
    target.playerTime[1] = {day, seconds};
    profile(1).Players.push_back(playerAt(0, 0));
    applier.LoadProfileX(1);
    // The time is set as the very last call, after the new player is in place and the selection
    // has been updated.
    EXPECT_EQ(target.calls.back(), "player 1 time 46000 36930");
}

TEST_F(ProfileApplierTest, NoTimeIsCarriedFromALivePlayerOrToAnEmptySlot) {
    // The log is not cleared between the three parts, so each count also covers the loads before
    // it.
    profile(1).Players.push_back(playerAt(0, 0));
    target.openPlayers = {1};
    target.liveMode[1] = true;
    applier.LoadProfileX(1);
    EXPECT_EQ(target.count("player 1 time"), 0);

    // Playing back before, but the new profile opens no player.
    target.liveMode[1] = false;
    target.playerTime[1] = {46000, 100};
    applier.LoadProfileX(2);
    EXPECT_EQ(target.count("player 1 time"), 0);

    // No player before.
    target.openPlayers.clear();
    // Profile 1 opens a player in slot 1 again, but with none open beforehand there is no time to
    // take over.
    applier.LoadProfileX(1);
    EXPECT_EQ(target.count("player 1 time"), 0);
}

}  // namespace
}  // namespace ostrel
