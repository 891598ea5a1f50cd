#pragma once

// The base of the end-to-end tests of a profile's players: the bundled
// recording server as its own program, a profile file in a folder of the
// test's own, the program's main window logged in with it, and look-ups in
// the client's state.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/file/profile_file.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/scoped_env.h"
#include "server/server_config.h"

namespace ostrel::test {

// Profile 0, "Player", single-window: one player, "Yesterday", of those
// tracks, and a 320 x 240 tile for each track i at 100 + 15i, as a saved
// profile holds them.
inline ProfileRecord tiledPlayerProfile(const std::vector<ProfileTrackRecord>& tracks) {
    ProfileRecord p;
    p.Id = 0;
    p.Name = "Player";
    p.SingleWindow = true;
    ProfilePlayerRecord player;
    player.Name = "Yesterday";
    player.TrackCount = static_cast<std::uint8_t>(tracks.size());
    player.Tracks.insert(player.Tracks.end(), tracks.begin(), tracks.end());  // after element 0
    p.Players.push_back(player);
    for (int i = 1; i <= player.TrackCount; ++i) {
        ProfileMonitorRecord m;
        m.Left = m.Top = 100 + 15 * i;
        m.Width = 320;
        m.Height = 240;
        m.Source = i;  // the player's track position
        m.Name = "Track " + std::to_string(i);
        m.Player = 1;
        m.PlayerIndex = -1;
        p.Monitors.push_back(m);
    }
    return p;
}

class PlayerEndToEndTest : public ::testing::Test {
protected:
    // The server started with that configuration (false when the program is
    // not built: the test skips), its sources read from the same text.
    bool StartServer(const std::string& config) {
        if (!server.startWithConfig(config)) return false;
        sources = server::parseServerConfig(config).config.value().sources;
        return true;
    }
    // The folder <home>/name made anew, with the profiles in its Player.dat.
    void SaveProfileFile(const char* name, const std::vector<ProfileRecord>& profiles) {
        folder = std::filesystem::path(envOrEmpty("OSTREL2_HOME")) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SaveProfiles(profiles, folder / "Player.dat").ok());
    }
    // The main window's options: logged in to the server as `user`
    // ("name:password"), with the profile file and the folder's settings.
    ClientProgramOptions FormOptions(const char* user) {
        std::vector<ByteString> arguments = loginArguments(server.port(), user);
        arguments.push_back("-f" + (folder / "Player.dat").string());
        return testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf");
    }
    void TearDown() override {
        if (form) form->Quit_Click();
    }

    AppMod& app() { return form->app(); }
    // The first player slot in use; 0 when none is.
    std::int16_t openPlayer() {
        for (std::int16_t n = 1; n <= app().players().LastPlayerSlot(); ++n)
            if (app().players().IsPlayerSlotInUse(n)) return n;
        return 0;
    }
    // The server's source of that id (the first for an unknown id).
    const server::SourceConfig& source(std::int16_t id) {
        for (const server::SourceConfig& s : sources)
            if (s.id == id) return s;
        return sources.front();
    }

    BundledServer server;
    std::vector<server::SourceConfig> sources;
    std::filesystem::path folder;
    test::ClientUnderTest form;
};

}  // namespace ostrel::test
