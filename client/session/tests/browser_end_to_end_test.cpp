// The archive browser in the real main window, logged in to the bundled
// server: listing, archiving, deleting, the server's refusal, the time-out
// and the choice of a file for the player setup dialog.
//
// The server runs as its own program with the shipped configuration and a
// few users of this test's own; the client runs offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "client/foundation/ui/message_form.h"
#include "client/playback/browser/browser.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/session/adapters/app_mod_player_tool.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Users beside the shipped demo user: archive and playback but no clean-up,
// and one whose source-file requests the server never answers.
constexpr char kExtraUsers[] = R"(
[user keeper]
password_sha1 = 9FDE3A3E84A9EA30B16447DDB432F621CA3561BD
rights = 33

[user slow]
password_sha1 = 57E8A7776D6892A83F2A49678F8141F4FB883E62
rights = 367
faults = no-answer:0015
)";

class BrowserEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (!server.startWithConfig(test::BundledServer::shippedConfig() + kExtraUsers))
            GTEST_SKIP() << "the recording-server program is not built";
    }

    // The main window logged in as `user` ("name:password"), its session ready.
    test::ClientUnderTest loggedIn(const char* user) {
        bool ready = false;
        auto form = test::loadMainForm(
            test::testClientProgramOptions(test::loginArguments(server.port(), user),
                                           folder / "Ostrel2.conf"),
            &ready);
        EXPECT_TRUE(ready);
        // A wall large enough to hold the browser inside it.
        form->resize(900, 700);
        return form;
    }

    static bool runUntil(const std::function<bool()>& condition, int deadlineMs = 15000) {
        return test::runEventsUntil(condition, deadlineMs);
    }

    // The windows have no meta-object of their own, so they are told apart
    // by their C++ type.
    template <typename T>
    static T* visibleChild(MainForm& form) {
        for (QWidget* child : form.findChildren<QWidget*>()) {
            auto* found = dynamic_cast<T*>(child);
            if (found != nullptr && found->isVisible()) return found;
        }
        return nullptr;
    }
    static Browser* widget(MainForm& form) { return visibleChild<Browser>(form); }

    // The browser waiting for nothing, with its list shown.
    static bool settled(Browser& b) { return b.state().Enabled && !b.state().RequestedFolder; }

    static std::vector<ByteString> names(const AppMod& app) {
        std::vector<ByteString> out;
        for (std::size_t i = 1; i < app.lists().ArchiveFileList().size(); ++i)
            out.push_back(app.lists().ArchiveFileList()[i].FileName);
        return out;
    }

    // The generated archive's name of source 1's file of that day and hour.
    static ByteString fileName(const QDate& day, int hour) {
        return QStringLiteral("001%1%2%3.AVI")
            .arg(day.month(), 1, 16)
            .arg(day.day(), 2, 10, QLatin1Char('0'))
            .arg(hour, 2, 10, QLatin1Char('0'))
            .toUpper()
            .toStdString();
    }

    test::BundledServer server;
    fs::path folder;
};

