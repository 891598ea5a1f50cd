/*
 * Checks CaptureProfile, which turns what a screen shows into a profile record, against a
 * SimulatedScreen that each test fills by hand or through ProfileApplier. A first table covers how
 * slots, receivers and positions on the screen become the numbers a record stores, and a second
 * covers layouts too large for it, where the record must come back untouched. The last tests close
 * the loop: a profile is applied, captured, saved, loaded and applied again, and must not drift.
 * Element 0 of a record's player, track and monitor lists is a placeholder, so positions count
 * from 1. Slots on the screen may have gaps, positions in a record may not.
 */
#include "client/profiles/apply/profile_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/tests/support/simulated_screen.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using testing::SimulatedScreen;

// A player with source tracks of these ids, its receivers r0, r0 + 1, ...
SimulatedScreen::Player playerWith(const char* name, std::vector<std::int16_t> sources,
                                   std::int16_t r0) {
    // The two lists run in parallel: the receiver at an index shows the track at the same index.
    // Sources {9, 8} with r0 = 20 give receiver 20 to the track of source 9 and 21 to that of
    // source 8. Receiver ranges of different players must not overlap in a test, or a tile's
    // receiver would no longer name one track.
    SimulatedScreen::Player p;
    p.name = name;
    for (std::int16_t id : sources) {
        p.tracks.push_back({kProfileSourceTrack, id, {}});
        p.receivers.push_back(r0++);
    }
    return p;
}

// The source rectangle uses four different numbers, as does the tile's own, so two swapped fields
// fail a check. playerIndex is a player's slot on the screen, which the capture turns into a
// position; the default -1 names no player and is stored as -1.
ProfileCaptureMonitor tileOn(std::int16_t receiver, std::int16_t playerIndex = -1) {
    ProfileCaptureMonitor t;
    t.Left = 50;
    t.Top = 60;
    t.Width = 322;
    t.Height = 242;
    t.ReceiverIndex = receiver;
    t.name = "Tile";
    t.MonitorType = 2;
    t.SrcLeft = 4;
    t.SrcTop = 5;
    t.SrcWidth = 6;
    t.SrcHeight = 7;
    t.TextAppendMode = 2;
    t.PlayerIndex = playerIndex;
    return t;
}

// The record as a reset leaves profile 3, to capture into.
ProfileRecord profileThree() {
    ProfileRecord p;
    p.Id = 3;
    p.Name = "Profile 3";
    // The window-mode case starts from this true and expects false afterwards, so the mode has to
    // come from the screen. Id and Name are the opposite: the capture leaves them as it finds
    // them.
    p.SingleWindow = true;
    return p;
}

// One row of a table: build sets up a fresh screen, the capture runs, then check looks at the
// record. The name goes into the failure trace. The refusal test compares whole records itself, so
// its rows carry an empty check.
struct CaptureCase {
    const char* name;
    std::function<void(SimulatedScreen&)> build;
    std::function<void(const ProfileRecord&)> check;
};

