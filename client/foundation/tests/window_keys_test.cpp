#include "client/foundation/ui/window_keys.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "client/foundation/ui/key_codes.h"
#include "client/foundation/ui/window_services.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

TEST(WindowKeysRule, CtrlAltEscAndFunctionKeysGoToTheHotKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handedOn;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Return, Qt::AltModifier, true},
        {Qt::Key_Tab, Qt::ControlModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_F1, Qt::NoModifier, true},
        {Qt::Key_F12, Qt::ShiftModifier, true},
        {Qt::Key_F13, Qt::NoModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
        {Qt::Key_A, Qt::ShiftModifier, false},
        {Qt::Key_Tab, Qt::NoModifier, false},
        {Qt::Key_Up, Qt::KeypadModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Space, Qt::MetaModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GoesToHotKeys(c.key, c.modifiers), c.handedOn);
    }
}

TEST(WindowKeysRule, OnlyCtrlTabAsAWholeMovesTheFocusOn) {
    EXPECT_TRUE(IsFocusCycleKey(Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_TRUE(IsFocusCycleKey(Qt::Key_Tab, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_FALSE(IsFocusCycleKey(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(IsFocusCycleKey(Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(IsFocusCycleKey(Qt::Key_Tab, Qt::NoModifier));
    EXPECT_FALSE(IsFocusCycleKey(Qt::Key_A, Qt::ControlModifier));
}

// A window with a box inside a frame, as the tool windows are built.
class WindowKeysTest : public ::testing::Test {
protected:
    WindowKeysTest() {
        auto* layout = new QVBoxLayout(&window);
        frame = new QWidget(&window);
        layout->addWidget(frame);
        box = new QLineEdit(frame);
        (new QVBoxLayout(frame))->addWidget(box);
    }

    // A handed-on key noted as it reads: "Ctrl+A", "F3", "Esc".
    WindowKeys::HandOn noted() {
        return [this](KeyPress key) { handedOn.push_back(ShortcutText(key)); };
    }

    // Sent as the window system sends it: to the widget, then up through
    // its parents while no one accepts it. True when someone used it.
    static bool press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    // First member: widgets below need the application.
    QApplication& app = test::qtApplication();
    QWidget window;
    QWidget* frame = nullptr;
    QLineEdit* box = nullptr;
    std::vector<std::string> handedOn;
};

TEST_F(WindowKeysTest, KeysHandedOnStayAtTheWindowOthersReachTheControl) {
    WindowKeys keys(noted(), WindowKeys::HandedOnKeys::StayHere);
    keys.WatchWithChildren(window);
    box->setText("abc");
    EXPECT_TRUE(press(box, Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(press(box, Qt::Key_F3));
    EXPECT_EQ(handedOn, (std::vector<std::string>{"Ctrl+A", "F3"}));
    EXPECT_FALSE(box->hasSelectedText()) << "Ctrl+A went on, not to the box";
    EXPECT_TRUE(press(box, Qt::Key_X, Qt::NoModifier, "x"));
    EXPECT_EQ(box->text(), "abcx");
    EXPECT_EQ(handedOn.size(), 2u);
}

TEST_F(WindowKeysTest, TheControlSeesHandedOnKeysTooButCtrlTabOnceOnTheWayUp) {
    WindowKeys keys(noted(), WindowKeys::HandedOnKeys::ReachTheControl);
    keys.WatchWithChildren(window);
    box->setText("abc");
    press(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(box->hasSelectedText()) << "the box selects all as well";
    // The box leaves Ctrl+F3: it climbs through the frame to the window, and
    // goes on only once.
    EXPECT_FALSE(press(box, Qt::Key_F3, Qt::ControlModifier));
    EXPECT_TRUE(press(box, Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_EQ(handedOn, (std::vector<std::string>{"Ctrl+A", "Ctrl+F3", "Ctrl+Tab"}));
}

// Esc and the function keys are hot keys only, the window's: the control
// with the focus never acts on them as well (F4 would open a list and keep
// the keys while it is open).
TEST_F(WindowKeysTest, EscAndFunctionKeysNeverReachTheControl) {
    auto* list = new QComboBox(frame);
    list->addItems({"English", "Eesti"});
    frame->layout()->addWidget(list);
    WindowKeys keys(noted(), WindowKeys::HandedOnKeys::ReachTheControl);
    keys.WatchWithChildren(window);
    window.show();
    list->setFocus();
    box->setText("abc");
    for (int key : {int(Qt::Key_F4), int(Qt::Key_Escape), int(Qt::Key_F1)}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(press(list, key)) << "used by the window";
    }
    EXPECT_FALSE(list->view()->isVisible()) << "F4 opened the list as well";
    EXPECT_TRUE(press(box, Qt::Key_F2));
    EXPECT_EQ(handedOn, (std::vector<std::string>{"F4", "Esc", "F1", "F2"}));
    // Alt+Down is no hot key: the list opens on it, as the key goes on too.
    press(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(list->view()->isVisible());
    list->hidePopup();
}

TEST_F(WindowKeysTest, TwoPressesWithoutAReleaseBothGoOn) {
    WindowKeys keys(noted(), WindowKeys::HandedOnKeys::ReachTheControl);
    keys.WatchWithChildren(window);
    // The same event object twice, as the window system may build it, with
    // no release between (a key held while another is pressed).
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
    QApplication::sendEvent(box, &event);
    EXPECT_EQ(handedOn, (std::vector<std::string>{"F5", "F5"}));
}

TEST_F(WindowKeysTest, OwnKeysComeFirstAndMayLeaveAKeyToTheControl) {
    std::vector<QObject*> seenOn;
    WindowKeys keys(noted(), WindowKeys::HandedOnKeys::StayHere,
                    [&](const QKeyEvent& key, QObject* watched) -> std::optional<bool> {
                        seenOn.push_back(watched);
                        if (key.key() == Qt::Key_Return) return true;
                        if (key.key() == Qt::Key_Left) return false;
                        return std::nullopt;
                    });
    keys.WatchWithChildren(window);
    box->setText("abc");
    EXPECT_TRUE(press(box, Qt::Key_Return));
    EXPECT_EQ(seenOn, std::vector<QObject*>{box});
    press(box, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(box->cursorPosition(), 0) << "the box had Ctrl+Left";
    EXPECT_TRUE(handedOn.empty());
    EXPECT_TRUE(press(box, Qt::Key_Escape));
    EXPECT_EQ(handedOn, std::vector<std::string>{"Esc"});
}

TEST_F(WindowKeysTest, KeysGoToTheWindowServices) {
    struct Services final : WindowServices {
        bool SingleWindowMode() const override { return true; }
        void MainWindowToFront() override {}
        void HandleKey(KeyPress key) override { keys.push_back(key); }
        std::vector<KeyPress> keys;
    } services;
    WindowKeys keys(services, WindowKeys::HandedOnKeys::StayHere);
    keys.Watch(window);
    press(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(services.keys, (std::vector<KeyPress>{{'K', kCtrlMask}}));
}

TEST_F(WindowKeysTest, TheMainWindowTakesEveryKeyAndShortcutWhileItHasTheKeys) {
    bool hasKeys = true;
    std::vector<KeyPress> own;
    WindowKeys keys(
        WindowKeys::MainWindowTag{}, [&] { return hasKeys; },
        [&](KeyPress key) { own.push_back(key); });
    keys.Watch(window);
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
    shortcut.ignore();
    QApplication::sendEvent(&window, &shortcut);
    EXPECT_TRUE(shortcut.isAccepted()) << "no Qt shortcut takes the key";
    // The box leaves F2: the window has it on its way up.
    EXPECT_TRUE(press(box, Qt::Key_F2));
    EXPECT_EQ(own, (std::vector<KeyPress>{{kVkF1 + 1, 0}}));

    hasKeys = false;
    QKeyEvent passing(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
    passing.ignore();
    QApplication::sendEvent(&window, &passing);
    EXPECT_FALSE(passing.isAccepted());
    press(&window, Qt::Key_W);
    EXPECT_EQ(own, (std::vector<KeyPress>{{kVkF1 + 1, 0}}));
}

}  // namespace
}  // namespace ostrel
