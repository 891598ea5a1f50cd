// The main window over a scripted socket: the load step, the login dialog's
// hand-over, and the ways out of the program through the dialog.

#include "client/session/main_window/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/settings_store.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "receiver/protocol/messages.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test drives the window by hand: start() runs the load step, toLoginDialog() fires the
// start-up timer, and the test then plays the server through fp.socket. The fake platform runs
// nothing by itself, so a state can be checked between any two steps.
class MainFormTest : public ::testing::Test {
protected:
    // The folder is named after the running test and emptied first, so settings left by an earlier
    // run cannot change the outcome.
    void SetUp() override {
        folder = dataFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    // The settings file is read during Start(), so a test that needs settings writes them before
    // calling this. The callbacks capture the fixture, so the returned form must not outlive it;
    // as a local of the test body it is destroyed first.
    test::ClientUnderTest start(std::vector<ByteString> arguments = {}) {
        ClientProgramOptions options;
        options.arguments = std::move(arguments);
        options.sessionPlatform = [this] { return fp.make(); };
        options.settingsFile = folder / "Ostrel2.conf";
        options.loadSkin = [] { return true; };
        options.showModalMessage = [](const std::u16string&) {};
        // Counting replaces the real program end, so the test process lives on and can check how
        // often it was asked for.
        options.endProgram = [this] { ++programEnds; };
        auto form = test::ClientUnderTest(std::move(options));
        form.program().Start();
        return form;
    }

    // The start-up tick: the login dialog opens.
    LoginDialog& toLoginDialog(MainForm& form) {
        // ASSERT macros need a void function, so these checks are EXPECTs and a failure does not
        // stop the test here.
        EXPECT_TRUE(fp.timer->armedWith(100ms));
        fp.timer->fire();
        LoginDialog* dialog = form.ExistingLoginDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    // Several passes let events posted by earlier handlers run too. processEvents() outside an
    // event loop leaves deleteLater() objects alone, hence the explicit delivery of
    // DeferredDelete.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeSessionPlatform fp;
    fs::path folder;
    int programEnds = 0;
};

TEST_F(MainFormTest, LoadStepLeavesTheWindowHiddenWithTheCommandLinesServer) {
    auto form = start({"-a10.1.2.3", "-p9000"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->session().State(), SessionState::SessionStartUp);
    EXPECT_EQ(form->app().login().ServerAddress(), "10.1.2.3");
    EXPECT_EQ(form->app().login().ServerPort(), 9000);
    // The profile file sits in the shared data folder, not in the test's own folder where the
    // settings are.
    EXPECT_EQ(form.program().ProfileFilePath(), dataFolder() / "Profile.dat");
    EXPECT_TRUE(form->app().monitors().SingleWindowMode());
    EXPECT_TRUE(form->wallWidget().TimerActive());
    EXPECT_EQ(form->ExistingLoginDialog(), nullptr);
    EXPECT_EQ(form->windowTitle(), "Ostrel 2");
}

TEST_F(MainFormTest, ProfileRectangleIsConvertedThroughTheScreensResolution) {
    // The window's part of a profile is the tested QtProfileMainWindow: twips
    // become pixels through the screen's logical resolution, not a fixed 15.
    auto form = start();
    // The test edits the records directly, which takes the concrete store behind the interface.
    auto* store = dynamic_cast<OstrelProfileStore*>(&form->app().profiles());
    ASSERT_NE(store, nullptr);
    const double perPixel = TwipsPerPixel(*form);
    ASSERT_GT(perPixel, 0);
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 120 pixels become 1800. The cast drops any
    // fraction of a twip.
    const auto twips = [&](int pixels) { return static_cast<std::int32_t>(pixels * perPixel); };
    // Index 3 is used below, so at least four profiles must exist.
    ASSERT_GT(store->profiles().Profiles.size(), 3u);
    ProfileRecord& profile = store->profiles().Profiles[3];
    profile.WindowLeft = twips(120);
    profile.WindowTop = twips(40);
    profile.WindowWidth = twips(500);
    profile.WindowHeight = twips(320);
    store->ApplyProfile(3);
    settle();
    // The stored rectangle is the outer frame, so it is compared with frameGeometry() and not
    // geometry().
    EXPECT_EQ(form->frameGeometry(), QRect(120, 40, 500, 320));
}

TEST_F(MainFormTest, LoadStepConfiguresTheDebugLogFromTheSettings) {
    {
        // The block closes the store before start() opens the same file.
        SettingsStore settings(folder / "Ostrel2.conf");
        // Not every value is taken as written: level 300 ends up as 6, size 0 as 10, and the delay
        // "no" still reads as true.
        settings.setValue("DebugLevel", "300");
        settings.setValue("LogSize", "0");
        settings.setValue("LogDelay", "no");
        settings.setValue("ClientLogPath", ByteString((folder / "client.log").string()));
        settings.setValue("SrvAddress", "recorder");
        settings.setValue("SrvPort", "9001");
    }
    // The port is given twice, 9001 in the settings and 9002 here. The command line wins, while
    // the address, given only in the settings, stays.
    auto form = start({"-p9002"});
    ASSERT_NE(form.program().logger(), nullptr);
    EXPECT_EQ(form.program().logger()->level(), 6);
    EXPECT_EQ(form.program().logger()->logSizeMb(), 10);
    EXPECT_TRUE(form.program().logger()->delay());
    EXPECT_EQ(form.program().logger()->logPath(), folder / "client.log");
    EXPECT_EQ(form->app().login().ServerAddress(), "recorder");
    EXPECT_EQ(form->app().login().ServerPort(), 9002);
}

TEST_F(MainFormTest, OkHandsServerUserAndDigestToTheSession) {
    auto form = start();
    LoginDialog& dialog = toLoginDialog(*form);
    EXPECT_TRUE(dialog.isVisible());
    // With neither arguments nor settings the dialog offers the default server.
    EXPECT_EQ(dialog.serverBox()->currentText(), "127.0.0.1:8765");
    // The text is split at the colon into host and port, which the session and the socket must
    // both receive.
    dialog.serverBox()->setEditText("rec.example:9100");
    dialog.userBox()->setText("admin");
    dialog.passwordBox()->setText("secret");
    dialog.okButton()->click();

    EXPECT_EQ(form->app().login().ServerAddress(), "rec.example");
    EXPECT_EQ(form->app().login().ServerPort(), 9100);
    EXPECT_EQ(form->app().login().UserName(), "admin");
    EXPECT_EQ(form->app().login().PasswordHash(), PWHash::fromPassword("secret"));
    EXPECT_EQ(form->session().State(), SessionState::SessionConnecting);
    EXPECT_EQ(fp.socket->lastHost, "rec.example");
    EXPECT_EQ(fp.socket->lastPort, 9100);
    // OK only hides the dialog; the object is still there to be asked.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainFormTest, CloseInTheLoginDialogEndsTheProgramAndUnloadsIt) {
    auto form = start();
    LoginDialog& dialog = toLoginDialog(*form);
    dialog.closeButton()->click();  // unloads the dialog from inside its own handler
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(form->session().Quitting());
    // The dialog is already gone for the form here, so the reference above must not be used after
    // the click.
    EXPECT_EQ(form->ExistingLoginDialog(), nullptr);
    EXPECT_FALSE(form->wallWidget().TimerActive());
    settle();
    EXPECT_TRUE(fs::exists(ServerFiles::DefaultServersPath()));
}

TEST_F(MainFormTest, RejectedLoginReopensTheDialogWithTheMessage) {
    // The argument carries user and password separated by a colon.
    auto form = start({"-udemo:demo"});
    LoginDialog& first = toLoginDialog(*form);
    EXPECT_FALSE(first.isVisible());  // the automatic login went at once
    EXPECT_EQ(form->app().login().UserName(), "demo");
    fp.socket->accept();
    // The session response comes before the login response, as in the accepted login below.
    fp.socket->deliver(qmp::buildMessage(qmp::SessionResponse{"s"}));
    qmp::LoginResponse refused;
    refused.loginStatus = 0;
    fp.socket->deliver(qmp::buildMessage(refused));
    // The dialog is looked up again rather than reached through the earlier reference, since the
    // refusal may have replaced it.
    LoginDialog* dialog = form->ExistingLoginDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->state().messageShown);
    EXPECT_EQ(dialog->userBox()->text(), "demo");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, LogoffAfterLoginUnloadsTheDialogAndOpensANewOne) {
    auto form = start();
    LoginDialog& dialog = toLoginDialog(*form);
    dialog.userBox()->setText("admin");
    dialog.okButton()->click();
    fp.socket->accept();
    fp.socket->deliver(qmp::buildMessage(qmp::SessionResponse{"s"}));
    qmp::LoginResponse accepted;
    accepted.loginStatus = 1;
    // Any nonzero rights would do; they make the zero after logoff meaningful.
    accepted.userRights = 367;
    fp.socket->deliver(qmp::buildMessage(accepted));
    // The window shows as soon as the login is accepted, but the session is ready only after the
    // stream info response that follows.
    EXPECT_TRUE(form->isVisible());
    fp.socket->deliver(qmp::buildMessage(qmp::StreamNGNInfoResponse{}));
    EXPECT_EQ(form->session().State(), SessionState::SessionReady);

    form->Logoff_Click();
    EXPECT_EQ(form->session().State(), SessionState::SessionLoginDialog);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->app().login().UserName().empty());
    EXPECT_EQ(form->app().login().Rights().word(), 0);
    // Logoff opens this dialog directly, without another timer tick. The first reference is stale
    // by now.
    LoginDialog* reopened = form->ExistingLoginDialog();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_TRUE(reopened->userBox()->text().isEmpty());
    // Pending deletions run while the form still exists.
    settle();
}

}  // namespace
}  // namespace ostrel
