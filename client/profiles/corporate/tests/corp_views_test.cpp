/*
 * Checks the file name, tree and view functions on small hand-made tables, and the demo layouts
 * against the files in assets. The view tests build a Tables object, add layouts and views to it
 * and call load, which passes the tables to LoadCorpView; stream and server numbers differ from
 * their indexes so that a mix-up shows. Helper layouts carry values that LoadCorpView has to
 * overwrite or keep. Tables count from 1, with an unused element 0, so expected values for entry i
 * stand at i - 1 in the plain lists.
 */
#include "client/profiles/corporate/corp_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "client/profiles/corporate/corp_demo_layouts.h"
#include "client/profiles/file/profile_file.h"

namespace ostrel {
namespace {

// --- the layout file's name ---

struct FileNameCase {
    // Printed when a case fails, since the cases share one loop.
    const char* what;
    std::optional<CorpScreenSize> screen;
    const char* expected;
};

TEST(BuildCorpFileName, NamesTheScreenInPixelsOrFallsBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fractions: 19214 / 15 is 1280.9 and 11534 / 15 is 768.9, so 1280x768. With separate
    // ratios, 19200 / 10 is 1920 and 10800 / 20 is 540. A width of 14 twips gives 0 pixels, and
    // 40000 pixels exceed 32767, so both take the fallback name. One bad axis is enough for the
    // fallback, even when the other is fine.
    const FileNameCase cases[] = {
        {"1280 x 1024", CorpScreenSize{1280 * 15.0, 1024 * 15.0}, "Corp_1280x1024.dat"},
        {"fractions dropped", CorpScreenSize{19214.0, 11534.0}, "Corp_1280x768.dat"},
        {"each axis its own ratio", CorpScreenSize{19200.0, 10800.0, 10.0, 20.0},
         "Corp_1920x540.dat"},
        {"no screen", std::nullopt, "Corp_1024x768.dat"},
        {"zero twips per pixel", CorpScreenSize{19200.0, 10800.0, 0.0, 15.0}, "Corp_1024x768.dat"},
        {"negative twips per pixel", CorpScreenSize{19200.0, 10800.0, 15.0, -15.0},
         "Corp_1024x768.dat"},
        {"no width", CorpScreenSize{0.0, 10800.0}, "Corp_1024x768.dat"},
        {"less than a pixel", CorpScreenSize{14.0, 10800.0}, "Corp_1024x768.dat"},
        {"negative height", CorpScreenSize{19200.0, -10800.0}, "Corp_1024x768.dat"},
        {"not a number", CorpScreenSize{nan, 10800.0}, "Corp_1024x768.dat"},
        {"infinite ratio", CorpScreenSize{19200.0, 10800.0, inf, 15.0}, "Corp_1024x768.dat"},
        {"beyond 16 bits", CorpScreenSize{40000.0 * 15, 10800.0}, "Corp_1024x768.dat"},
    };
    for (const FileNameCase& c : cases) {
        EXPECT_EQ(BuildCorpFileName(c.screen), c.expected) << c.what;
    }
}

// --- the tree ---

std::vector<CorpViewRecord> viewsWithParents(const std::vector<std::int16_t>& parents) {
    // Starts with the unused element 0, so parents[0] belongs to view 1.
    std::vector<CorpViewRecord> views(1);
    for (std::size_t i = 0; i < parents.size(); ++i) {
        CorpViewRecord view;
        view.Name = "View " + std::to_string(i + 1);
        view.ParentIndex = parents[i];
        views.push_back(view);
    }
    return views;
}

// One table of views with the nodes expected from it; the three lists are equally long, one
// element per view.
struct TreeCase {
    const char* what;
    std::vector<std::int16_t> parentIndexes;  // of views 1, 2, ...
    std::vector<std::int16_t> parents;        // of nodes 1, 2, ...
    std::vector<bool> collapsed;
};

// In the cycle of three, views 1, 2 and 3 each meet themselves on the way up and become top nodes.
// View 4 walks 1, 2, 3, 1 without meeting itself, runs out of its four steps and keeps parent 1. A
// node is collapsed only for a stored ParentIndex of 0, so a view put on top because of a bad or
// cyclic parent is not.
TEST(CorpViewTree, ParentsAreViewsOfTheTableWithoutCycles) {
    const TreeCase cases[] = {
        {"two levels", {0, 1, 1, 2, 0}, {0, 1, 1, 2, 0}, {true, false, false, false, true}},
        {"a child before its parent", {2, 0}, {2, 0}, {false, true}},
        {"itself", {1, 0}, {0, 0}, {false, true}},
        {"no such view", {3, 0}, {0, 0}, {false, true}},
        {"negative: on top, not collapsed", {-1, 1}, {0, 1}, {false, false}},
        {"a cycle of two", {2, 1}, {0, 0}, {false, false}},
        {"a cycle of three and a view below it",
         {2, 3, 1, 1},
         {0, 0, 0, 1},
         {false, false, false, false}},
        {"a chain into a cycle keeps its parent",
         {0, 3, 2, 2},
         {0, 0, 0, 2},
         {true, false, false, false}},
    };
    for (const TreeCase& c : cases) {
        const std::vector<CorpTreeNode> nodes = CorpViewTree(viewsWithParents(c.parentIndexes));
        // Has to stop the test on a mismatch, because the loop below indexes the expected lists by
        // node.
        ASSERT_EQ(nodes.size(), c.parentIndexes.size() + 1) << c.what;
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].parent, c.parents[i - 1]) << c.what << ", view " << i;
            EXPECT_EQ(nodes[i].collapsed, c.collapsed[i - 1]) << c.what << ", view " << i;
        }
    }
    // A table with just the unused element and a table with no element at all both give the one
    // unused node.
    EXPECT_EQ(CorpViewTree(std::vector<CorpViewRecord>(1)).size(), 1u);
    EXPECT_EQ(CorpViewTree({}).size(), 1u);
}

