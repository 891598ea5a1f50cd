/*
 * Sends real Qt mouse, key and resize events to a MonitorWidget and checks that they reach its
 * form in the right terms, and that the form's changes come back as window geometry, title and
 * menu. The host and receivers are fakes. The context menu exists only after a right-click, so
 * tests that look up its actions click first.
 */
#include "client/monitors/window/monitor_widget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/ui/key_codes.h"
#include "client/monitors/tests/support/fake_monitor_host.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

constexpr ColorRef kRed = 0x0000FF;

struct Window {
    test::FakeWallHost receivers;
    test::FakeMonitorHost host{receivers};
    MonitorWidget widget{host, receivers};
    MonitorForm& form = widget.form();

    Window() {
        // The margins come before Move, which takes the outer size in twips: 328 x 270 pixels less
        // 8 and 30 leave a 320 x 240 client.
        widget.setFrameMargins(8, 30);
        receivers.source(1).setPicture(640, 480, kRed, 1);
        form.InitMonitor(1, "Monitor 1");
        widget.Move(15000, 0, (320 + 8) * 15, (240 + 30) * 15);
        form.SetReceiver(1);
        form.SetMonitorType(2);
        form.Timer1_Timer();
    }
    // Finds an action by its object name, in submenus too. It needs a menu that has been built,
    // and gives null for a name that is not there.
    QAction* action(const char* caption) {
        return widget.contextMenu()->findChild<QAction*>(QString::fromLatin1(caption));
    }
};

TEST(MonitorWidget, ItsLettersAreItsOwnAndTheHotKeysGoOn) {
    Window w;
    std::vector<KeyPress> handedOn;
    w.widget.onKey = [&](KeyPress key) {
        // The clicks press Ctrl itself first; the hot keys find nothing in it.
        if (key.keyCode != WindowsKeyCode(Qt::Key_Control)) handedOn.push_back(key);
    };
    // Ctrl+K, F3 and Ctrl+Tab pass through to onKey. Plain A does not, being no hot key, and N
    // stays with the window even with Ctrl held.
    QTest::keyClick(&w.widget, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&w.widget, Qt::Key_F3);
    QTest::keyClick(&w.widget, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(&w.widget, Qt::Key_A);                       // no hot key
    QTest::keyClick(&w.widget, Qt::Key_N, Qt::ControlModifier);  // the window's own N
    const std::vector<KeyPress> expected = {
        {'K', kCtrlMask},
        {kVkF1 + 2, 0},
        {kVkTab, kCtrlMask},
    };
    EXPECT_EQ(handedOn, expected);
}

TEST(MonitorWidget, FrameIsTwipsAroundTheClientArea) {
    Window w;
    EXPECT_EQ(w.widget.ClientWidth(), 320);
    EXPECT_EQ(w.widget.ClientHeight(), 240);
    EXPECT_EQ(w.widget.Width(), 328 * 15);
    EXPECT_EQ(w.widget.Left(), 15000);
    // The client's 100 pixels plus the frame's 8, at 15 twips to the pixel.
    EXPECT_EQ(w.form.ClientToOuterWidth(100), 108 * 15);
    EXPECT_EQ(w.widget.windowTitle(), QStringLiteral("Monitor 1(Cam1) - FPS:0,  Motion=0"));
}

TEST(MonitorWidget, MouseDragSelectsAndShiftKeepsProportions) {
    Window w;
    QTest::mousePress(&w.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    // mouseMove takes no modifiers, so Shift is given with the press and the release.
    QTest::mouseMove(&w.widget, QPoint(110, 20));
    QTest::mouseRelease(&w.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(110, 20));
    EXPECT_EQ(w.form.SelectionState, 3);
    EXPECT_FLOAT_EQ(w.form.SelEndY, 85);
    QTest::mouseClick(&w.widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(w.form.SelectionState, 0);
}

TEST(MonitorWidget, CtrlClickChecksAndRightClickOpensTheMenuPrepared) {
    Window w;
    QTest::mouseClick(&w.widget, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 30));
    EXPECT_TRUE(w.form.IsChecked());
    QTest::mouseClick(&w.widget, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_NE(w.widget.contextMenu(), nullptr);
    EXPECT_TRUE(w.action("Playback")->isEnabled());
    EXPECT_FALSE(w.action("Selection")->isEnabled());
    EXPECT_FALSE(w.action("Text")->isEnabled());
    // The menu opens without blocking the test. Hiding it keeps the menu object, so its actions
    // can still be found and triggered.
    w.widget.contextMenu()->hide();
    w.action("Clone")->trigger();
    EXPECT_NE(w.host.Form(1), nullptr);  // the clone took the fake's first free slot
}

// The entries of a menu in order: "-" for a separator, a submenu as its
// caption with its own entries in braces.
std::string menuEntries(const QMenu& menu) {
    std::string out;
    for (const QAction* action : menu.actions()) {
        if (!out.empty()) out += ", ";
        if (action->isSeparator()) {
            out += "-";
        } else if (action->menu() != nullptr) {
            out += action->text().toStdString() + " {" + menuEntries(*action->menu()) + "}";
        } else {
            out += action->text().toStdString();
        }
    }
    return out;
}

// Report carries the separator in the menu table but is the last entry of the Text submenu. The
// line therefore has to appear after that submenu in the main menu, not inside it.
TEST(MonitorWidget, SeparatorsFollowTheTextSubmenuAndPrint) {
    Window w;
    QTest::mouseClick(&w.widget, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_NE(w.widget.contextMenu(), nullptr);
    w.widget.contextMenu()->hide();
    EXPECT_EQ(menuEntries(*w.widget.contextMenu()),
              "Playback, Text {Search, Report}, -, Select all, "
              "Selection {To new monitor, Search motion, To clipboard, Show coordinates}, "
              "Zoom {Full, Selected}, Resize monitor {1:1, Double, Half, Image size}, Print, -, "
              "Clone, Properties...");
}

TEST(MonitorWidget, ResizesCoalesceIntoOnePoll) {
    Window w;
    w.widget.show();
    const std::int64_t draws = w.form.Draws();
    w.widget.resize(300, 200);
    w.widget.resize(280, 200);
    // The second round gives a poll queued during the first the chance to run, so an extra drawing
    // would show up in the count.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w.form.Draws(), draws + 1);
    w.widget.hide();
}

}  // namespace
}  // namespace ostrel