TEST_F(BrowserEndToEndTest, ArchiveModeListsTheSourcesAndArchivesAFile) {
    auto form = loggedIn("demo:demo");
    AppMod& app = form->app();
    form->commands().RunCommand(MainCommand::Arch);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    // Single-window mode: a child of the main window.
    EXPECT_EQ(browser->parentWidget(), form.get());
    EXPECT_FALSE(browser->isWindow());
    ASSERT_TRUE(runUntil([&] { return settled(*browser) && browser->fileList().count() > 0; }));

    // Every live source, in the order of the pool.
    ASSERT_EQ(browser->sourceList().count(), static_cast<int>(app.lists().Streams().size() - 1));
    EXPECT_EQ(browser->sourceList().itemText(0), "Entrance");
    EXPECT_EQ(browser->sourceList().currentIndex(), 0);
    EXPECT_FALSE(browser->archiveOption().isEnabled());  // source folders only

    // Entrance's recordings, line by line.
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    ASSERT_EQ(browser->fileList().count(), 8);
    ASSERT_EQ(app.lists().ArchiveFileList().size(), 9u);
    EXPECT_EQ(app.lists().ArchiveFileList()[1].FileName, fileName(yesterday, 8));
    EXPECT_EQ(app.lists().ArchiveFileList()[8].FileName,
              fileName(today, 11).substr(0, 8) + "_continuous.avi");
    std::int64_t total = 0;
    for (int i = 0; i < 8; ++i) {
        const ArchiveFileItem& file =
            app.lists().ArchiveFileList()[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(browser->fileList().item(i)->text().toStdString(), browser::FileLine(file));
        EXPECT_EQ(browser->state().FilePaths[static_cast<std::size_t>(i) + 1],
                  "SRC\\Entrance\\" + file.FileName);
        total += file.FileSize / 1048576;
    }
    EXPECT_EQ(browser->fileList().item(0)->text().left(15),
              QString::fromStdString(fileName(yesterday, 8)) + "   ");
    EXPECT_EQ(browser->fileList().item(7)->text().left(15),
              QString::fromStdString(fileName(today, 11).substr(0, 8)) + "_con   ");
    EXPECT_EQ(browser->totalLine().text(),
              QStringLiteral("Total %1MB in 8 files.").arg(static_cast<qlonglong>(total)));
    // A language change writes the total line again with the same counts.
    app.ReloadAllLanguages(2);
    EXPECT_EQ(browser->totalLine().text(),
              QStringLiteral("Kokku %1MB 8 failis.").arg(static_cast<qlonglong>(total)));
    app.ReloadAllLanguages(1);
    EXPECT_EQ(browser->totalLine().text(),
              QStringLiteral("Total %1MB in 8 files.").arg(static_cast<qlonglong>(total)));

    // The second file archived: gone from the source's list...
    const ByteString archived = app.lists().ArchiveFileList()[2].FileName;
    browser->fileList().setCurrentRow(1);
    ASSERT_TRUE(browser->actionButton().isEnabled());
    browser->actionButton().click();
    ASSERT_TRUE(runUntil([&] { return settled(*browser) && browser->fileList().count() == 7; }));
    const std::vector<ByteString> left = names(app);
    EXPECT_EQ(std::count(left.begin(), left.end(), archived), 0);

    // ... and into the newest archive folder.
    form->commands().RunCommand(MainCommand::Cleanup);
    ASSERT_TRUE(runUntil([&] { return settled(*browser); }));
    browser->archiveOption().click();
    ASSERT_TRUE(runUntil([&] {
        return settled(*browser) && browser->state().Option == BrowserOption::Archive &&
               browser->fileList().count() > 0;
    }));
    EXPECT_EQ(browser->folderList().currentIndex(), 0);
    EXPECT_EQ(browser->folderList().itemText(0),
              today.addMonths(-1).toString(QStringLiteral("yyyy-MM")));
    const std::vector<ByteString> inFolder = names(app);
    EXPECT_EQ(std::count(inFolder.begin(), inFolder.end(), archived), 1);

    // The close box unloads the browser; the next opening loads a new one.
    browser->close();
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    form->commands().RunCommand(MainCommand::Arch);
    EXPECT_TRUE(app.tools().IsToolVisible(ToolWindowKind::Browser));
}

TEST_F(BrowserEndToEndTest, CleanupModeDeletesAFileInAFolder) {
    auto form = loggedIn("demo:demo");
    form->commands().RunCommand(MainCommand::Cleanup);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(runUntil([&] { return settled(*browser); }));
    browser->archiveOption().click();
    ASSERT_TRUE(runUntil([&] {
        return settled(*browser) && browser->state().Option == BrowserOption::Archive &&
               browser->fileList().count() > 0;
    }));
    const int before = browser->fileList().count();
    const ByteString doomed = form->app().lists().ArchiveFileList()[1].FileName;
    EXPECT_EQ(browser->state().FilePaths[1], "ARC\\" + browser->state().Folders[0] + "\\" + doomed);
    browser->actionButton().click();
    ASSERT_TRUE(
        runUntil([&] { return settled(*browser) && browser->fileList().count() == before - 1; }));
    const std::vector<ByteString> left = names(form->app());
    EXPECT_EQ(std::count(left.begin(), left.end(), doomed), 0);
}

TEST_F(BrowserEndToEndTest, TheServersRefusalIsShownAndTheListAskedForAgain) {
    auto form = loggedIn("keeper:keeper");  // no clean-up right
    // The server decides: open the clean-up browser as the client state would.
    form->app().tools().Browser().RunBrowser(2);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(runUntil([&] { return settled(*browser) && browser->fileList().count() == 8; }));
    browser->actionButton().click();
    MessageForm* message = nullptr;
    ASSERT_TRUE(runUntil([&] {
        message = visibleChild<MessageForm>(*form);
        return message != nullptr && settled(*browser);
    }));
    EXPECT_EQ(message->text(), "Error:: 4 - Not allowed for this user");
    EXPECT_EQ(browser->fileList().count(), 8);
    EXPECT_TRUE(browser->actionButton().isEnabled());
}

TEST_F(BrowserEndToEndTest, AnUnansweredListIsEmptyAfterTheTimeOut) {
    auto form = loggedIn("slow:slow");
    form->commands().RunCommand(MainCommand::Arch);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->sourceList().isEnabled());
    EXPECT_FALSE(browser->state().Enabled);
    ASSERT_TRUE(runUntil([&] { return browser->state().Enabled; }));
    EXPECT_EQ(form->session().State(), SessionState::SessionReady);
    EXPECT_EQ(browser->fileList().count(), 0);
    EXPECT_TRUE(browser->totalLine().text().isEmpty());
    EXPECT_TRUE(browser->sourceList().isEnabled());
    EXPECT_FALSE(browser->actionButton().isEnabled());
}

