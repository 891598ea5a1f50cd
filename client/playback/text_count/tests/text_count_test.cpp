// The report wizard window with a fake client and a scripted server.

#include "client/playback/text_count/text_count.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <filesystem>

#include "client/foundation/core/field_codec.h"
#include "client/playback/tests/support/fake_sources.h"
#include "client/playback/tests/support/fake_text_count_host.h"
#include "client/playback/tests/support/vector_filter_list.h"
#include "pdf/system_printer.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/shell_command.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/protocol/messages.h"

namespace ostrel {
namespace {

using Entries = std::vector<std::pair<ByteString, ByteString>>;

// What the wizard did to the outside, kept apart from the fake services because the wizard owns
// those and the tests need to read the results directly.
struct Recorded {
    std::vector<std::string> messages;
    std::vector<std::string> modal;
    std::vector<std::filesystem::path> opened;
    // The answer OpenDocument gives. It is read at the time of the call, so a test may change it
    // after the wizard is built.
    bool viewerOpens = true;
    std::vector<std::string> logs;
    int filterEditorOpened = 0;
};

// Stands in for everything the wizard reaches outside its own window. It holds references to the
// fixture's objects, which therefore have to outlive the wizard; only the printer is shared.
class FakeTextCountServices final : public test::FakeSourcesOf<TextCountServices> {
public:
    FakeTextCountServices(Recorded& recorded, FakeSessionPlatform& platform,
                          test::VectorFilterList& filters, std::shared_ptr<SystemPrinter> printer,
                          std::filesystem::path report)
        : recorded_(recorded),
          platform_(platform),
          filters_(filters),
          printer_(std::move(printer)),
          report_(std::move(report)) {}

    FilterListAccess& FilterList() override { return filters_; }
    void OpenFilterEditor() override { ++recorded_.filterEditorOpened; }
    SessionPlatform MakeSessionPlatform() override { return platform_.make(); }
    TextCountLogin Login() const override {
        return {"10.1.2.3", 9000, "anna", PWHash::fromPassword("pw")};
    }
    // Puts the level in front of the text, so one string shows both: level 4 and "x" become "4 x".
    void LogDebug(std::uint8_t level, ByteView text) override {
        recorded_.logs.push_back(std::to_string(level) + " " + ByteString(text));
    }
    void ShowMessage(const std::u16string& text) override {
        recorded_.messages.push_back(utf16ToUtf8(text));
    }
    void ShowModalMessage(const std::u16string& text) override {
        recorded_.modal.push_back(utf16ToUtf8(text));
    }
    std::shared_ptr<SystemPrinter> Printer() override { return printer_; }
    std::filesystem::path ReportPath() const override { return report_; }
    bool OpenDocument(const std::filesystem::path& path) override {
        recorded_.opened.push_back(path);
        return recorded_.viewerOpens;
    }
    // A fixed clock: the date is day 46373 in the wizard's date values and sets the default
    // period, while the time of day shows up in the report's creation stamp.
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)); }
    QLocale Locale() const override { return QLocale(QLocale::German, QLocale::Germany); }
    void MainWindowToFront() override {}
    void HandleKey(KeyPress) override {}
    bool SingleWindowMode() const override { return false; }

private:
    Recorded& recorded_;
    FakeSessionPlatform& platform_;
    test::VectorFilterList& filters_;
    std::shared_ptr<SystemPrinter> printer_;
    std::filesystem::path report_;
};

// Builds the frame by hand, field by field. Engines(3) carries "3x" in field 100.
ByteString Engines(std::int16_t engine) {
    QmPFrameWriter w;
    w.addField(1, "0006");
    w.addInteger(5, 1);
    w.addField(100, CommonLib::IntegerToStr(engine) + "x");
    return w.frame();
}

ByteString Counts(std::vector<std::int32_t> counts) {
    qmp::TextCountResponse m;
    m.hitCounts = std::move(counts);
    return qmp::buildMessage(m);
}

