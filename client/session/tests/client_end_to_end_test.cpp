// The client against the bundled recording server on loopback: start with
// the command line, automatic login, stream list, receivers, rejection,
// the server going away, and the quit.
//
// The server runs as its own program (built beside this test) on a free
// port; the client runs offscreen with real sockets and timers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "client/foundation/core/data_folder.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/recent_servers.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

const char* env(const char* name) { return test::envOrEmpty(name); }

using ServerProcess = test::BundledServer;
using test::runEventsUntil;

// Gives each test its own server process and settings folder. The client is a local of the test
// body, so it is destroyed before the server and the counters its callbacks write to.
class ClientEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(env("OSTREL2_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left, so settings saved then cannot
        // influence this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    test::ClientUnderTest startClient(std::vector<ByteString> arguments) {
        ClientProgramOptions options =
            test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf");
        // Messages are collected instead of shown, since a modal box would wait for a user and
        // stall the test. The end of the program is likewise only counted.
        options.showModalMessage = [this](const std::u16string& m) { modalMessages.push_back(m); };
        options.endProgram = [this] { ++programEnds; };
        return test::loadMainForm(std::move(options));
    }

    // Reads the port at the time of the call, so call it after the server has been started or
    // restarted.
    std::vector<ByteString> loginArguments(const char* user) {
        return test::loginArguments(server.port(), user);
    }

    // Collects the indexes from 1 upwards, so the result is in ascending order and can be compared
    // with an expected list directly.
    static std::vector<std::int16_t> receiversInUse(AppMod& app) {
        std::vector<std::int16_t> out;
        for (std::int16_t i = 1; i <= app.receivers().LastIndex(); ++i) {
            if (app.receivers().IsReceiverInUse(i)) out.push_back(i);
        }
        return out;
    }

    ServerProcess server;
    fs::path folder;
    std::vector<std::u16string> modalMessages;
    int programEnds = 0;
};

TEST_F(ClientEndToEndTest, LogsInFromTheCommandLineAndStartsOneReceiverPerStream) {
    auto form = startClient(loginArguments("demo:demo"));
    // Loading returns before the login has run; the login makes progress only while runEventsUntil
    // processes events. The window stays hidden until then.
    EXPECT_EQ(form->session().State(), SessionState::SessionStartUp);
    EXPECT_FALSE(form->isVisible());

    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    AppMod& app = form->app();
    EXPECT_TRUE(form->isVisible());
    // 367 is 1 + 2 + 4 + 8 + 32 + 64 + 256, which is every bit named in UserRight.
    EXPECT_EQ(app.login().Rights().word(), 367);
    // The demo sources from element 1, each on the receiver of its position.
    ASSERT_GE(app.lists().Streams().size(), 3u);
    EXPECT_EQ(app.lists().Streams()[1].StreamName, "Entrance");
    // With four elements in the stream list this gives 1, 2, 3. Comparing whole lists also catches
    // a receiver started without a stream, not just a missing one.
    std::vector<std::int16_t> expected;
    for (std::size_t i = 1; i < app.lists().Streams().size(); ++i)
        expected.push_back(static_cast<std::int16_t>(i));
    ASSERT_EQ(receiversInUse(app), expected);
    EXPECT_EQ(app.receivers().Receiver(1)->GetSrcName(), "Entrance");
    EXPECT_EQ(app.receivers().Receiver(1)->GetSrcAddress(), "127.0.0.1");
    EXPECT_EQ(app.receivers().Receiver(1)->GetSrcPort(), server.port());
    EXPECT_EQ(app.files().RecentServers().at(1), "127.0.0.1:" + std::to_string(server.port()));

    // A receiver connects when first polled and brings its source's data.
    OstrelRec* entrance = app.receivers().Receiver(1)->control();
    ASSERT_NE(entrance, nullptr);
    EXPECT_TRUE(runEventsUntil([&] { return entrance->GetDataType() == 1; }));
}

TEST_F(ClientEndToEndTest, ProfileZeroOfTheCommandLinesFileFillsTheWall) {
    const fs::path demoWall = fs::path(env("OSTREL_SOURCE_DIR")) / "assets" / "DemoWall.dat";
    if (!fs::exists(demoWall)) GTEST_SKIP() << "no demo wall file";
    std::vector<ByteString> arguments = loginArguments("demo:demo");
    // The option and its path form one argument, with no space between them.
    arguments.push_back("-f" + demoWall.string());
    auto form = startClient(std::move(arguments));
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    // Shows that the store really works on the file from the command line and not on a default
    // one, before its monitors are counted.
    EXPECT_EQ(form.program().profileStore().filePath(), demoWall);
    EXPECT_EQ(form->app().monitors().CountMonitors(), 9);
    // The wall refresh draws the tiles from the receivers it polls.
    EXPECT_TRUE(runEventsUntil([&] { return form->wallWidget().refresh().TilesRedrawn() > 0; }));
}