// --- a view as a profile ---

ProfileMonitorRecord layoutMonitor(std::int32_t n) {
    // Source, Player and PlayerIndex hold values that no cell or track here yields, so a monitor
    // that LoadCorpView failed to fill is noticed. Left and Top depend on n, which tells the
    // monitors apart.
    ProfileMonitorRecord monitor;
    monitor.Left = 100 * n;
    monitor.Top = 10 * n;
    monitor.Width = 320;
    monitor.Height = 240;
    monitor.Source = 900 + n;
    monitor.Name = "Layout " + std::to_string(n);
    monitor.MonitorType = 2;
    monitor.Player = 7;
    monitor.SrcWidth = -1;
    monitor.TextAppendMode = 1;
    monitor.PlayerIndex = 5;
    return monitor;
}

// A layout of `monitors` tiles and, when `tracks` >= 0, one player of that
// many tracks.
ProfileRecord layout(std::int32_t monitors, int tracks, bool live = false) {
    ProfileRecord profile;
    profile.Id = 3;
    profile.Name = "Layout";
    profile.SingleWindow = true;
    profile.GeneralMonitor = 2;
    profile.WindowWidth = 9000;
    profile.WindowHeight = 7000;
    for (std::int32_t n = 1; n <= monitors; ++n) profile.Monitors.push_back(layoutMonitor(n));
    // With 0 the layout still gets a player, one without tracks; a negative number gives no
    // player.
    if (tracks >= 0) {
        ProfilePlayerRecord player;
        player.Name = "P";
        player.LiveMode = live;
        player.TrackCount = static_cast<std::uint8_t>(tracks);
        // The tracks begin as file tracks with a path and a source of their own, so a test can
        // tell a track that was filled from one left alone.
        ProfileTrackRecord file;
        file.TrackType = kProfileFileTrack;
        file.FilePath = "old.dat";
        file.SourceID = 77;
        // Tracks count from 1, hence one element more than TrackCount.
        player.Tracks.resize(static_cast<std::size_t>(tracks) + 1, file);
        profile.Players.push_back(player);
    }
    return profile;
}

