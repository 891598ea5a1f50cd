// The player setup dialog's steps against a registry of fake players.

#include "client/playback/setup/player_tool_state.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/foundation/core/protocol_values.h"
#include "client/playback/setup/player_tool_services.h"

namespace ostrel {
namespace {

// The type tells which other field counts: 1 is a source track and uses src, 2 is a file track and
// uses path. The defaults are what AddTrack makes, a source track with -1 for no source.
struct FakeTrack {
    std::int16_t id = 0;
    std::uint8_t type = 1;
    std::int16_t src = -1;
    ByteString path;
};

// nextId only grows, so an id is not used again after a delete. Ids and positions therefore drift
// apart: add two tracks, delete the first, and the track with id 2 stands at position 1.
struct FakePlayer {
    ByteString name;
    std::vector<FakeTrack> tracks;
    std::int16_t nextId = 1;
};

// Keeps the players in memory and logs the calls the tests care about, in order. Some tests
// compare the whole log, so a new entry in any method can break them. AddTrack and DeleteTrack
// change the tracks without an entry, and tests see their effect through the players instead.
class FakeServices final : public PlayerToolServices {
public:
    // Keyed by slot and sorted, so walking the map gives the order in which the dialog lists
    // players. Slots may have gaps.
    std::map<std::int16_t, FakePlayer> players;
    std::vector<Source> sources;
    std::vector<std::string> calls;

    std::int16_t LastPlayerSlot() const override {
        return players.empty() ? std::int16_t{0} : players.rbegin()->first;
    }
    bool HasPlayer(std::int16_t slot) const override { return players.count(slot) != 0; }
    // Counts from 1 in slot order: with slots 2 and 4 in use, slot 4 has ordinal 2. A slot without
    // a player gives 0.
    std::int16_t PlayerOrdinal(std::int16_t slot) const override {
        std::int16_t k = 0;
        for (const auto& [s, p] : players) {
            ++k;
            if (s == slot) return k;
        }
        return 0;
    }
    // Takes the lowest free slot, not the one after the last: with 2 and 4 in use it returns 1,
    // and with 1, 2 and 4 it returns 3.
    std::int16_t CreatePlayer() override {
        std::int16_t n = 1;
        while (players.count(n) != 0) ++n;
        players[n];
        calls.push_back("create " + std::to_string(n));
        return n;
    }
    void ClosePlayer(std::int16_t slot) override {
        players.erase(slot);
        calls.push_back("close " + std::to_string(slot));
    }
    ByteString ServerAddress() const override { return "10.0.0.1"; }
    std::int32_t ServerPort() const override { return 8765; }
    ByteString PlayerWord() const override { return "Mängija"; }
    std::vector<Source> LiveSources() const override { return sources; }

