/*
 * Creates message forms on a main window, shows texts, presses OK and checks visibility,
 * placement, size and keyboard focus. Each form gets a callback that tells the display mode; where
 * it reads singleWindow from the fixture, a test switches mode by setting that flag, and a hidden
 * form follows it the next time it is shown. The two tests at the end need no form: one checks
 * which paths OpenDocument refuses, the other how bytes in the code page become display text and
 * back.
 */
#include "client/foundation/ui/message_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <string>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/open_document.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

class MessageFormTest : public ::testing::Test {
protected:
    // First member: widgets below need the application.
    QApplication& app = test::qtApplication();
    // Forms read this through a callback, so a later change reaches forms that already exist. It
    // is declared before mainWindow and so outlives the window and its child forms.
    bool singleWindow = true;
    QWidget mainWindow;
};

// Messages do not queue up: the second text replaces the first, and a single OK hides the form.
TEST_F(MessageFormTest, LatestTextOnlyAndOkHides) {
    MessageForm& form = MessageForm::create(mainWindow, [this] { return singleWindow; });
    mainWindow.show();
    EXPECT_FALSE(form.isVisible());
    form.ShowMessage(QStringLiteral("Unable to connect."));
    form.ShowMessage(QStringLiteral("Invalid user name or password."));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.text(), QStringLiteral("Invalid user name or password."));
    form.okButton().click();
    EXPECT_FALSE(form.isVisible());
    // As a child of the main window, the form is deleted with it by Qt, which is why most tests
    // never delete theirs.
    EXPECT_EQ(form.parentWidget(), &mainWindow);
}

TEST_F(MessageFormTest, PlacementFollowsTheDisplayMode) {
    MessageForm& form = MessageForm::create(mainWindow, [this] { return singleWindow; });
    form.ShowMessage(QStringLiteral("inside"));
    EXPECT_FALSE(form.isWindow());
    form.okButton().click();
    // The form was hidden by OK just before. That matters, because a form that is still visible
    // keeps its placement, as the last part of this test shows.
    singleWindow = false;
    form.ShowMessage(QStringLiteral("own window"));
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ostrel 2"));
    // Already visible: only the text changes.
    singleWindow = true;
    form.ShowMessage(QStringLiteral("again"));
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.text(), QStringLiteral("again"));
}

TEST_F(MessageFormTest, InsideTheMainWindowItsCaptionStripClosesIt) {
    mainWindow.resize(800, 600);
    mainWindow.show();
    MessageForm& form = MessageForm::create(mainWindow, [] { return true; });
    form.ShowMessage(QStringLiteral("Unable to connect."));
    ASSERT_FALSE(form.isWindow());
    // A child widget gets no title bar from the window system, so the form carries a caption strip
    // of its own. The close button in it is found by its object name.
    QWidget* strip = ToolWindowCaptionStrip(form);
    ASSERT_NE(strip, nullptr);
    strip->findChild<QToolButton*>("close")->click();
    EXPECT_FALSE(form.isVisible());
}