// The source rectangle is the same in each cell and differs from the layout's, whose SrcWidth is
// -1.
CorpViewCellRecord cell(const char* name, std::int16_t stream, std::int16_t player) {
    CorpViewCellRecord c;
    c.Name = name;
    c.StreamIndex = stream;
    c.Player = player;
    c.SrcLeft = 1;
    c.SrcTop = 2;
    c.SrcWidth = 30;
    c.SrcHeight = 40;
    return c;
}

// Servers 1 "head" and 2 "branch"; streams 1 (5 on server 2), 2 (6 on
// server 1), 3 (8 on server 9, no such server), 4 (9 on server 0).
struct Tables {
    // Empty at first; each test sets the layouts it needs.
    std::vector<ProfileRecord> layouts;
    std::vector<CorpServerRecord> servers{
        {}, {"Head", "10.0.0.1", 8765}, {"Branch", "b.lan", 9000}};
    std::vector<CorpStreamRecord> streams{
        {}, {"Cam", 2, 5}, {"Till", 1, 6}, {"Lost", 9, 8}, {"Nowhere", 0, 9}};
    // One default record, the unused element 0, so the first addView returns 1.
    std::vector<CorpViewRecord> views{1};

    // Adds a view and returns its index, ready for load. layoutNumber is stored unchecked, so
    // tests can pass numbers that name no layout.
    std::int16_t addView(std::int16_t layoutNumber, std::vector<CorpViewCellRecord> cells) {
        CorpViewRecord view;
        view.Name = "V";
        view.Layout = layoutNumber;
        // Appended behind what a new record already holds, its unused element 0, so that the first
        // cell given becomes cell 1.
        view.Cells.insert(view.Cells.end(), cells.begin(), cells.end());
        views.push_back(view);
        return static_cast<std::int16_t>(views.size() - 1);
    }
    std::optional<ProfileRecord> load(std::int16_t view, bool single = true) const {
        // The sources are references to this object's own vectors, so a change to layouts or views
        // counts at the next load.
        return LoadCorpView({layouts, servers, streams, views}, view, single);
    }
};

TEST(LoadCorpView, CellsWithAPlayerTakeTheFirstPlayersTracksInCellOrder) {
    // Cells with Player 0, 2, 1 and a first player of one track: the second
    // cell takes track 1, the third gets none and shows its stream live.
    Tables t;
    // One track for two cells with a player, so the second of them finds none left.
    t.layouts = {layout(3, 1)};
    const std::int16_t v = t.addView(1, {cell("a", 1, 0), cell("b", 2, 2), cell("c", 1, 1)});
    const std::optional<ProfileRecord> temp = t.load(v);
    ASSERT_TRUE(temp.has_value());
    ASSERT_EQ(temp->MonitorCount(), 3u);
    const ProfileMonitorRecord& a = temp->Monitors[1];
    const ProfileMonitorRecord& b = temp->Monitors[2];
    const ProfileMonitorRecord& c = temp->Monitors[3];
    // Stream 1 is number 5 on server 2.
    EXPECT_EQ(a.Source, 5);
    EXPECT_EQ(a.Player, 0);
    EXPECT_EQ(a.PlayerIndex, 0);
    EXPECT_EQ(a.ServerAddress, "b.lan");
    EXPECT_EQ(a.ServerPort, 9000);
    // Track 1 of player 1, whatever the cell's own number.
    EXPECT_EQ(b.Source, 1);
    // The cell asked for player 2, yet the result is 1: the cell's number only says that it wants
    // a track.
    EXPECT_EQ(b.Player, 1);
    EXPECT_EQ(b.PlayerIndex, 1);
    EXPECT_EQ(b.ServerAddress, "10.0.0.1");
    // Beyond the tracks: the stream live, no player.
    EXPECT_EQ(c.Source, 5);
    EXPECT_EQ(c.Player, 0);
    EXPECT_EQ(c.PlayerIndex, 0);

    const ProfilePlayerRecord& player = temp->Players[1];
    ASSERT_EQ(player.TrackCount, 1);
    ASSERT_EQ(player.Tracks.size(), 2u);
    EXPECT_EQ(player.Tracks[1].TrackType, kProfileSourceTrack);
    // The number of stream 2, not its index.
    EXPECT_EQ(player.Tracks[1].SourceID, 6);
    EXPECT_TRUE(player.Tracks[1].FilePath.empty());
    // Cell c is on server 2 but got no track, so it must not replace the server that cell b gave
    // the player.
    EXPECT_EQ(player.ServerAddress, "10.0.0.1");
    EXPECT_EQ(player.ServerPort, 8765);

    // The cell's name and picture part; the layout's place, size and modes.
    EXPECT_EQ(b.Name, "b");
    EXPECT_EQ(b.SrcLeft, 1);
    EXPECT_EQ(b.SrcTop, 2);
    EXPECT_EQ(b.SrcWidth, 30);
    EXPECT_EQ(b.SrcHeight, 40);
    // Place and size come from layoutMonitor(2).
    EXPECT_EQ(b.Left, 200);
    EXPECT_EQ(b.Top, 20);
    EXPECT_EQ(b.Width, 320);
    EXPECT_EQ(b.MonitorType, 2);
    EXPECT_EQ(b.TextAppendMode, 1);
    // The temporary profile keeps its own number and name, the rest is the layout's.
    EXPECT_EQ(temp->Id, kTempProfileId);
    EXPECT_EQ(temp->Name, kTempProfileName);
    EXPECT_EQ(temp->GeneralMonitor, 2);
    EXPECT_EQ(temp->WindowWidth, 9000);
    EXPECT_TRUE(temp->SingleWindow);
}