    FakePlayer& at(std::int16_t slot) { return players.at(slot); }
    const FakePlayer& at(std::int16_t slot) const { return players.at(slot); }
    // Track positions count from 1 in the services, while the vector counts from 0. A position of
    // 0 or one past the end makes at() throw, which fails the test instead of reading a wrong
    // track.
    const FakeTrack& track(std::int16_t slot, std::int16_t pos) const {
        return at(slot).tracks.at(static_cast<std::size_t>(pos - 1));
    }
    ByteString GetMyName(std::int16_t slot) const override { return at(slot).name; }
    void SetPlayerName(std::int16_t slot, ByteView name) override {
        at(slot).name = ByteString(name);
        calls.push_back("name " + std::string(name));
    }
    std::int16_t GetTrackCount(std::int16_t slot) const override {
        return static_cast<std::int16_t>(at(slot).tracks.size());
    }
    std::int16_t GetTrackID(std::int16_t slot, std::int16_t pos) const override {
        return track(slot, pos).id;
    }
    std::uint8_t GetTrackType(std::int16_t slot, std::int16_t pos) const override {
        return track(slot, pos).type;
    }
    std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t pos) const override {
        return track(slot, pos).src;
    }
    ByteString GetTrackFilePath(std::int16_t slot, std::int16_t pos) const override {
        return track(slot, pos).path;
    }
    // Returns the new track's position, not its id. The two differ once a track has been deleted.
    std::int16_t AddTrack(std::int16_t slot) override {
        FakePlayer& p = at(slot);
        p.tracks.push_back(FakeTrack{p.nextId++, 1, -1, {}});
        return static_cast<std::int16_t>(p.tracks.size());
    }
    // The position must lie between 1 and the track count, because erase takes the iterator
    // without checking it.
    void DeleteTrack(std::int16_t slot, std::int16_t pos) override {
        auto& t = at(slot).tracks;
        t.erase(t.begin() + (pos - 1));
    }
    // Changes the type and the source but keeps any path, just as SetTrackAsFile keeps the source.
    // Check the type before reading either field.
    void SetTrackAsSrc(std::int16_t slot, std::int16_t pos, std::int16_t src) override {
        auto& t = at(slot).tracks.at(static_cast<std::size_t>(pos - 1));
        t.type = 1;
        t.src = src;
        calls.push_back("src " + std::to_string(pos) + " " + std::to_string(src));
    }
    void SetTrackAsFile(std::int16_t slot, std::int16_t pos, ByteView path) override {
        auto& t = at(slot).tracks.at(static_cast<std::size_t>(pos - 1));
        t.type = 2;
        t.path = ByteString(path);
        calls.push_back("file " + std::to_string(pos) + " '" + std::string(path) + "'");
    }
    // Logs the whole day only, dropping any time of day, so that a test can build the same text
    // from a date of its own.
    void SetPlaybackDate(std::int16_t, double date) override {
        calls.push_back("date " + std::to_string(static_cast<long>(date)));
    }
    void SwitchToPlaybackMode(std::int16_t) override { calls.push_back("playback mode"); }
    void Reload(std::int16_t slot, bool create) override {
        calls.push_back("reload " + std::to_string(slot) + (create ? " monitors" : ""));
    }
    // Sets the name directly, without a separate "name" entry. Host, port and live flag are kept
    // only in the log text, which is where tests check them.
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        at(slot).name = ByteString(name);
        calls.push_back("init " + std::to_string(slot) + " '" + std::string(name) + "' " +
                        std::string(host) + ":" + std::to_string(port) + (live ? " live" : ""));
    }
    void PumpEvents() override { calls.push_back("pump"); }
    void RunBrowser() override { calls.push_back("browser"); }
    void UpdateToolBar() override {}
    bool SingleWindowMode() const override { return true; }
    void MainWindowToFront() override {}
    void HandleKey(KeyPress) override {}

    // Matches a whole entry, so "reload 4" does not find "reload 4 monitors".
    bool called(const std::string& c) const {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    }
};

// Plays the part of the dialog's window around the pure step functions. Each step takes the
// current state and returns the next, and most also need a snapshot of the players. The two
// players sit in slots 2 and 4, so that a test mixing up list position, ordinal and slot fails.
class PlayerToolTest : public ::testing::Test {
protected:
    PlayerToolTest() {
        services.sources = {{"Entrance", 3}, {"Till 1", 5}};
        FakePlayer a;
        a.name = "Front";
        // One track of each kind: the first plays source 5, which is "Till 1" in the list above,
        // and the second plays a file. nextId must stay above the ids given here.
        a.tracks = {{1, 1, 5, {}}, {2, 2, -1, "SRC\\Till 1\\a.qav"}};
        a.nextId = 3;
        services.players[2] = a;
        FakePlayer b;
        b.name = "Back";
        services.players[4] = b;
    }
    // What the dialog's window does with each action: a snapshot of the
    // players read through the services, the step, its effects carried out
    // through the services, and the players shown again where a step changed them.
    PlayerToolSnapshot open() const { return ReadPlayerToolSnapshot(services); }
    // The position goes in as asked and comes back corrected, so the caller can see which player
    // was really shown.
    void Switch(std::int16_t& position) {
        const PlayerToolSnapshot players = open();
        position = player_tool::PlayerPosition(players, position);
        state = player_tool::Switch(state, players, position);
    }
    // Takes its argument by value so that tests can pass a plain number where they don't need the
    // corrected position.
    void SwitchTo(std::int16_t position) { Switch(position); }
    void ChoosePlayer(int position) { state = player_tool::ChoosePlayer(state, open(), position); }
    void ChooseTrack(int position) { state = player_tool::ChooseTrack(state, open(), position); }
    void NameEdited(ByteView name) { state = player_tool::NameEdited(state, name); }
    void FilePathEdited(ByteView path) { state = player_tool::FilePathEdited(state, path); }
    void ChooseFileOption() { state = player_tool::ChooseFileOption(state); }
    void SetFile(ByteView path, std::int32_t dateCode) {
        state = player_tool::SetFile(state, path, dateCode);
    }
    void AddTrackClick() {
        const std::int16_t slot = player_tool::ChosenSlot(state, open());
        if (slot < 1) return;
        const std::int16_t added = services.AddTrack(slot);
        // The services count tracks from 1 and the dialog from 0. The first track added to an
        // empty player comes back as 1 and is shown at position 0.
        state = player_tool::TracksEdited(state, open(), added - 1);
    }
    void DeleteTrackClick() {
        const std::optional<PlayerToolTrackDelete> chosen = player_tool::DeleteTrack(state, open());
        if (!chosen) return;
        // A choice with a track below 1 deletes nothing, but the track list is still read again
        // and shown from its first entry.
        if (chosen->track >= 1) services.DeleteTrack(chosen->slot, chosen->track);
        state = player_tool::TracksEdited(state, open(), 0);
    }
    void Apply() {
        const std::optional<player_tool::Applied> applied = player_tool::TakeApply(state, open());
        if (!applied) return;
        // The state is taken over before the write, and the player is then shown again from a
        // fresh snapshot. Without that second read the player list would keep the old name after a
        // rename.
        state = applied->state;
        if (applied->write) WritePlayerToolApply(services, *applied->write);
        state = player_tool::Switch(state, open(), static_cast<std::int16_t>(state.player));
    }
    void NewClick() {
        if (const std::optional<std::int16_t> position = OpenNewPlayer(services))
            state = player_tool::Switch(state, open(), *position);
    }
    void DeletePlayerClick() {
        // The slot has to be looked up while the player still exists, since the closing changes
        // what each list position stands for.
        const std::int16_t slot = player_tool::ChosenSlot(state, open());
        if (slot < 1) return;
        services.ClosePlayer(slot);
        state = player_tool::Switch(state, open(), 0);
    }

