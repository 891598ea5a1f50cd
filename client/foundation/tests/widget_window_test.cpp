// The keys between the main window and a tool window: shown, the tool
// window takes them; gone with them, it gives them back to the main window;
// a click inside it gives them to it. In both display modes.

#include "client/foundation/ui/widget_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <string>

#include "client/foundation/ui/tool_window_frame.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// Moves the keyboard focus between a main window and a tool window and checks where it lands. The
// tests run once with the parameter false, where the tool is a window of its own, and once with
// true, where it lies inside the main window. The constructor builds both with the tool hidden,
// SetUp() waits for the main window to be active, and showTool() opens the tool through
// ShowToolWindow(). Activation arrives through the event loop, so showTool() and the tests run
// events until the wanted window is active.
class WidgetWindowTest : public ::testing::TestWithParam<bool> {
protected:
    WidgetWindowTest() {
        mainWindow.resize(800, 600);
        mainBox = new QLineEdit(&mainWindow);
        tool = new QWidget(&mainWindow, Qt::Window);
        auto* layout = new QVBoxLayout(tool);
        label = new QLabel(QStringLiteral("Playback"), tool);
        first = new QLineEdit(tool);
        second = new QLineEdit(tool);
        layout->addWidget(label);
        layout->addWidget(first);
        layout->addWidget(second);
        tool->hide();
    }

    void SetUp() override {
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
    }

    bool singleWindow() const { return GetParam(); }
    void showTool() {
        ShowToolWindow(*tool, &mainWindow, singleWindow());
        // Qt answers isActiveWindow() for a child by the window it lies in, so in the inside mode
        // this can hold at once; the tests tell the two apart by keys().
        ASSERT_TRUE(test::runEventsUntil([this] { return tool->isActiveWindow(); }));
    }
    // The keys are where the window system delivers them: in the active
    // window, at its focus widget.
    static QWidget* keys() { return QApplication::focusWidget(); }
    // The focus must be at the window itself: with mainBox focused the main window is active too,
    // yet this is false.
    bool mainHasTheKeys() const {
        return mainWindow.isActiveWindow() && QApplication::focusWidget() == &mainWindow;
    }

    // First member: widgets below need the application.
    QApplication& app = test::qtApplication();
    QWidget mainWindow;
    // The Qt parents given in the constructor own these widgets, so nothing here deletes them.
    QLineEdit* mainBox = nullptr;
    QWidget* tool = nullptr;
    QLabel* label = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_P(WidgetWindowTest, AShownWindowTakesTheKeysAtItsLastControl) {
    showTool();
    EXPECT_EQ(tool->isWindow(), !singleWindow());
    EXPECT_EQ(keys(), first) << "the first control";
    second->setFocus();
    tool->hide();
    // Takes the focus away from the tool's controls, so that second has to get it back from being
    // shown again.
    mainBox->setFocus();
    showTool();
    EXPECT_EQ(keys(), second) << "the control that had the keys last";
}

TEST_P(WidgetWindowTest, GoneWithTheKeysItGivesThemToTheMainWindow) {
    const struct {
        const char* way;
        void (*close)(QWidget&);
    } ways[] = {
        {"hidden", [](QWidget& w) { w.hide(); }},
        {"closed", [](QWidget& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        showTool();
        // Nothing moves the focus to second, so the tool comes back at first in both rounds.
        ASSERT_EQ(keys(), first);
        way.close(*tool);
        ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
        EXPECT_TRUE(mainHasTheKeys()) << (keys() ? keys()->metaObject()->className() : "none");
    }
}

TEST_P(WidgetWindowTest, GoneWithoutTheKeysItLeavesThemWhereTheyAre) {
    showTool();
    mainWindow.activateWindow();
    ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
    mainBox->setFocus();
    tool->hide();
    // No change is expected, so there is no condition to wait for; a focus change still queued
    // gets time to arrive and fail the check.
    test::runEventsFor(20);
    EXPECT_EQ(keys(), mainBox);
}

TEST_P(WidgetWindowTest, AClickInsideGivesItTheKeys) {
    showTool();
    mainWindow.activateWindow();
    ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
    mainBox->setFocus();
    // The label takes no focus of its own.
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(test::runEventsUntil([this] { return tool->isActiveWindow(); }));
    EXPECT_EQ(keys(), first);
    // A click on a control of its own leaves the focus there.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(keys(), second);
    // The tool has the keys already, so this click must not send them back to first.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(keys(), second);
}

TEST_P(WidgetWindowTest, AMinimisedMainWindowStaysMinimised) {
    showTool();
    mainWindow.showMinimized();
    test::runEventsFor(20);
    // Giving the keys back must not restore the main window, which activating it could do.
    tool->hide();
    test::runEventsFor(20);
    EXPECT_TRUE(mainWindow.isMinimized());
    mainWindow.showNormal();
}

TEST_P(WidgetWindowTest, FocusWidgetGivesTheKeysAsTheFocusCycleDoes) {
    showTool();
    FocusMainWindow(&mainWindow);
    ASSERT_TRUE(test::runEventsUntil([this] { return mainWindow.isActiveWindow(); }));
    ASSERT_TRUE(mainHasTheKeys());
    FocusWidget(tool);
    ASSERT_TRUE(test::runEventsUntil([this] { return tool->isActiveWindow(); }));
    EXPECT_EQ(keys(), first);
}

INSTANTIATE_TEST_SUITE_P(BothModes, WidgetWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The suffix becomes part of the test name, so it has to differ
                             // between the two values and hold no spaces.
                             return std::string(info.param ? "Inside" : "OwnWindow");
                         });

}  // namespace
}  // namespace ostrel
