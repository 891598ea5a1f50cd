/*
 * Runs the save, copy, paste and clear commands of the profile menu against a simulated screen and
 * a profile file in a temporary folder, then compares the stored profiles, the screen and the
 * file. The fixture wires a store, its applier and the commands together, and its service
 * callbacks append to lists, so a test can check what was logged, shown or enabled. The tests load
 * profile 3 before they run a command, because the commands work on the applier's current profile.
 * Where a test saves, it builds the screen after that load, since applying a profile replaces the
 * players on the screen.
 */
#include "client/session/main_window/profile_menu_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/tests/support/simulated_screen.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using testing::SimulatedScreen;

// A file that cannot be opened gives an empty string, so a caller comparing two reads must first
// check that the bytes are not empty.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProfileMenuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.LoadProfiles(file);  // none yet: the defaults
        store.AttachApplier(screen);
        ProfileMenuServices services;
        services.logDebug = [this](std::uint8_t level, ByteView text) {
            log.emplace_back(level, ByteString(text));
        };
        services.showMessage = [this](const std::u16string& text) { messages.push_back(text); };
        services.setPasteEnabled = [this](bool on) { pasteItem.push_back(on); };
        commands = std::make_unique<ProfileCommands>(store, screen, std::move(services));
    }

    // Valid only after SetUp has attached the screen, because the store's applier pointer is
    // dereferenced without a check.
    ProfileApplier& applier() { return *store.applier(); }
    // The profile number is used directly as the index into the list; the save test confirms that
    // entry 3 has Id 3.
    ProfileRecord& profile(int n) { return store.profiles().Profiles[static_cast<std::size_t>(n)]; }
    // A player with one source track and a tile on it, and a live tile.
    void buildScreen() {
        screen.mainLeft = 300;
        screen.mainTop = 150;
        screen.mainWidth = 12000;
        screen.mainHeight = 9000;
        SimulatedScreen::Player player;
        player.name = "Player 1";
        player.tracks.push_back({kProfileSourceTrack, 4, {}});
        player.receivers.push_back(30);
        player.left = 600;
        player.top = 400;
        screen.players[2] = player;
        ProfileCaptureMonitor track;
        track.ReceiverIndex = 30;
        track.PlayerIndex = 2;
        track.name = "Track";
        track.Width = 322;
        track.Height = 242;
        screen.tiles[1] = track;
        // The live tile starts as a copy of the track tile, so it keeps the size 322 x 242. Player
        // -1 and receiver 5 make it live, and the source number 12 is found through that receiver.
        ProfileCaptureMonitor live = track;
        live.ReceiverIndex = 5;
        live.PlayerIndex = -1;
        live.name = "Live";
        screen.liveSources[5] = 12;
        screen.tiles[2] = live;
        screen.generalMonitor = 2;
    }

    // The order of these members matters: file is initialised from folder, and commands is built
    // on store and screen while its callbacks write to the lists. Being last, commands is
    // destroyed before the objects it uses.
    test::TempFolder folder;
    std::filesystem::path file = folder.path() / "Profile.dat";
    OstrelProfileStore store;
    SimulatedScreen screen;
    std::vector<std::pair<std::uint8_t, ByteString>> log;
    std::vector<std::u16string> messages;
    std::vector<bool> pasteItem;
    std::unique_ptr<ProfileCommands> commands;
};

TEST_F(ProfileMenuCommandsTest, SaveLogsCapturesTheCurrentProfileAndWritesTheFile) {
    // This load is the one apply that the count below expects; the save must not add a second.
    applier().LoadProfileX(3);
    buildScreen();
    commands->SaveProfile();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (std::pair<std::uint8_t, ByteString>{10, "Saving profile 3."}));
    EXPECT_TRUE(messages.empty());
    // Saving applies nothing.
    EXPECT_EQ(screen.applies, 1);
    EXPECT_EQ(applier().CurrentProfile, 3);

    const ProfileRecord& saved = profile(3);
    EXPECT_EQ(saved.Id, 3);
    EXPECT_EQ(saved.Name, "Profile 3");
    EXPECT_EQ(saved.WindowLeft, 300);
    EXPECT_EQ(saved.GeneralMonitor, 2);
    ASSERT_EQ(saved.PlayerCount(), 1u);
    // The saved position is not the player's own: 600 + 180 + 900 gives 1680 for the left and 400
    // + 1170 + 300 gives 1870 for the top.
    EXPECT_EQ(saved.Players[1].Left, 600 + 180 + 3 * 300);
    EXPECT_EQ(saved.Players[1].Top, 400 + 1170 + 2 * 150);
    ASSERT_EQ(saved.MonitorCount(), 2u);
    // Players are renumbered from 1 in the profile: the screen holds this one under key 2, and the
    // tile's reference to it is changed to match.
    EXPECT_EQ(saved.Monitors[1].Player, 1);
    EXPECT_EQ(saved.Monitors[1].Source, 1);
    EXPECT_EQ(saved.Monitors[1].PlayerIndex, 1);
    EXPECT_EQ(saved.Monitors[2].Player, 0);
    EXPECT_EQ(saved.Monitors[2].Source, 12);

    // The whole list is in the file: profile 3 as captured, the rest as before.
    std::vector<ProfileRecord> read;
    ProfileRecord temp;
    ASSERT_EQ(LoadProfiles(read, temp, file).status, ProfileFileStatus::Read);
    ASSERT_EQ(read.size(), store.profiles().Profiles.size());
    // The server port does not survive the file and reads back as -1, so the expected copy gets -1
    // before the comparison. Both loops start at 1 because entry 0 is not a real player or
    // monitor: a profile with one player keeps it in Players[1].
    for (std::size_t n = 0; n < read.size(); ++n) {
        ProfileRecord expected = store.profiles().Profiles[n];
        for (std::size_t i = 1; i < expected.Players.size(); ++i)
            expected.Players[i].ServerPort = -1;
        for (std::size_t i = 1; i < expected.Monitors.size(); ++i)
            expected.Monitors[i].ServerPort = -1;
        EXPECT_EQ(read[n], expected) << n;
    }
}