    FakeServices services;
    PlayerToolState state;
};

// With two players the valid positions are 0 and 1. Position 1 is kept, while -1, 2 and 7 all fall
// back to the first player.
TEST_F(PlayerToolTest, SwitchCorrectsThePositionAndShowsThatPlayer) {
    struct Case {
        std::int16_t asked;
        std::int16_t corrected;
        const char* name;
    };
    for (const Case& c :
         {Case{-1, 0, "Front"}, Case{1, 1, "Back"}, Case{2, 0, "Front"}, Case{7, 0, "Front"}}) {
        std::int16_t position = c.asked;
        Switch(position);
        EXPECT_EQ(position, c.corrected) << c.asked;
        EXPECT_EQ(state.player, c.corrected);
        EXPECT_EQ(state.name, c.name);
        EXPECT_EQ(state.players, (std::vector<ByteString>{"Front", "Back"}));
        EXPECT_FALSE(state.applyEnabled) << "Apply ends disabled";
    }
}

// Position 0 is asked for, but with an empty list the state holds -1. Apply must then reach no
// service at all, which the empty log shows.
TEST_F(PlayerToolTest, WithNoPlayerEverythingButNewOkAndCancelIsOff) {
    services.players.clear();
    SwitchTo(0);
    const PlayerToolState& s = state;
    EXPECT_EQ(s.player, -1);
    EXPECT_FALSE(s.deletePlayerEnabled);
    EXPECT_FALSE(s.playerControlsEnabled);
    EXPECT_FALSE(s.trackControlsEnabled);
    EXPECT_TRUE(s.tracks.empty());
    EXPECT_TRUE(s.name.empty());
    Apply();
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PlayerToolTest, ShowingASourceTrackChoosesItsSourceAndANameEditThenReloads) {
    SwitchTo(0);
    const PlayerToolState& s = state;
    EXPECT_EQ(s.tracks, (std::vector<ByteString>{"Track 1", "Track 2"}));
    // source counts live sources from 0, while SourceIDs has an extra 0 in front. Position 1
    // therefore belongs to SourceIDs[2], which is 5.
    EXPECT_EQ(s.source, 1) << "Till 1, source 5";
    EXPECT_EQ(s.SourceIDs, (std::vector<std::int16_t>{0, 3, 5}));
    EXPECT_TRUE(s.ReloadNeeded) << "the dialog's own choice ran the handler";
    EXPECT_FALSE(s.applyEnabled);
    NameEdited("Front door");
    EXPECT_TRUE(s.applyEnabled);
    Apply();
    // The whole log is compared, so this fixes the order as well: name and track are written
    // before the mode change, and the reload comes last. Slot 2 appears in the reload, track
    // position 1 in the "src" entry.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"name Front door", "src 1 5",
                                                        "playback mode", "reload 2"}));
    EXPECT_EQ(s.players[0], "Front door");
}