// The wizard is declared last and so destroyed first. Its destructor stops the count, which still
// needs the platform and the services' references to be alive.
class TextCountTest : public ::testing::Test {
protected:
    TextCountTest() {
        auto client = std::make_unique<FakeTextCountServices>(recorded, platform, filters, printer,
                                                              folder.file("Report.pdf"));
        // The second entry is a player track and is not offered, so the source list has two rows
        // and Entrance, third in the pool, is row 1.
        client->pool = {{"Till 1", 11}, {"Player", 12, true, true}, {"Entrance", 15}};
        wizard = std::make_unique<TextCount>(std::move(client), nullptr);
    }
    // Exists as soon as the wizard does, so a test can check that no connection was tried before
    // any search.
    FakeTcpClient& socket() { return *platform.socket; }
    // Goes through the wizard's own key handling instead of setting the selection. sendEvent
    // delivers at once, so the choice is complete on return.
    void chooseAll() {
        for (QListWidget* list : {&wizard->filterList(), &wizard->sourceList()}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QApplication::sendEvent(list, &key);
        }
    }
    // Logs in and answers every source with `counts`.
    void runCount(std::vector<std::int32_t> counts) {
        // Search must have been clicked before, as these answers only fit a session that is
        // connecting. The order is fixed too: connection, session, login, then the counts.
        socket().accept();
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
        qmp::LoginResponse accepted;
        accepted.loginStatus = 1;
        socket().deliver(qmp::buildMessage(accepted));
        // Each pass answers one request for engines and one for counts. The session's state ends
        // the loop, so the helper need not know how many sources were chosen.
        while (wizard->session().State() == TextCountState::TracksRequested) {
            socket().deliver(Engines(3));
            socket().deliver(Counts(counts));
        }
    }

    test::TempFolder folder;
    Recorded recorded;
    FakeSessionPlatform platform;
    test::VectorFilterList filters{Entries{{"TOTAL", "TOTAL"}, {"CASH", "Cash"}}};
    std::shared_ptr<SystemPrinter> printer = std::make_shared<SystemPrinter>();
    std::unique_ptr<TextCount> wizard;
};

TEST_F(TextCountTest, OpensWithNothingChosenOnTodayAndTheLiveSources) {
    wizard->InitSearch(-1, -1, -1);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->filterList().count(), 2);
    ASSERT_EQ(wizard->sourceList().count(), 2);
    EXPECT_EQ(wizard->sourceList().item(1)->text(), "Entrance");
    EXPECT_TRUE(wizard->filterList().selectedItems().isEmpty());
    EXPECT_TRUE(wizard->sourceList().selectedItems().isEmpty());
    EXPECT_EQ(wizard->startDate().date(), QDate(2026, 12, 17));
    EXPECT_EQ(wizard->startTime().time(), QTime(0, 0, 0));
    EXPECT_EQ(wizard->endTime().time(), QTime(23, 59, 59));
    EXPECT_EQ(wizard->endTime().displayFormat(), "HH:mm:ss");
    EXPECT_FALSE(wizard->searchButton().isEnabled());
    EXPECT_TRUE(wizard->progressBar().isHidden());
    // Qt ignores click() on a disabled button, so no search starts and the socket is never asked
    // to connect.
    wizard->searchButton().click();
    EXPECT_EQ(socket().connectCalls, 0);
}

TEST_F(TextCountTest, CtrlAChoosesEverythingAndCtrlUNothing) {
    wizard->InitSearch(-1, -1, -1);
    chooseAll();
    EXPECT_EQ(wizard->filterList().selectedItems().size(), 2);
    EXPECT_TRUE(wizard->searchButton().isEnabled());
    // Sent to the source list alone: the filters stay chosen, and the missing source is enough to
    // disable the search button.
    QKeyEvent clear(QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier);
    QApplication::sendEvent(&wizard->sourceList(), &clear);
    EXPECT_TRUE(wizard->sourceList().selectedItems().isEmpty());
    EXPECT_FALSE(wizard->searchButton().isEnabled());
    // A click toggles one entry.
    wizard->sourceList().item(1)->setSelected(true);
    EXPECT_TRUE(wizard->searchButton().isEnabled());
    // The row selected in the widget has reached the state through the list's selection signal,
    // index for index.
    EXPECT_EQ(wizard->state().SourceChosen, (std::vector<bool>{false, true}));
}