TEST(CaptureProfile, EdgeCasesOfTheScreen) {
    const CaptureCase cases[] = {
        {"nothing open: empty lists, the rectangle and the id and name kept",
         [](SimulatedScreen& s) {
             s.mainLeft = 150;
             s.mainTop = 300;
             s.mainWidth = 12000;
             s.mainHeight = 9000;
         },
         [](const ProfileRecord& p) {
             EXPECT_EQ(p.Id, 3);
             EXPECT_EQ(p.Name, "Profile 3");
             EXPECT_TRUE(p.SingleWindow);
             // One entry means an empty list, since element 0 stays in place even when nothing is
             // open.
             EXPECT_EQ(p.Players.size(), 1u);
             EXPECT_EQ(p.Monitors.size(), 1u);
             EXPECT_EQ(p.GeneralMonitor, -1);
             EXPECT_EQ((std::vector<std::int32_t>{p.WindowLeft, p.WindowTop, p.WindowWidth,
                                                  p.WindowHeight}),
                       (std::vector<std::int32_t>{150, 300, 12000, 9000}));
         }},
        {"tiles without a receiver (-1, 0) store player 0 and source 0",
         [](SimulatedScreen& s) {
             s.tiles[1] = tileOn(-1);
             s.tiles[2] = tileOn(0);
         },
         [](const ProfileRecord& p) {
             // The count is asserted before the loop because indexing past the end of the list
             // would be undefined; an ASSERT leaves the function it stands in, here the lambda.
             ASSERT_EQ(p.MonitorCount(), 2u);
             for (std::size_t i = 1; i <= 2; ++i) {
                 EXPECT_EQ(p.Monitors[i].Player, 0) << i;
                 EXPECT_EQ(p.Monitors[i].Source, 0) << i;
             }
         }},
        {"a live tile stores its receiver's source id and the tile's fields",
         [](SimulatedScreen& s) {
             // Receiver 7 belongs to no player and shows live source 42. The map is the only link
             // between the two numbers.
             s.liveSources[7] = 42;
             s.tiles[1] = tileOn(7);
         },
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.MonitorCount(), 1u);
             const ProfileMonitorRecord& m = p.Monitors[1];
             // Player 0 marks a live monitor, and Source is then a source id. With a player of 1
             // or more, Source is a track's position within that player instead, as the next case
             // shows.
             EXPECT_EQ(m.Player, 0);
             EXPECT_EQ(m.Source, 42);
             EXPECT_EQ((std::vector<std::int32_t>{m.Left, m.Top, m.Width, m.Height}),
                       (std::vector<std::int32_t>{50, 60, 322, 242}));
             EXPECT_EQ((std::vector<std::int32_t>{m.SrcLeft, m.SrcTop, m.SrcWidth, m.SrcHeight}),
                       (std::vector<std::int32_t>{4, 5, 6, 7}));
             EXPECT_EQ(m.Name, "Tile");
             EXPECT_EQ(m.MonitorType, 2);
             EXPECT_EQ(m.TextAppendMode, 2);
             EXPECT_EQ(m.PlayerIndex, -1);
             // The capture writes no server: an empty address and port 0.
             EXPECT_EQ(m.ServerAddress, "");
             EXPECT_EQ(m.ServerPort, 0);
         }},
        {"a tile on a player's second track stores the player's position and 2",
         [](SimulatedScreen& s) {
             s.players[1] = playerWith("A", {9, 8}, 20);
             // Receiver 21 is the second of the player's receivers, so Source must be 2, the
             // track's position, and not 8, the source id of that track.
             s.tiles[1] = tileOn(21);
         },
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.MonitorCount(), 1u);
             EXPECT_EQ(p.Monitors[1].Player, 1);
             EXPECT_EQ(p.Monitors[1].Source, 2);
         }},
        {"players in slots 2 and 5 become players 1 and 2",
         [](SimulatedScreen& s) {
             // Slots and positions differ on purpose here. The first tile shows receiver 31, the
             // second track of the player in slot 5, so it stores player 2 and source 2, and its
             // player index 5 becomes 2. The tile in slot 3 becomes monitor 2, with receiver 20
             // and player index 2 both leading to player 1.
             s.players[2] = playerWith("Two", {1}, 20);
             s.players[5] = playerWith("Five", {3, 4}, 30);
             s.tiles[1] = tileOn(31, 5);
             s.tiles[3] = tileOn(20, 2);
         },
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.PlayerCount(), 2u);
             EXPECT_EQ(p.Players[1].Name, "Two");
             EXPECT_EQ(p.Players[2].Name, "Five");
             ASSERT_EQ(p.Players[2].TrackCount, 2);
             EXPECT_EQ(p.Players[2].Tracks[2].SourceID, 4);
             ASSERT_EQ(p.MonitorCount(), 2u);
             EXPECT_EQ(p.Monitors[1].Player, 2);
             EXPECT_EQ(p.Monitors[1].Source, 2);
             EXPECT_EQ(p.Monitors[1].PlayerIndex, 2);
             EXPECT_EQ(p.Monitors[2].Player, 1);
             EXPECT_EQ(p.Monitors[2].PlayerIndex, 1);
         }},
        {"the general monitor's slot becomes its position; a closed one -1",
         [](SimulatedScreen& s) {
             // Only slots 2 and 4 hold tiles, so they become monitors 1 and 2, and the general
             // monitor's slot 4 is stored as 2.
             s.tiles[2] = tileOn(-1);
             s.tiles[4] = tileOn(-1);
             s.generalMonitor = 4;
         },
         [](const ProfileRecord& p) { EXPECT_EQ(p.GeneralMonitor, 2); }},
        {"a general monitor slot that holds no tile is stored as -1",
         [](SimulatedScreen& s) {
             s.tiles[1] = tileOn(-1);
             s.generalMonitor = 3;
         },
         [](const ProfileRecord& p) { EXPECT_EQ(p.GeneralMonitor, -1); }},
        {"window mode: twips of the windows, halves to even",
         [](SimulatedScreen& s) {
             s.singleWindow = false;
             // A value exactly halfway goes to the even neighbour: 0.5 gives 0, 1.5 gives 2 and
             // 14400.5 gives 14400. Rounding halves up would give 1 and 14401, truncating would
             // give 1 for the top. The window's 4800.4 and 3600.6 are not halfway and go to the
             // nearest, 4800 and 3601.
             s.mainLeft = 0.5;
             s.mainTop = 1.5;
             s.mainWidth = 705;
             s.mainHeight = 14400.5;
             s.players[1] = playerWith("W", {5}, 20);
             s.players[1].left = 2000.5;
             s.players[1].top = 3001.5;
             SimulatedScreen::Window w;
             w.left = 1500.5;
             w.top = 2502.5;
             w.width = 4800.4;
             w.height = 3600.6;
             w.name = "Window";
             w.receiver = 20;
             w.type = 1;
             w.srcLeft = 1;
             w.srcTop = 2;
             w.srcWidth = 3;
             w.srcHeight = 4;
             w.textMode = 1;
             w.playerIndex = 1;
             // Window mode reads its monitors from windows rather than tiles. Slot 3 is the only
             // one in use, so it becomes monitor 1.
             s.windows[3] = w;
         },
         [](const ProfileRecord& p) {
             EXPECT_FALSE(p.SingleWindow);
             EXPECT_EQ((std::vector<std::int32_t>{p.WindowLeft, p.WindowTop, p.WindowWidth,
                                                  p.WindowHeight}),
                       (std::vector<std::int32_t>{0, 2, 705, 14400}));
             ASSERT_EQ(p.PlayerCount(), 1u);
             // No offset in window mode: the place on the screen.
             EXPECT_EQ(p.Players[1].Left, 2000);
             EXPECT_EQ(p.Players[1].Top, 3002);
             ASSERT_EQ(p.MonitorCount(), 1u);
             const ProfileMonitorRecord& m = p.Monitors[1];
             EXPECT_EQ((std::vector<std::int32_t>{m.Left, m.Top, m.Width, m.Height}),
                       (std::vector<std::int32_t>{1500, 2502, 4800, 3601}));
             EXPECT_EQ((std::vector<std::int32_t>{m.SrcLeft, m.SrcTop, m.SrcWidth, m.SrcHeight}),
                       (std::vector<std::int32_t>{1, 2, 3, 4}));
             EXPECT_EQ(m.Name, "Window");
             EXPECT_EQ(m.Player, 1);
             // The track's position again, not its source id 5.
             EXPECT_EQ(m.Source, 1);
             EXPECT_EQ(m.MonitorType, 1);
             EXPECT_EQ(m.TextAppendMode, 1);
             EXPECT_EQ(m.PlayerIndex, 1);
         }},
        {"single-window mode: a player's place gains the main window's offset",
         [](SimulatedScreen& s) {
             s.mainLeft = 100;
             s.mainTop = 50;
             s.players[1] = playerWith("P", {}, 20);
             // The stored left is 520 + 180 + 3 * 100 = 1000, and the stored top is 730 + 1170 + 2
             // * 50 = 2000. This undoes what applying a profile does in single-window mode, so the
             // two formulas have to change together. The player has no tracks and is captured all
             // the same.
             s.players[1].left = 520;
             s.players[1].top = 730;
         },
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.PlayerCount(), 1u);
             EXPECT_EQ(p.Players[1].Left, 1000);
             EXPECT_EQ(p.Players[1].Top, 2000);
         }},
        {"every player field and track kind",
         [](SimulatedScreen& s) {
             SimulatedScreen::Player p = playerWith("Full", {11}, 20);
             // A file track carries its path and source id 0. It needs a receiver of its own to
             // keep the player's two lists the same length.
             p.tracks.push_back({kProfileFileTrack, 0, "SRC\\Cam\\0010101.AVI"});
             p.receivers.push_back(21);
             p.live = true;
             p.extended = true;
             p.tsLock = 2;
             s.players[1] = p;
         },
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.PlayerCount(), 1u);
             const ProfilePlayerRecord& r = p.Players[1];
             ASSERT_EQ(r.TrackCount, 2);
             // Two tracks and the placeholder at element 0.
             ASSERT_EQ(r.Tracks.size(), 3u);
             EXPECT_EQ(r.Tracks[1], (ProfileTrackRecord{kProfileSourceTrack, 11, ""}));
             EXPECT_EQ(r.Tracks[2],
                       (ProfileTrackRecord{kProfileFileTrack, 0, "SRC\\Cam\\0010101.AVI"}));
             EXPECT_TRUE(r.LiveMode);
             EXPECT_TRUE(r.ExtendedView);
             EXPECT_EQ(r.TSLock, 2);
             EXPECT_EQ(r.ServerAddress, "");
             EXPECT_EQ(r.ServerPort, 0);
         }},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedScreen screen;
        c.build(screen);
        ProfileRecord record = profileThree();
        // Whatever the profile held before goes.
        record.Monitors.resize(4);
        // With three stale monitors and two stale players in the record, a capture that appended
        // to the lists or kept their length would fail the size and count checks.
        record.Players.resize(3);
        const ProfileCaptureResult result = CaptureProfile(screen, record);
        ASSERT_TRUE(result.ok()) << result.reason;
        EXPECT_TRUE(result.reason.empty());
        // A failed ASSERT inside check returns from that lambda only, so the remaining cases still
        // run. A refused capture above ends the whole test.
        c.check(record);
    }
}