TEST_F(BrowserEndToEndTest, SelectModeHandsTheFileToThePlayerSetup) {
    auto form = loggedIn("demo:demo");
    AppMod& app = form->app();
    app.tools().Browser().RunBrowser(1);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(runUntil([&] { return settled(*browser) && browser->fileList().count() == 8; }));
    EXPECT_EQ(browser->actionButton().text(), "Select");
    EXPECT_EQ(browser->closeButton().text(), "Cancel");
    const ArchiveFileItem chosen = app.lists().ArchiveFileList()[3];
    browser->fileList().setCurrentRow(2);
    browser->actionButton().click();
    EXPECT_FALSE(browser->isVisible());
    // The setup dialog shows the chosen path (with no track chosen, no day).
    PlayerToolDialog* tool = PlayerToolDialogOf(app.tools().PlayerTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->state().filePath, "SRC\\Entrance\\" + chosen.FileName);
    EXPECT_TRUE(tool->state().applyEnabled);
    EXPECT_FALSE(tool->state().FileDate.has_value());
}

TEST_F(BrowserEndToEndTest, KeysCaptionsCloseButtonAndWindowMode) {
    auto form = loggedIn("demo:demo");
    AppMod& app = form->app();
    app.monitors().SetSingleWindowMode(false);
    form->commands().RunCommand(MainCommand::Arch);
    Browser* browser = widget(*form);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isWindow());  // a window of its own outside single-window mode
    EXPECT_EQ(browser->windowTitle(), "Browser");
    EXPECT_EQ(browser->actionButton().text(), "Archieve");
    EXPECT_EQ(browser->closeButton().text(), "Close");
    ASSERT_TRUE(runUntil([&] { return settled(*browser); }));

    // Keys the browser does not use go to the shared hot keys: Ctrl+D opens
    // the clean-up mode.
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QCoreApplication::sendEvent(&browser->fileList(), &ctrlD);
    EXPECT_EQ(browser->state().Mode, BrowserMode::Delete);
    EXPECT_EQ(browser->actionButton().text(), "Delete");
    ASSERT_TRUE(runUntil([&] { return settled(*browser); }));

    app.ReloadAllLanguages(2);
    EXPECT_EQ(browser->windowTitle(), "Otsija");
    EXPECT_EQ(browser->actionButton().text(), "Kustuta");
    app.ReloadAllLanguages(1);

    // Close hides the browser; it stays loaded with its mode.
    browser->closeButton().click();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(app.tools().IsToolVisible(ToolWindowKind::Browser));
    EXPECT_NE(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    EXPECT_EQ(browser->state().Mode, BrowserMode::Delete);
}

}  // namespace
}  // namespace ostrel