TEST_F(TextCountTest, ACountWritesTheReportAndOpensIt) {
    wizard->InitSearch(-1, -1, -1);
    chooseAll();
    // Has to follow InitSearch, which puts the period back to the whole day. 10:00:00 becomes
    // 36000 seconds; the end stays at 86399.
    wizard->startTime().setTime(QTime(10, 0, 0));
    wizard->searchButton().click();
    EXPECT_FALSE(wizard->progressBar().isHidden());
    runCount({3, 0});
    EXPECT_EQ(recorded.opened, (std::vector<std::filesystem::path>{folder.file("Report.pdf")}));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Report.pdf")));
    EXPECT_TRUE(wizard->progressBar().isHidden());
    EXPECT_FALSE(wizard->isVisible());
    // The session counted with the edited start time, so the change went from the time field
    // through the state into the snapshot.
    EXPECT_EQ(wizard->session().Snapshot().period, (TextCountPeriod{46373, 36000, 46373, 86399}));
    EXPECT_TRUE(recorded.messages.empty());
    // The text checks need an external tool and are skipped where it is not installed; the checks
    // above run everywhere.
    if (test::toolAvailable("pdftotext")) {
        int exitCode = -1;
        const std::string text = test::runCommand(
            "pdftotext " + test::shellQuoted(folder.file("Report.pdf").string()) + " -", exitCode);
        // The pinned clock in the pinned locale's short date, seconds shown.
        EXPECT_NE(text.find("Created: 17.12.26 09:05:07 by anna."), std::string::npos) << text;
        // The period is printed with a four-digit year, unlike the creation stamp, which follows
        // the locale's short date.
        EXPECT_NE(text.find("Scanned period: 17.12.2026 10:00:00"), std::string::npos) << text;
    }
}

TEST_F(TextCountTest, AReportNoProgramOpensIsNamedInTheMessageWindow) {
    recorded.viewerOpens = false;
    wizard->InitSearch(-1, -1, -1);
    chooseAll();
    wizard->searchButton().click();
    runCount({3, 0});
    // A viewer that fails to open does not undo the report: the file stays, the message names its
    // path and the wizard hides as after a success.
    EXPECT_TRUE(std::filesystem::exists(folder.file("Report.pdf")));
    EXPECT_EQ(recorded.messages, (std::vector<std::string>{"The report was written to " +
                                                           folder.file("Report.pdf").string() +
                                                           ", but no program could open it."}));
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(TextCountTest, WithoutAPrinterNothingIsStoredAndNoFileWritten) {
    // The services hold the same printer object, so the change reaches the wizard that is already
    // built.
    printer->SetPresent(false);
    wizard->InitSearch(-1, -1, -1);
    chooseAll();
    wizard->searchButton().click();
    runCount({3, 0});
    EXPECT_EQ(recorded.modal,
              (std::vector<std::string>{"Unable to draw report! Printer check failed."}));
    // Two sources and two filters give a two by two grid. It is still all zeros although the
    // server answered 3 and 0.
    EXPECT_EQ(wizard->session().Counts(), std::vector<std::vector<std::int32_t>>(2, {0, 0}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("Report.pdf")));
    EXPECT_TRUE(recorded.opened.empty());
    EXPECT_TRUE(wizard->progressBar().isHidden());
    // Unlike after a written report, the wizard stays open with its choices.
    EXPECT_TRUE(wizard->isVisible());
}

TEST_F(TextCountTest, ClosingStopsTheCountAndOnlyHides) {
    wizard->InitSearch(-1, -1, -1);
    chooseAll();
    wizard->searchButton().click();
    // The connection is accepted but the session request is left unanswered, which holds the count
    // halfway when the window closes.
    socket().accept();
    EXPECT_EQ(wizard->session().State(), TextCountState::SessionRequested);
    wizard->close();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->session().State(), TextCountState::Idle);
    EXPECT_EQ(socket().state(), SocketState::Closed);
    // The window object outlives the close: its buttons still work while it is hidden.
    wizard->filterButton().click();
    EXPECT_EQ(recorded.filterEditorOpened, 1);
}

}  // namespace
}  // namespace ostrel