TEST(CaptureProfile, WhatTheBytesCannotHoldIsRefusedAndTheRecordStays) {
    const CaptureCase cases[] = {
        {"a player with 256 tracks",
         [](SimulatedScreen& s) {
             s.players[1] = playerWith("Small", {1}, 20);
             // The parentheses matter: this is a vector of 256 tracks, all of source 1, where
             // braces would make a vector of two. The small player comes first so that the refusal
             // must name player 2, the one that is too big.
             s.players[2] = playerWith("Big", std::vector<std::int16_t>(256, 1), 100);
         },
         [](const ProfileRecord&) {}},
        {"256 players, a monitor on a track of the last",
         [](SimulatedScreen& s) {
             // Slot n gets receiver 1000 + n, so the tile on 1256 belongs to player 256. Both the
             // number of players and that monitor's player are then too high, and the expected
             // refusal is the one for the number of players.
             for (std::int16_t slot = 1; slot <= 256; ++slot)
                 s.players[slot] = playerWith("P", {1}, static_cast<std::int16_t>(1000 + slot));
             s.tiles[1] = tileOn(1256);
         },
         [](const ProfileRecord&) {}},
        {"256 monitors",
         [](SimulatedScreen& s) {
             for (std::int16_t slot = 1; slot <= 256; ++slot) s.tiles[slot] = tileOn(-1);
         },
         [](const ProfileRecord&) {}},
    };
    // Matched to the cases by index, like the items below; a new case needs an entry in all three
    // arrays.
    const ProfileCaptureRefusal expected[] = {ProfileCaptureRefusal::TooManyTracks,
                                              ProfileCaptureRefusal::TooManyPlayers,
                                              ProfileCaptureRefusal::TooManyMonitors};
    // What the refusal points at: for tracks it is the position of the player that has too many,
    // not the number of tracks.
    const int items[] = {2, 256, 256};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CaptureCase& c = cases[i];
        SCOPED_TRACE(c.name);
        SimulatedScreen screen;
        c.build(screen);
        ProfileRecord record = profileThree();
        // A width and an extra player that this screen would not produce, so a capture that wrote
        // part of its result before refusing would show up in the comparison with the copy.
        record.WindowWidth = 777;
        record.Players.push_back({});
        const ProfileRecord before = record;
        const ProfileCaptureResult result = CaptureProfile(screen, record);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.refusal, expected[i]);
        EXPECT_EQ(result.item, items[i]);
        EXPECT_NE(result.reason.find("at most 255"), std::string::npos) << result.reason;
        EXPECT_EQ(record, before);
    }

    // 255 of each fit.
    SimulatedScreen screen;
    // 255 is the highest count that still fits. The receivers run from 100 to 354, and the tiles
    // use none of them.
    screen.players[1] = playerWith("Edge", std::vector<std::int16_t>(255, 1), 100);
    for (std::int16_t slot = 1; slot <= 255; ++slot) screen.tiles[slot] = tileOn(-1);
    ProfileRecord record = profileThree();
    ASSERT_TRUE(CaptureProfile(screen, record).ok());
    EXPECT_EQ(record.Players[1].TrackCount, 255);
    EXPECT_EQ(record.MonitorCount(), 255u);
}