TEST_F(ClientEndToEndTest, WrongPasswordShowsTheRejectionInTheLoginDialog) {
    auto form = startClient(loginArguments("demo:wrong"));
    // The dialog may not exist yet while events run, hence the null test. Visibility alone is not
    // enough either, because the text is checked right after the wait.
    ASSERT_TRUE(runEventsUntil([&] {
        LoginDialog* dialog = form->ExistingLoginDialog();
        return dialog != nullptr && dialog->isVisible() && dialog->state().messageShown;
    }));
    LoginDialog* dialog = form->ExistingLoginDialog();
    EXPECT_EQ(dialog->messageLabel()->text(),
              "Server error message: Invalid user name or password.");
    EXPECT_EQ(dialog->userBox()->text(), "demo");
    EXPECT_EQ(form->session().State(), SessionState::SessionLoginRequested);
    EXPECT_FALSE(form->isVisible());
    // No rights and no receivers may come from a rejected login.
    EXPECT_EQ(form->app().login().Rights().word(), 0);
    EXPECT_TRUE(receiversInUse(form->app()).empty());
}

// The server answers the rejected logins of an address later and later (here
// from 0.2 s, doubling up to 1 s); the client shows each one as the
// rejection it is, never as a lost connection, and takes the right password
// after them.
TEST_F(ClientEndToEndTest, SlowedRejectionsStillShowTheRejectionText) {
    std::string config = test::BundledServer::shippedConfig();
    const std::string threads = "io_threads = 2";
    const std::size_t at = config.find(threads);
    // Guards the insertion below: without a match there would be no valid position to insert at.
    ASSERT_NE(at, std::string::npos);
    // The new lines go directly after the io_threads line so that they fall in the same section of
    // the configuration.
    config.insert(at + threads.size(), "\nlogin_delay = 0.2\nlogin_delay_max = 1");
    // SetUp has already started a server with the shipped configuration, so it is replaced here,
    // before loginArguments asks for the port.
    server.stop();
    ASSERT_TRUE(server.startWithConfig(config));

    QElapsedTimer clock;
    clock.start();
    auto form = startClient(loginArguments("demo:wrong"));
    const auto rejectionShown = [&] {
        LoginDialog* dialog = form->ExistingLoginDialog();
        return dialog != nullptr && dialog->isVisible() && dialog->state().messageShown;
    };
    // The delay doubles from 200 ms to 400 and 800; the next step would be 1600 but is held at the
    // 1000 ms limit, and stays there. These are lower bounds only, as a slow machine may add any
    // amount of time.
    const int leastMs[] = {200, 400, 800, 1000, 1000};
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt + 1);
        // The first attempt is the automatic login from the command line; the later ones go
        // through the dialog. The first timing therefore includes loading the client, which can
        // only lengthen it.
        if (attempt > 0) {
            LoginDialog* dialog = form->ExistingLoginDialog();
            dialog->passwordBox()->setText("wrong");
            clock.restart();
            dialog->okButton()->click();
            // The dialog must be hidden by now. If it were still visible with the old message,
            // rejectionShown could be true at once and the wait would measure nothing.
            ASSERT_FALSE(dialog->isVisible());
        }
        ASSERT_TRUE(runEventsUntil(rejectionShown));
        EXPECT_GE(clock.elapsed(), leastMs[attempt]);
        EXPECT_EQ(form->ExistingLoginDialog()->messageLabel()->text(),
                  "Server error message: Invalid user name or password.");
        EXPECT_EQ(form->app().login().Rights().word(), 0);
    }
    LoginDialog* dialog = form->ExistingLoginDialog();
    // The same dialog and client are used again, so this also shows that five rejections leave the
    // session able to log in.
    dialog->passwordBox()->setText("demo");
    dialog->okButton()->click();
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    EXPECT_EQ(form->app().login().Rights().word(), 367);
}

TEST_F(ClientEndToEndTest, ServerGoingAwayLogsOff) {
    auto form = startClient(loginArguments("demo:demo"));
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    server.stop();
    // A lost server leads to SessionLoginDialog, whereas a rejected password leaves the session in
    // SessionLoginRequested.
    ASSERT_TRUE(runEventsUntil(
        [&] { return form->session().State() == SessionState::SessionLoginDialog; }));
    LoginDialog* dialog = form->ExistingLoginDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->state().messageShown);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(receiversInUse(form->app()).empty());
    // The credentials are dropped at log-off, along with the receivers.
    EXPECT_TRUE(form->app().login().UserName().empty());
    EXPECT_TRUE(form->app().login().PasswordHash().empty());
}