TEST(LoadCorpView, PlayersServerIsTheLastTrackCellsAndLiveTracksShowTheStream) {
    Tables t;
    // Three tracks without live mode, two tracks with a live player, and no player at all.
    t.layouts = {layout(3, 3), layout(2, 2, true), layout(2, -1)};
    // Tracks 1 and 2 from cells 1 and 3; the player takes cell 3's server.
    const std::int16_t tracks = t.addView(1, {cell("a", 2, 1), cell("b", 2, 0), cell("c", 1, 4)});
    std::optional<ProfileRecord> temp = t.load(tracks);
    ASSERT_TRUE(temp.has_value());
    const ProfilePlayerRecord& player = temp->Players[1];
    // Cell 1 shows stream 2, number 6; cell 3 shows stream 1, number 5. Cell 2 has Player 0 and
    // uses up no track, so cell 3 gets track 2.
    EXPECT_EQ(player.Tracks[1].SourceID, 6);
    EXPECT_EQ(player.Tracks[2].SourceID, 5);
    // Track 3 had no cell: the layout's own track stays.
    EXPECT_EQ(player.Tracks[3].TrackType, kProfileFileTrack);
    EXPECT_EQ(player.Tracks[3].FilePath, "old.dat");
    EXPECT_EQ(player.ServerAddress, "b.lan");
    EXPECT_EQ(player.ServerPort, 9000);
    // The position of the track, not stream number 5, because the player is not live.
    EXPECT_EQ(temp->Monitors[3].Source, 2);
    EXPECT_EQ(temp->Monitors[3].Player, 1);

    // A live player: the track is filled, the monitor shows the stream itself.
    const std::int16_t live = t.addView(2, {cell("a", 1, 1)});
    temp = t.load(live);
    ASSERT_TRUE(temp.has_value());
    // The track is still filled for a live player; only the monitor's switch to the track is left
    // out.
    EXPECT_EQ(temp->Players[1].Tracks[1].SourceID, 5);
    EXPECT_EQ(temp->Monitors[1].Source, 5);
    EXPECT_EQ(temp->Monitors[1].Player, 0);
    EXPECT_EQ(temp->Monitors[1].PlayerIndex, 0);

    // A layout without a player: the cell gets no track and shows its stream.
    const std::int16_t none = t.addView(3, {cell("a", 1, 1), cell("b", 2, 300)});
    temp = t.load(none);
    ASSERT_TRUE(temp.has_value());
    EXPECT_EQ(temp->PlayerCount(), 0u);
    for (std::size_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(temp->Monitors[i].Player, 0) << i;
        EXPECT_EQ(temp->Monitors[i].PlayerIndex, 0) << i;
    }
    EXPECT_EQ(temp->Monitors[1].Source, 5);
    EXPECT_EQ(temp->Monitors[2].Source, 6);
}