// Shown inside the main window, then as a window of its own: laid out as a
// window from the start would be, so a wrapped text keeps every line.
TEST_F(MessageFormTest, MovedOutOfTheMainWindowItIsLaidOutAsAWindow) {
    mainWindow.resize(800, 600);
    mainWindow.show();
    const QString text = QStringLiteral("The report was written to Report.pdf.");
    MessageForm& moved = MessageForm::create(mainWindow, [this] { return singleWindow; });
    moved.ShowMessage(text);
    ASSERT_FALSE(moved.isWindow());
    moved.okButton().click();
    singleWindow = false;
    moved.ShowMessage(text);
    ASSERT_TRUE(moved.isWindow());
    // The form to compare with has never been inside a main window. Equal sizes for the same text
    // show that nothing of the embedded layout stayed behind in the moved one.
    QWidget otherMainWindow;
    MessageForm& fresh = MessageForm::create(otherMainWindow, [] { return false; });
    fresh.ShowMessage(text);
    EXPECT_EQ(moved.size(), fresh.size());
    const auto* label = moved.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // heightForWidth is the height the wrapped text needs at the label's present width. A lower
    // label would cut off lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

// Every text is readable whole: the window fits each new one, after OK as
// while the first is still shown, in both display modes. A path with no
// spaces breaks where it must.
TEST_F(MessageFormTest, EachTextFitsTheWindow) {
    const QString shortText = QStringLiteral("Invalid search filter");
    const QString longText = QStringLiteral(
        "The printout was written to /home/operator/.local/share/Qelmo/Ostrel2/"
        "exports/printouts/2026-12-18/Printout.pdf");
    mainWindow.resize(1200, 900);
    mainWindow.show();
    for (const bool single : {true, false}) {
        // With the loop around it this makes four passes: each display mode, with the form hidden
        // or still visible when the long text arrives.
        for (const bool okBetween : {true, false}) {
            SCOPED_TRACE(std::string(single ? "inside" : "own window") +
                         (okBetween ? ", OK between" : ", second while shown"));
            singleWindow = single;
            MessageForm& form = MessageForm::create(mainWindow, [this] { return singleWindow; });
            form.ShowMessage(shortText);
            if (okBetween) form.okButton().click();
            form.ShowMessage(longText);
            ASSERT_TRUE(form.isVisible());
            EXPECT_EQ(form.text(), longText);
            const auto* label = form.findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // The height check alone would miss a piece that cannot be broken and is wider than
            // the label.
            EXPECT_GE(label->width(), label->minimumSizeHint().width());
            // geometry() is in screen coordinates for a window and in the parent's for a child, so
            // the room it must fit in is chosen to match.
            const QRect room =
                form.isWindow() ? form.screen()->availableGeometry() : mainWindow.rect();
            EXPECT_TRUE(room.contains(form.geometry())) << form.width() << " x " << form.height();
            // And back to a short text: it still fits.
            form.ShowMessage(shortText);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // The main window lives through all four passes, so without this the earlier forms
            // would stay in it as children.
            delete &form;
        }
    }
}

TEST_F(MessageFormTest, ShownItTakesTheKeysOkGivesThemToTheMainWindow) {
    mainWindow.resize(800, 600);
    mainWindow.show();
    mainWindow.activateWindow();
    // Activation is settled by the window system through events, so it has to be awaited.
    // Otherwise the focus checks below could run before the main window is active.
    ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "inside" : "own window");
        singleWindow = single;
        MessageForm& form = MessageForm::create(mainWindow, [this] { return singleWindow; });
        form.ShowMessage(QStringLiteral("Unable to connect."));
        // Lets the pending activation and focus events arrive before the focus is read.
        test::runEventsFor(20);
        EXPECT_EQ(QApplication::focusWidget(), &form.okButton());
        form.okButton().click();
        ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
        // The focus must not stay with the button that was just hidden, or the main window would
        // get no key presses.
        EXPECT_EQ(QApplication::focusWidget(), &mainWindow);
        delete &form;
    }
}

TEST_F(MessageFormTest, MarkupIsShownAsPlainText) {
    MessageForm& form = MessageForm::create(mainWindow, [] { return true; });
    form.ShowMessage(QStringLiteral("<b>server</b>"));
    EXPECT_EQ(form.text(), QStringLiteral("<b>server</b>"));
    // The label that shows it takes it as plain text.
    bool shown = false;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // Picks out the label with the message by its first character. If none matches, shown
        // stays false and the test fails instead of passing with nothing checked.
        if (!label->text().startsWith(QLatin1Char('<'))) continue;
        shown = true;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(shown);
}

// Three kinds of refusal: a name that does not exist in a new folder, an empty path, and a path
// that exists but is a folder.
TEST(OpenDocumentTest, MissingFileIsNotOpened) {
    test::qtApplication();
    test::TempFolder folder;
    EXPECT_FALSE(OpenDocument(folder / "Report.pdf"));
    EXPECT_FALSE(OpenDocument(""));
    EXPECT_FALSE(OpenDocument(folder.path()));  // a folder is no document
}

TEST(DisplayTextTest, BytesBecomeTextThroughTheCodePage) {
    // The letter is the single byte E4 in the code page but two bytes in UTF-8, so reading the
    // bytes as UTF-8 would not give this text.
    EXPECT_EQ(toDisplayText("M\xE4rts"), QString::fromUtf8("Märts"));
    EXPECT_EQ(fromDisplayText(QString::fromUtf8("Märts")), "M\xE4rts");
    // uiText takes no language, so it depends on the last selection. Ending with language 1 leaves
    // that one selected for whatever runs next.
    Translation::SelectLanguage(2);
    EXPECT_EQ(uiText(20), QStringLiteral("Arhiiv"));
    Translation::SelectLanguage(1);
    EXPECT_EQ(uiText(20), QStringLiteral("Archieve"));
}

}  // namespace
}  // namespace ostrel