// Positions that run past the count (a registry that counts otherwise):
// the monitor's player byte is still checked.
class FarPlayerScreen : public SimulatedScreen {
public:
    // Only slot 9 is given position 256. The screen then holds a single player, which passes the
    // check on the number of players, and the capture gets as far as the check on the monitor's
    // player.
    std::int16_t PlayerOrdinal(std::int16_t slot) const override {
        return slot == 9 ? std::int16_t{256} : SimulatedScreen::PlayerOrdinal(slot);
    }
};

TEST(CaptureProfile, AMonitorOwnedByAPlayerPastPosition255IsRefused) {
    FarPlayerScreen screen;
    screen.players[9] = playerWith("Far", {1}, 40);
    // A tile without a receiver comes first and is acceptable, so the refusal has to report the
    // position of the second one.
    screen.tiles[1] = tileOn(-1);
    screen.tiles[2] = tileOn(40);
    ProfileRecord record = profileThree();
    const ProfileRecord before = record;
    const ProfileCaptureResult result = CaptureProfile(screen, record);
    EXPECT_EQ(result.refusal, ProfileCaptureRefusal::PlayerPositionTooHigh);
    EXPECT_EQ(result.item, 2);
    EXPECT_EQ(result.reason,
              "Monitor 2 shows a track of player 256; a profile holds at most 255. The profile "
              "was not saved.");
    EXPECT_EQ(record, before);
}