TEST(LoadCorpView, BadStreamAndServerIndexesFallBackToNoSourceOrTheSessionsServer) {
    Tables t;
    // No player, so the sources checked below are the streams' own numbers.
    t.layouts = {layout(6, -1)};
    const std::int16_t v =
        t.addView(1, {cell("bad server", 3, 0), cell("server 0", 4, 0), cell("stream 0", 0, 0),
                      cell("stream 5", 5, 0), cell("stream -2", -2, 0), cell("good", 2, 0)});
    const std::optional<ProfileRecord> temp = t.load(v);
    ASSERT_TRUE(temp.has_value());
    // A missing server does not cost the stream: streams 3 and 4 keep numbers 8 and 9 with an
    // empty address and port -1. Stream indexes 0, 5 and -2 lie outside the table of four and give
    // source -1 as well. The good cell comes last to show that nothing carries over from the bad
    // ones.
    const struct {
        std::int32_t source;
        const char* address;
        std::int32_t port;
    } expected[] = {{8, "", -1},  {9, "", -1},  {-1, "", -1},
                    {-1, "", -1}, {-1, "", -1}, {6, "10.0.0.1", 8765}};
    for (std::size_t i = 1; i <= 6; ++i) {
        const ProfileMonitorRecord& m = temp->Monitors[i];
        EXPECT_EQ(m.Source, expected[i - 1].source) << m.Name;
        EXPECT_EQ(m.ServerAddress, expected[i - 1].address) << m.Name;
        EXPECT_EQ(m.ServerPort, expected[i - 1].port) << m.Name;
    }
}

TEST(LoadCorpView, CellsAndMonitorsAreMatchedUpToTheShorterList) {
    Tables t;
    t.layouts = {layout(3, -1), layout(1, -1)};
    // Fewer cells: the remaining monitors keep the layout's values.
    std::optional<ProfileRecord> temp = t.load(t.addView(1, {cell("a", 1, 0)}));
    ASSERT_TRUE(temp.has_value());
    EXPECT_EQ(temp->Monitors[1].Name, "a");
    // Compares the whole record, so a change to any compared field of an uncovered monitor fails.
    EXPECT_EQ(temp->Monitors[2], layoutMonitor(2));
    EXPECT_EQ(temp->Monitors[3], layoutMonitor(3));
    // More cells: the extra ones are ignored.
    temp = t.load(t.addView(2, {cell("a", 1, 0), cell("b", 2, 0)}));
    ASSERT_TRUE(temp.has_value());
    EXPECT_EQ(temp->MonitorCount(), 1u);
    EXPECT_EQ(temp->Monitors[1].Name, "a");
}

TEST(LoadCorpView, NothingForABadViewABadLayoutOrWindowMode) {
    Tables t;
    // Two layouts, which makes 3 the first layout number beyond the table.
    t.layouts = {layout(1, -1), layout(1, -1)};
    const std::int16_t good = t.addView(1, {cell("a", 1, 0)});
    // Views 2, 3 and 4 exist but name layouts 0, -4 and 3, so it is the layout check that turns
    // them down.
    t.addView(0, {cell("a", 1, 0)});
    t.addView(-4, {cell("a", 1, 0)});
    t.addView(3, {cell("a", 1, 0)});
    EXPECT_TRUE(t.load(good).has_value());
    EXPECT_FALSE(t.load(good, false).has_value()) << "window mode";
    // The table ends at view 4, which makes 5 the first index outside it.
    for (std::int16_t view : {0, -1, 5, 6, 32767}) EXPECT_FALSE(t.load(view)) << "view " << view;
    for (std::int16_t view : {2, 3, 4}) EXPECT_FALSE(t.load(view)) << "layout of view " << view;
    // No tables at all.
    EXPECT_FALSE(LoadCorpView({t.layouts, {}, {}, {}}, 1, true));
}

