// The report wizard in the real main window, logged in to the bundled
// server: a count of three filters over two tills and a camera for an hour
// of yesterday, and a connection the server closes in the middle of one.
//
// The server runs as its own program with the shipped configuration and a
// user of this test's own; the client runs offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "client/foundation/ui/message_form.h"
#include "client/playback/text_count/text_count.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/shell_command.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// A user whose connection the server closes after its sixth message: in the
// middle of the first count's progress.
constexpr char kExtraUsers[] = R"(
[user closer]
password_sha1 = 0269F50D8530DC90AB4A49B526ADFCB53FB8531B
rights = 367
faults = close-after:6
)";

class TextCountEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        home = std::make_unique<test::ScopedEnv>("OSTREL2_HOME", folder.string());
        if (!server.startWithConfig(test::BundledServer::shippedConfig() + kExtraUsers))
            GTEST_SKIP() << "the recording-server program is not built";
    }

    test::ClientUnderTest loggedIn(const char* user) {
        ClientProgramOptions options = test::testClientProgramOptions(
            test::loginArguments(server.port(), user), folder / "Ostrel2.conf");
        options.showModalMessage = [this](const std::u16string&) { ++modalMessages; };
        options.openDocument = [this](const fs::path& path) {
            opened.push_back(path);
            return true;
        };
        bool ready = false;
        auto form = test::loadMainForm(std::move(options), &ready);
        EXPECT_TRUE(ready);
        AppMod& app = form->app();
        app.files().FilterList().clear();
        for (const char* name : {"TOTAL", "CASH", "CARD"})
            app.files().FilterList().Append({name, name});
        return form;
    }

    template <typename T>
    static T* visibleChild(MainForm& form) {
        for (QWidget* child : form.findChildren<QWidget*>()) {
            auto* found = dynamic_cast<T*>(child);
            if (found != nullptr && found->isVisible()) return found;
        }
        return nullptr;
    }

    // Opens the wizard (Ctrl+R), chooses every filter and the named sources
    // and yesterday 10:00:00 to 10:59:59, and presses Search.
    TextCount* search(MainForm& form, const std::vector<QString>& sources) {
        form.app().RunHotkey({'R', kCtrlMask});
        TextCount* wizard = visibleChild<TextCount>(form);
        if (wizard == nullptr) return nullptr;
        for (int i = 0; i < wizard->filterList().count(); ++i)
            wizard->filterList().item(i)->setSelected(true);
        for (const QString& name : sources) {
            const auto items = wizard->sourceList().findItems(name, Qt::MatchExactly);
            if (items.size() != 1) return nullptr;
            items[0]->setSelected(true);
        }
        const QDate yesterday = QDate::currentDate().addDays(-1);
        wizard->startDate().setDate(yesterday);
        wizard->startTime().setTime(QTime(10, 0, 0));
        wizard->endDate().setDate(yesterday);
        wizard->endTime().setTime(QTime(10, 59, 59));
        wizard->searchButton().click();
        return wizard;
    }

    test::BundledServer server;
    fs::path folder;
    std::unique_ptr<test::ScopedEnv> home;
    std::vector<fs::path> opened;
    int modalMessages = 0;
};

TEST_F(TextCountEndToEndTest, ThreeFiltersOverTwoTillsAndACameraMakeTheReport) {
    auto form = loggedIn("demo:demo");
    TextCount* wizard = search(*form, {"Till 1", "Till 2", "Entrance"});
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(test::runEventsUntil([&] { return !opened.empty(); }));
    const fs::path report = folder / "Report.pdf";
    EXPECT_EQ(opened, (std::vector<fs::path>{report}));
    ASSERT_TRUE(fs::exists(report));
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(modalMessages, 0);

    // The list shows the sources in receiver order: Entrance, Till 1, Till 2.
    const TextCountSnapshot& snapshot = wizard->session().Snapshot();
    ASSERT_EQ(snapshot.sources.size(), 3u);
    EXPECT_EQ(snapshot.sources[0].name, "Entrance");
    const auto& counts = wizard->session().Counts();
    // An hour of recorded receipt lines: 50 receipts, each with one total
    // and one payment by cash or card; the camera recorded no text.
    EXPECT_EQ(counts[0], (std::vector<std::int32_t>{0, 0, 0}));
    for (std::size_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(counts[k][0], 50);
        EXPECT_EQ(counts[k][1] + counts[k][2], 50);
    }

    if (test::toolAvailable("qpdf") && test::toolAvailable("pdftotext")) {
        int exitCode = -1;
        test::runCommand("qpdf --check " + test::shellQuoted(report.string()), exitCode);
        EXPECT_EQ(exitCode, 0);
        const std::string text = test::runCommand(
            "pdftotext -layout " + test::shellQuoted(report.string()) + " -", exitCode);
        for (const char* part : {"Ostrel 2 Report", "by demo.", "Scanned period:", "TOTAL", "CASH",
                                 "CARD", "Till 1", "Till 2", "Entrance", "50"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

TEST_F(TextCountEndToEndTest, AConnectionClosedMidCountGivesNoReportButAMessage) {
    auto form = loggedIn("closer:closer");
    TextCount* wizard = search(*form, {"Till 1", "Till 2"});
    ASSERT_NE(wizard, nullptr);
    MessageForm* message = nullptr;
    ASSERT_TRUE(test::runEventsUntil([&] {
        message = visibleChild<MessageForm>(*form);
        return message != nullptr;
    }));
    EXPECT_EQ(message->text(), "Connection error: Unable to connect.");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(fs::exists(folder / "Report.pdf"));
    EXPECT_EQ(wizard->session().State(), TextCountState::Idle);
    EXPECT_TRUE(wizard->progressBar().isHidden());
}

}  // namespace
}  // namespace ostrel