// --- round trip: apply, capture, save, load, apply, capture ---

ProfileRecord wallProfile(bool singleWindow, std::int32_t mainLeft, std::int32_t mainTop) {
    ProfileRecord p;
    p.Id = 3;
    p.Name = "Wall";
    p.SingleWindow = singleWindow;
    p.GeneralMonitor = 2;
    p.WindowLeft = mainLeft;
    p.WindowTop = mainTop;
    p.WindowWidth = 15000;
    p.WindowHeight = 11000;
    ProfilePlayerRecord player;
    player.Name = "Player 1";
    player.Left = 1000;
    player.Top = 2000;
    player.TrackCount = 2;
    // Lands at element 1, since a new player record already holds the placeholder.
    player.Tracks.push_back({kProfileSourceTrack, 1, ""});
    player.Tracks.push_back({kProfileFileTrack, 0, "SRC\\Entrance\\001C1708.AVI"});
    player.TSLock = 1;
    player.ExtendedView = true;
    p.Players.push_back(player);
    ProfilePlayerRecord second;
    second.Name = "Live";
    second.Left = 3000;
    second.Top = 2500;
    second.LiveMode = true;
    second.TrackCount = 1;
    second.Tracks.push_back({kProfileSourceTrack, 3, ""});
    p.Players.push_back(second);

    ProfileMonitorRecord live;
    live.Left = singleWindow ? 47 : 6000;
    live.Top = singleWindow ? 0 : 300;
    live.Width = singleWindow ? 642 : 4800;
    live.Height = singleWindow ? 482 : 3600;
    // Player stays 0, so this is source id 2. The tests must map a receiver to that id in
    // liveSources for the monitor to find its source.
    live.Source = 2;
    live.Name = "Yard";
    live.MonitorType = 2;
    live.SrcLeft = 960;
    live.SrcTop = 540;
    live.SrcWidth = 480;
    live.SrcHeight = 270;
    live.TextAppendMode = 1;
    live.PlayerIndex = -1;
    ProfileMonitorRecord track = live;
    // Clear of the live monitor in both modes: 47 + 650 = 697 is past its right edge at 689, and
    // 6000 + 5000 = 11000 is past 10800.
    track.Left += singleWindow ? 650 : 5000;
    track.Name = "Track 2";
    track.Player = 1;
    // Position 2 among player 1's tracks, the file track. It is the same number as the live
    // monitor's source id but has another meaning, because Player is set.
    track.Source = 2;
    track.MonitorType = 0;
    track.SrcLeft = track.SrcTop = 0;
    track.SrcWidth = -1;
    track.SrcHeight = 0;
    track.TextAppendMode = 2;
    track.PlayerIndex = 1;
    ProfileMonitorRecord other = track;
    // Below the second monitor, whose left it shares: 500 is more than the height of 482, and 4000
    // more than 3600.
    other.Top += singleWindow ? 500 : 4000;
    other.Name = "Live of player 2";
    other.Player = 2;
    other.Source = 1;
    other.PlayerIndex = 2;
    // The list is assigned whole, so the placeholder at element 0 has to be given here.
    p.Monitors = {ProfileMonitorRecord{}, live, track, other};
    return p;
}