// Layouts as a layout file gives them: at least the 17 defaults.
std::vector<ProfileRecord> readLayouts(const std::vector<ProfileRecord>& inFile) {
    std::vector<ProfileRecord> layouts;
    ProfileRecord temp;
    // The defaults go in before decoding, so numbers that a short file does not reach still have
    // an empty profile.
    ResetProfiles(layouts, temp);
    const ProfileFileEncoding file = EncodeProfilesFile(inFile);
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(file.result.ok());
    EXPECT_EQ(DecodeProfilesFile(file.bytes, layouts).status, ProfileFileStatus::Read);
    return layouts;
}

TEST(LoadCorpView, LayoutNumbersReachTheFilesProfilesAndTheDefaultsBelowSeventeen) {
    std::vector<ProfileRecord> twenty;
    // Profile n has n monitors, so the monitor count alone tells which layout a view reached.
    for (std::int32_t n = 1; n <= 20; ++n) twenty.push_back(layout(n, -1));
    std::vector<ProfileRecord> five(twenty.begin(), twenty.begin() + 5);

    Tables t;
    // View n uses layout n; the 21st is one beyond the longest file.
    for (std::int16_t n = 1; n <= 21; ++n) t.addView(n, {cell("a", 1, 0)});
    t.layouts = readLayouts(twenty);
    for (std::int16_t n = 1; n <= 20; ++n) {
        const std::optional<ProfileRecord> temp = t.load(n);
        ASSERT_TRUE(temp.has_value()) << n;
        EXPECT_EQ(temp->MonitorCount(), static_cast<std::size_t>(n)) << n;
    }
    // A file with more profiles than the defaults extends the range to its own count, here 20.
    EXPECT_FALSE(t.load(21));

    t.layouts = readLayouts(five);
    for (std::int16_t n = 1; n <= 5; ++n)
        EXPECT_EQ(t.load(n)->MonitorCount(), static_cast<std::size_t>(n)) << n;
    // The empty defaults: an empty wall.
    for (std::int16_t n = 6; n <= 17; ++n) {
        const std::optional<ProfileRecord> temp = t.load(n);
        ASSERT_TRUE(temp.has_value()) << n;
        EXPECT_EQ(temp->MonitorCount(), 0u) << n;
        EXPECT_EQ(temp->PlayerCount(), 0u) << n;
    }
    // With five profiles in the file the list ends at the 17 defaults, so 18 names nothing.
    EXPECT_FALSE(t.load(18));
}

// --- the demo layout files of assets/ ---