TEST_F(ProfileMenuCommandsTest, ASaveDuringAnApplyStoresNothing) {
    applier().LoadProfileX(3);
    buildScreen();
    const ProfileRecord before = profile(3);
    // The flag is set by hand to stand for an apply in progress. The empty log shows that the
    // command gives up before it even announces the save.
    applier().ProfileApplying = true;
    commands->SaveProfile();
    applier().ProfileApplying = false;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(profile(3), before);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ProfileMenuCommandsTest, ARefusedCaptureIsReportedAndKeepsProfileAndFile) {
    applier().LoadProfileX(3);
    buildScreen();
    // A first, successful save gives the profile and the file known contents, so a refused save
    // that changed either of them would show up.
    commands->SaveProfile();
    const std::string bytes = fileBytes(file);
    ASSERT_FALSE(bytes.empty());
    const ProfileRecord saved = profile(3);
    log.clear();

    // A second player with 256 tracks.
    SimulatedScreen::Player big;
    big.name = "Big";
    // 256 is one more than the limit of 255. The receivers run from 100 to 355 and so do not
    // collide with receiver 30 of the first player.
    for (int t = 0; t < 256; ++t) {
        big.tracks.push_back({kProfileSourceTrack, 1, {}});
        big.receivers.push_back(static_cast<std::int16_t>(100 + t));
    }
    screen.players[4] = big;
    commands->SaveProfile();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].second, "Saving profile 3.");
    EXPECT_EQ(log[1].first, 10);
    // The text counts players in order, so the player stored under key 4 is called Player 2. The
    // same text goes to the log as bytes and to the message box as UTF-16.
    EXPECT_EQ(log[1].second,
              "Player 2 has 256 tracks; a profile holds at most 255. The profile was not saved.");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], utf8ToUtf16(log[1].second));
    EXPECT_EQ(profile(3), saved);
    EXPECT_EQ(fileBytes(file), bytes);
}

TEST_F(ProfileMenuCommandsTest, CopyPasteAndClear) {
    // Profile 3 holds a player; profile 5 a different rectangle.
    ProfilePlayerRecord player;
    player.Name = "Kept";
    profile(3).Players.push_back(player);
    profile(3).WindowWidth = 8000;
    profile(3).WindowHeight = 6000;
    profile(5).WindowWidth = 5000;
    profile(5).WindowHeight = 4000;

    struct Step {
        const char* what;
        std::function<void()> run;
        std::int16_t current;
        bool pasteEnabled;    // the applier's rule after the step
        int applies;          // applies so far
        std::size_t players;  // players on the screen
    };
    // The steps share one state and depend on their order: the paste into 5 needs the copy made on
    // 3, and the last paste shows that clearing 5 did not forget it. Pasting 3 onto itself leaves
    // the apply count at 1, while each later paste or clear adds one.
    const Step steps[] = {
        {"apply 3", [&] { applier().LoadProfileX(3); }, 3, false, 1, 1},
        {"copy on 3", [&] { commands->CopyProfile(); }, 3, false, 1, 1},
        {"paste on the copied profile does nothing", [&] { commands->PasteProfile(); }, 3, false, 1,
         1},
        {"apply 5: paste enabled", [&] { applier().LoadProfileX(5); }, 5, true, 2, 0},
        {"paste 3 into 5 and apply it", [&] { commands->PasteProfile(); }, 5, true, 3, 1},
        {"clear 5 and apply it", [&] { commands->ClearProfile(); }, 5, true, 4, 0},
        {"paste again: the copy is remembered", [&] { commands->PasteProfile(); }, 5, true, 5, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(applier().CurrentProfile, s.current);
        EXPECT_EQ(applier().PasteEnabled(), s.pasteEnabled);
        EXPECT_EQ(screen.applies, s.applies);
        EXPECT_EQ(screen.players.size(), s.players);
    }
    // The callback was called once in the whole sequence, with false. The later change to enabled
    // is visible only through the applier's PasteEnabled.
    EXPECT_EQ(pasteItem, std::vector<bool>{false});
    EXPECT_EQ(applier().CopiedProfile, 3);
    // Pasted: 5 keeps its id and name, takes 3's layout.
    EXPECT_EQ(profile(5).Id, 5);
    EXPECT_EQ(profile(5).Name, "Profile 5");
    EXPECT_EQ(profile(5).WindowWidth, 8000);
    ASSERT_EQ(profile(5).PlayerCount(), 1u);
    EXPECT_EQ(profile(5).Players[1].Name, "Kept");
    EXPECT_EQ(profile(3).PlayerCount(), 1u);

    // Clear: single-window mode, no rectangle, so the main window fills the screen.
    commands->ClearProfile();
    EXPECT_TRUE(profile(5).SingleWindow);
    EXPECT_EQ(profile(5).WindowWidth, 0);
    EXPECT_EQ(profile(5).PlayerCount(), 0u);
    EXPECT_EQ(profile(5).MonitorCount(), 0u);
    EXPECT_EQ(profile(5).Name, "Profile 5");
    EXPECT_TRUE(screen.singleWindow);
    EXPECT_EQ(screen.mainWidth, screen.ScreenWidthTwips());
    EXPECT_EQ(screen.mainHeight, screen.ScreenHeightTwips());
    // Nothing of this reaches the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace ostrel