// A window-mode layout right of the strip, applied while the window system
// holds the strip wider than the profile sets it: the windows right of the
// strip move right by as much, one left of it stays, and a save stores the
// profile's own places.
TEST(CaptureProfile, WindowsRightOfAWiderStripKeepClearOfItAndAreStoredAsLaidOut) {
    constexpr std::int32_t kBeyond = 450;
    ProfileRecord layout = wallProfile(false, 0, 0);
    layout.WindowWidth = kMainWindowStripWidth;
    layout.Players[1].Left = kMainWindowStripWidth + 150;  // right of the strip
    layout.Players[2].Left = 100;                          // over it, as stored
    // A window whose left equals the strip's right edge counts as right of it and must move.
    layout.Monitors[1].Left = kMainWindowStripWidth;       // edge to edge
    layout.Monitors[2].Left = kMainWindowStripWidth + 4800;
    layout.Monitors[3].Left = 300;
    // The run with 0 shows that nothing moves when the strip stands as wide as it was set.
    for (const std::int32_t beyond : {0, kBeyond}) {
        SCOPED_TRACE(beyond);
        SimulatedScreen screen;
        screen.liveSources[7] = 2;
        screen.widthBeyond = beyond;
        OstrelProfiles profiles;
        ProfileApplier applier(profiles, screen);
        profiles.Profiles[3] = layout;
        applier.LoadProfileX(3);
        ASSERT_EQ(screen.windows.size(), 3u);
        std::vector<std::int32_t> lefts;
        // The comparison relies on the windows coming in the order of the profile's monitors.
        for (const auto& [slot, window] : screen.windows) lefts.push_back(RoundWhole(window.left));
        EXPECT_EQ(lefts, (std::vector<std::int32_t>{kMainWindowStripWidth + beyond,
                                                    kMainWindowStripWidth + 4800 + beyond, 300}));
        ASSERT_NE(screen.player(1), nullptr);
        ASSERT_NE(screen.player(2), nullptr);
        EXPECT_EQ(screen.player(1)->left, kMainWindowStripWidth + 150 + beyond);
        EXPECT_EQ(screen.player(2)->left, 100);

        ProfileRecord captured = profiles.Profiles[3];
        // The capture has to take the extra width off again for the windows and the player that
        // moved, and leave those at 300 and 100 alone. Stored as they stand, the moved ones would
        // creep right by another 450 with each load and save.
        ASSERT_TRUE(CaptureProfile(screen, captured).ok());
        for (std::size_t p = 1; p < captured.Players.size(); ++p)
            EXPECT_EQ(captured.Players[p].Left, layout.Players[p].Left) << "player " << p;
        for (std::size_t m = 1; m < captured.Monitors.size(); ++m)
            EXPECT_EQ(captured.Monitors[m].Left, layout.Monitors[m].Left) << "monitor " << m;
    }
}