std::filesystem::path SourceRoot() {
    // An empty variable counts as unset.
    if (const char* root = std::getenv("OSTREL_SOURCE_DIR"); root != nullptr && *root != '\0')
        return root;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

TEST(CorpDemoLayouts, EachAssetIsTheGeneratedFile) {
    for (const CorpDemoScreen& screen : kCorpDemoScreens) {
        // Named by the function the window uses, so the test also covers that a screen size leads
        // to its file: 800 * 15 twips come back as 800.
        const std::string name = BuildCorpFileName(
            CorpScreenSize{screen.width * kCorpTwipsPerPixel, screen.height * kCorpTwipsPerPixel});
        const std::filesystem::path asset = SourceRoot() / "assets" / name;
        std::ifstream in(asset, std::ios::binary);
        ASSERT_TRUE(in.is_open()) << asset << ": write it with write_corp_layouts assets";
        const ByteString onDisk{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // Compares byte for byte, so a change to the layouts or to the encoding fails here until
        // the assets are written again.
        EXPECT_EQ(onDisk, EncodeProfilesFile(CorpDemoLayouts(screen)).bytes) << name;
    }
}

TEST(CorpDemoLayouts, WallsFillTheScreenRightOfTheLeftBarWithoutOverlap) {
    for (const CorpDemoScreen& screen : kCorpDemoScreens) {
        const std::vector<ProfileRecord> layouts = CorpDemoLayouts(screen);
        ASSERT_EQ(layouts.size(), kDefaultProfileCount);
        // Tiles of the four layouts in order: 2 x 2, 3 x 3, one big tile and five cells, 2 x 2
        // beside the player.
        const std::size_t counts[] = {4, 9, 6, 4};
        for (std::size_t n = 0; n < kCorpDemoLayoutCount; ++n) {
            const ProfileRecord& layout = layouts[n];
            // Stops on a wrong count, since fixed monitor indexes are read further down.
            ASSERT_EQ(layout.MonitorCount(), counts[n]) << layout.Name;
            EXPECT_TRUE(layout.SingleWindow);
            EXPECT_EQ(layout.WindowWidth, 0);  // the full screen
            for (std::size_t i = 1; i <= layout.MonitorCount(); ++i) {
                const ProfileMonitorRecord& a = layout.Monitors[i];
                EXPECT_GE(a.Left, 45) << layout.Name << " " << i;
                EXPECT_GE(a.Top, 0);
                EXPECT_LE(a.Left + a.Width, screen.width);
                EXPECT_LE(a.Top + a.Height, screen.height - kCorpDemoChromeHeight);
                EXPECT_GT(a.Width, screen.width / 5);
                EXPECT_EQ(a.SrcWidth, -1);
                // Starts behind i, so each pair is compared once and no tile with itself.
                for (std::size_t j = i + 1; j <= layout.MonitorCount(); ++j) {
                    const ProfileMonitorRecord& b = layout.Monitors[j];
                    // Two rectangles are apart when, on at least one axis, one ends where the
                    // other starts or before; touching edges are allowed.
                    const bool apart = a.Left + a.Width <= b.Left || b.Left + b.Width <= a.Left ||
                                       a.Top + a.Height <= b.Top || b.Top + b.Height <= a.Top;
                    EXPECT_TRUE(apart) << layout.Name << " " << i << " and " << j;
                }
            }
        }
        // 5+1: the big tile is four cells with the gaps between them.
        const ProfileRecord& fivePlusOne = layouts[2];
        // The 2 added is the tile gap. On 800 x 800 a cell is 251 high and the big tile 2 * 251 +
        // 2 = 504.
        EXPECT_EQ(fivePlusOne.Monitors[1].Width, 2 * fivePlusOne.Monitors[2].Width + 2);
        EXPECT_EQ(fivePlusOne.Monitors[1].Height, 2 * fivePlusOne.Monitors[2].Height + 2);
        // The player's layout: one player of two source tracks, not live,
        // right of its tiles.
        const ProfileRecord& withPlayer = layouts[3];
        ASSERT_EQ(withPlayer.PlayerCount(), 1u);
        const ProfilePlayerRecord& player = withPlayer.Players[1];
        EXPECT_EQ(player.TrackCount, 2);
        EXPECT_FALSE(player.LiveMode);
        EXPECT_EQ(player.Tracks[1].TrackType, kProfileSourceTrack);
        // Undoes the twips and the 180 that CorpDemoLayouts put into Left. Monitor 4 is the bottom
        // right tile, and the gap before the player makes the comparison strict.
        EXPECT_GT((player.Left - 180) / 15,
                  withPlayer.Monitors[4].Left + withPlayer.Monitors[4].Width);
        // The profiles behind the four demo layouts must still be the empty defaults.
        for (std::size_t n = kCorpDemoLayoutCount; n < layouts.size(); ++n)
            EXPECT_EQ(layouts[n].MonitorCount(), 0u);
    }
}

}  // namespace
}  // namespace ostrel