TEST_F(PlayerToolTest, AFileTrackShowsItsPathAndAnEmptyPathIsAppliedAsIs) {
    SwitchTo(0);
    // Position 1 in the dialog is track 2 in the services, hence the 2 in the logged call and in
    // the lookup at the end.
    ChooseTrack(1);
    EXPECT_TRUE(state.fileOption);
    EXPECT_EQ(state.filePath, "SRC\\Till 1\\a.qav");
    EXPECT_TRUE(state.fileEnabled);
    EXPECT_FALSE(state.sourceListEnabled);
    FilePathEdited("");
    ChooseFileOption();
    Apply();
    EXPECT_TRUE(services.called("file 2 ''"));
    EXPECT_EQ(services.track(2, 2).path, "");
}

// The day goes out only if a file was picked for the first track and the player was not shown
// again since. Each of the other cases takes away one of these conditions.
TEST_F(PlayerToolTest, AFileForTheFirstTrackSetsTheDayOnlyWhenChosenSinceShowing) {
    const double day = OstrelLibNew::YmdToDate(20240315);
    const std::string dateCall = "date " + std::to_string(static_cast<long>(day));
    struct Case {
        const char* what;
        int track;
        bool chooseFile;
        bool reshow;
        bool expectDate;
    };
    for (const Case& c :
         {Case{"first track, file chosen", 0, true, false, true},
          Case{"second track, file chosen", 1, true, false, false},
          Case{"first track, file chosen, player shown again", 0, true, true, false},
          Case{"first track, no file chosen", 0, false, false, false}}) {
        SCOPED_TRACE(c.what);
        // Only the log is cleared between cases. The players keep what the previous Apply wrote,
        // so the order of the cases can matter.
        services.calls.clear();
        SwitchTo(0);
        ChooseTrack(c.track);
        ChooseFileOption();
        if (c.chooseFile) SetFile("SRC\\Entrance\\b.qav", 20240315);
        // Showing the player again drops the day picked with the file. The file option is then
        // chosen once more, so the case differs from the first only by that lost day.
        if (c.reshow) ChoosePlayer(0);
        if (c.reshow) ChooseFileOption();
        Apply();
        EXPECT_EQ(services.called(dateCall), c.expectDate);
        // A missing day must lead to no call, rather than to a call with day zero.
        for (const std::string& call : services.calls) EXPECT_NE(call, "date 0");
    }
}

// Track 1 plays source 5, which is no longer listed, so no entry is chosen. Applying a name edit
// must not overwrite the stored 5 with that missing choice.
TEST_F(PlayerToolTest, ASourceNoLongerLiveShowsNoneAndApplyLeavesItsSource) {
    services.sources = {{"Entrance", 3}};
    SwitchTo(0);
    EXPECT_EQ(state.source, -1);
    NameEdited("Front");
    Apply();
    EXPECT_EQ(services.track(2, 1).src, 5);
    // rfind from position 0 returns 0 only when the entry starts with "src", so this rules out a
    // source write for every track and source.
    for (const std::string& call : services.calls) EXPECT_NE(call.rfind("src", 0), 0u);
}

// After the first of two new tracks is deleted, the one left is still "Track 2": its label comes
// from id 2, although it now stands at position 1.
TEST_F(PlayerToolTest, AddingShowsTheNewSourceTrackAndDeletingNamesTracksByTheirIds) {
    SwitchTo(1);  // Back, no tracks
    EXPECT_FALSE(state.trackControlsEnabled);
    AddTrackClick();
    EXPECT_EQ(state.track, 0);
    EXPECT_FALSE(state.fileOption);
    EXPECT_EQ(state.source, -1);
    // Adding a track asks for monitors at the next reload. The request has to survive the later
    // steps until Apply, where it shows up as "reload 4 monitors".
    EXPECT_TRUE(state.CreateMonitorsOnReload);
    AddTrackClick();
    EXPECT_EQ(state.track, 1);
    ChooseTrack(0);
    DeleteTrackClick();
    EXPECT_EQ(state.tracks, (std::vector<ByteString>{"Track 2"}));
    Apply();
    EXPECT_TRUE(services.called("reload 4 monitors"));
}

TEST_F(PlayerToolTest, NewNamesThePlayerBySlotAndShowsIt) {
    // Only slot 4 stays in use, so the new player gets slot 1. That sorts before 4 and puts it at
    // position 0, and its name is the player word followed by the slot.
    services.players.erase(2);
    SwitchTo(0);
    NewClick();
    EXPECT_TRUE(services.called("init 1 'Mängija 1' 10.0.0.1:8765"));
    EXPECT_TRUE(services.called("reload 1 monitors"));
    EXPECT_EQ(state.player, 0) << "slot 1 is the first listed";
    EXPECT_EQ(state.name, "Mängija 1");
    DeletePlayerClick();
    EXPECT_TRUE(services.called("close 1"));
    EXPECT_EQ(state.name, "Back");
}

}  // namespace
}  // namespace ostrel