TEST(CaptureProfile, ApplySaveLoadApplyGivesTheSameRecordInBothModes) {
    struct Case {
        bool singleWindow;
        std::int32_t mainLeft;
        std::int32_t mainTop;
    };
    // With the main window at 0, 0 only the fixed part of the single-window offset counts; at 100,
    // 50 the parts that depend on its position count too.
    const Case cases[] = {{true, 0, 0}, {true, 100, 50}, {false, 0, 0}, {false, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.singleWindow ? "single-window" : "window mode") + " at " +
                     std::to_string(c.mainLeft) + "," + std::to_string(c.mainTop));
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "Profile.dat";
        SimulatedScreen screen;
        screen.liveSources[7] = 2;
        OstrelProfiles profiles;
        ProfileApplier applier(profiles, screen);
        profiles.Profiles[3] = wallProfile(c.singleWindow, c.mainLeft, c.mainTop);
        applier.LoadProfileX(3);
        if (c.singleWindow) {
            // Apply put the player in the main window's client area.
            ASSERT_NE(screen.player(1), nullptr);
            // With the main window at 100, 50 this is 1000 - 180 - 300 = 520, and the top is 2000
            // - 1170 - 100 = 730, the same pairs that the single-window capture case turns back
            // into 1000 and 2000.
            EXPECT_EQ(screen.player(1)->left, 1000.0 - 180 - 3 * c.mainLeft);
            EXPECT_EQ(screen.player(1)->top, 2000.0 - 1170 - 2 * c.mainTop);
        }

        // Starts as a copy of the profile because the capture does not supply the id and name.
        ProfileRecord first = profiles.Profiles[3];
        ASSERT_TRUE(CaptureProfile(screen, first).ok());
        // The captured record replaces the profile, so the file holds what came off the screen and
        // not the layout it was built from.
        profiles.Profiles[3] = first;
        ASSERT_TRUE(SaveProfiles(profiles.Profiles, file).ok());

        OstrelProfiles reloaded;
        ASSERT_EQ(LoadProfiles(reloaded.Profiles, reloaded.TempProfile, file).status,
                  ProfileFileStatus::Read);
        // A new screen and new profiles, so only what went through the file can reach the second
        // capture. The live source has to be mapped again, as the profile stores its id and not
        // the receiver.
        SimulatedScreen again;
        again.liveSources[7] = 2;
        ProfileApplier second(reloaded, again);
        second.LoadProfileX(3);
        ProfileRecord captured = reloaded.Profiles[3];
        ASSERT_TRUE(CaptureProfile(again, captured).ok());
        // The second pass must give exactly the first record; a rounding or offset error that
        // grows with each save would show here.
        EXPECT_EQ(captured, first);

        // What was captured is the profile the screen was built from, but
        // for the servers (empty) and the general monitor's position.
        ProfileRecord original = wallProfile(c.singleWindow, c.mainLeft, c.mainTop);
        // Brings the expected ports in line with the 0 that a capture writes.
        for (ProfilePlayerRecord& p : original.Players) p.ServerPort = 0;
        for (ProfileMonitorRecord& m : original.Monitors) m.ServerPort = 0;
        // The placeholders describe no player or monitor, so they are taken from the capture and
        // drop out of the comparison.
        original.Players[0] = first.Players[0];
        original.Monitors[0] = first.Monitors[0];
        EXPECT_EQ(first, original);
    }
}

}  // namespace
}  // namespace ostrel