TEST_F(ClientEndToEndTest, QuitReleasesEverythingAndSavesTheRecentServers) {
    auto form = startClient(loginArguments("demo:demo"));
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    form->Quit_Click();
    // No events are run after Quit_Click, so everything checked from here on must have happened
    // within the call itself.
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(form->session().Quitting());
    EXPECT_TRUE(receiversInUse(form->app()).empty());
    EXPECT_EQ(form.program().logger(), nullptr);
    EXPECT_FALSE(form->wallWidget().TimerActive());
    EXPECT_EQ(form->session().socket().state(), SocketState::Closed);
    // Reads the list back from disk, which proves that it was saved and not merely held in memory.
    const RecentServerList saved = LoadServers(ServerFiles::DefaultServersPath());
    EXPECT_EQ(saved.at(1), "127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(ClientEndToEndTest, ArchiveRequestsBringTheServersFilesToTheBrowser) {
    auto form = startClient(loginArguments("demo:demo"));
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    AppMod& app = form->app();
    // The getter creates the browser hidden, so it has to be shown explicitly. The requests below
    // are then made on the session directly instead of through the browser's buttons.
    app.tools().Browser().SetVisible(true);
    MainSession& session = form->session();

    session.BrowserSrcFileRequest(1, false);
    // The state changes within the call. This matters for the wait that follows: if the session
    // were still ready here, the wait would end before the answer came.
    EXPECT_EQ(session.State(), SessionState::SessionSourceFilesRequested);
    ASSERT_TRUE(runEventsUntil([&] { return session.State() == SessionState::SessionReady; }));
    ASSERT_EQ(app.lists().ArchiveFileList().size(), 9u);  // eight recordings from element 1
    // A copy, because the list is filled again by the later requests while the name is still
    // needed.
    const ArchiveFileItem first = app.lists().ArchiveFileList()[1];
    EXPECT_GT(first.FileSize, 0);
    EXPECT_LT(first.StartTime, first.EndTime);

    session.BrowserFileFunction(first.FileName, 0);
    ASSERT_TRUE(runEventsUntil([&] { return session.State() == SessionState::SessionReady; }));
    // The list is asked for again so that the count comes from the server: the nine elements drop
    // to eight, as one of the eight recordings has left the source.
    session.BrowserSrcFileRequest(1, false);
    ASSERT_TRUE(runEventsUntil([&] { return session.State() == SessionState::SessionReady; }));
    EXPECT_EQ(app.lists().ArchiveFileList().size(), 8u);

    session.BrowserArchStructure();
    ASSERT_TRUE(runEventsUntil([&] { return session.State() == SessionState::SessionReady; }));
    session.BrowserArchFileRequest("no such folder");
    ASSERT_TRUE(runEventsUntil([&] { return session.State() == SessionState::SessionReady; }));
    // Only the unused element 0 remains. An unknown folder thus gives an empty list and a session
    // that is ready again, not a log-off.
    EXPECT_EQ(app.lists().ArchiveFileList().size(), 1u);
}

TEST_F(ClientEndToEndTest, MissingSkinEndsTheProgramBeforeTheLoginDialog) {
    // Built by hand because startClient takes only arguments and gives no way to replace loadSkin.
    ClientProgramOptions options;
    options.settingsFile = folder / "Ostrel2.conf";
    options.loadSkin = [] { return false; };
    options.showModalMessage = [this](const std::u16string& m) { modalMessages.push_back(m); };
    options.endProgram = [this] { ++programEnds; };
    ClientProgram program(std::move(options));
    program.Start();
    ASSERT_TRUE(runEventsUntil([&] { return programEnds > 0; }));
    // Comparing the whole list also proves that no second message followed.
    EXPECT_EQ(modalMessages, (std::vector<std::u16string>{u"Skin file SWButtons.bmp not found."}));
    EXPECT_EQ(program.window().ExistingLoginDialog(), nullptr);
}

TEST_F(ClientEndToEndTest, ThePasswordReachesNeitherTheLogNorTheSettings) {
    auto form = startClient(loginArguments("demo:demo"));
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    // The digest and the log path are both taken before quitting, since the logger is gone after
    // Quit_Click. The digest is searched for as well as the plain text, because it is the form in
    // which the client holds the password.
    const ByteString digest(form->app().login().PasswordHash().digits());
    const fs::path log = form.program().logger()->logPath();
    // Quitting comes before the reading, so that what the client writes on its way out, such as
    // the recent servers, is searched too.
    form->Quit_Click();
    for (const fs::path& file :
         {log, folder / "Ostrel2.conf", fs::path(ServerFiles::DefaultServersPath())}) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(digest), std::string::npos) << file;
        // The user name and the password are both "demo", so that word alone would not tell which
        // of them was written; the pair as given on the command line does.
        EXPECT_EQ(text.find("demo:demo"), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace ostrel
