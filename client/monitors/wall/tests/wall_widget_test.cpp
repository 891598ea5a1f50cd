/*
 * Checks the wall widget from both sides: synthetic Qt mouse events go in and a recording input
 * notes the calls that come out, then an outline set on that input must show up in a grab of the
 * widget. The input is therefore both the receiver of the pointer and the source of the drag
 * outline. The widget reads the outline when RefreshDragFrame is called or a timer tick runs, so a
 * changed outline needs one of the two before it is compared.
 */
#include "client/monitors/wall/wall_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "client/monitors/tests/support/fake_wall_host.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// Records the pointer as the main window would get it.
class RecordingInput : public WallPointerInput {
public:
    std::vector<std::string> calls;
    std::optional<WallOutline> outline;

    void Form_MouseDown(std::int16_t b, std::int16_t s, float x, float y) override {
        log("down", b, s, x, y);
    }
    void Form_MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
        log("move", b, s, x, y);
    }
    void Form_MouseUp(std::int16_t b, std::int16_t s, float x, float y) override {
        log("up", b, s, x, y);
    }
    void Form_DblClick(std::int16_t b, std::int16_t s, float x, float y) override {
        log("dblclick", b, s, x, y);
    }
    std::optional<WallOutline> DragOutline() const override { return outline; }

private:
    void log(const char* what, std::int16_t b, std::int16_t s, float x, float y) {
        calls.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) +
                        " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)));
    }
};

// The widget is declared last because it is built from wall and host and holds a pointer to input;
// members are destroyed in reverse order, so it goes before all three.
struct Widget {
    SWMonitorLib wall;
    test::FakeWallHost host;
    RecordingInput input;
    WallWidget widget{wall, host};

    Widget() {
        widget.resize(200, 150);
        widget.setPointerInput(&input);
    }
    // As in Qt, button is the one that changed and held the state after the event, so a release
    // passes NoButton as held. sendEvent delivers synchronously: the calls are recorded by the
    // time this returns.
    void send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST(WallWidget, ForwardsThePointerInTheMainWindowsTerms) {
    Widget w;
    w.send(QEvent::MouseButtonPress, 10, 20, Qt::LeftButton, Qt::LeftButton,
           Qt::ShiftModifier | Qt::ControlModifier);
    // A move has no changed button, so the held ones are reported: left 1 + middle 4 = 5, with Alt
    // as 4. The press above gives Shift 1 + Ctrl 2 = 3.
    w.send(QEvent::MouseMove, 11, 21, Qt::NoButton, Qt::LeftButton | Qt::MiddleButton,
           Qt::AltModifier);
    w.send(QEvent::MouseButtonRelease, 12, 22, Qt::LeftButton, Qt::NoButton);
    w.send(QEvent::MouseButtonPress, 5, 6, Qt::RightButton, Qt::RightButton);
    w.send(QEvent::MouseButtonRelease, 5, 6, Qt::RightButton, Qt::NoButton);
    // Qt's second press comes as a double click.
    w.send(QEvent::MouseButtonDblClick, 7, 8, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.input.calls,
              (std::vector<std::string>{"down 1 3 10 20", "move 5 4 11 21", "up 1 0 12 22",
                                        "down 2 0 5 6", "up 2 0 5 6", "dblclick 1 0 7 8"}));
    EXPECT_EQ(w.widget.contextMenuPolicy(), Qt::PreventContextMenu);
}

// The outline is painted over the back buffer, never into it, and a change
// repaints the old and the new outline.
TEST(WallWidget, PaintsTheDragOutlineAsAnOverlay) {
    Widget w;
    w.widget.refresh().SizeBackBuffer(200, 150);
    const auto green = QColor(0x00, 0xFF, 0x12).rgb();
    w.input.outline = WallOutline{20, 30, 120, 90};
    w.widget.RefreshDragFrame();
    EXPECT_EQ(w.widget.ShownOutline(), w.input.outline);
    QImage shown = w.widget.grab().toImage();
    // Right and Bottom are exclusive, so an outline from 20,30 to 120,90 has its last column at
    // 119 and its last row at 89; 120,90 must stay unpainted.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {20, 30}, {119, 30}, {20, 89}, {119, 89}, {70, 30}, {20, 60}}) {
        EXPECT_EQ(shown.pixel(x, y), green) << x << "," << y;
    }
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{21, 31}, {120, 90}, {70, 60}, {19, 30}}) {
        EXPECT_NE(shown.pixel(x, y), green) << x << "," << y;
    }
    EXPECT_NE(w.widget.refresh().BackBuffer.GetPixelColor(20, 30), WallWidget::kDragFrameColour);

    w.input.outline = WallOutline{40, 40, 60, 60};
    w.widget.RefreshDragFrame();
    shown = w.widget.grab().toImage();
    EXPECT_NE(shown.pixel(20, 30), green);
    EXPECT_EQ(shown.pixel(40, 59), green);

    // A tick picks up an outline the state dropped meanwhile.
    w.input.outline.reset();
    // MonitorTimer_Timer returns at once unless TimerEnabled is set. RefreshDragFrame is not
    // called here, so the tick alone has to drop the outline.
    w.widget.refresh().TimerEnabled = true;
    w.widget.refresh().MonitorTimer_Timer();
    EXPECT_FALSE(w.widget.ShownOutline());
    shown = w.widget.grab().toImage();
    EXPECT_NE(shown.pixel(40, 59), green);
}

}  // namespace
}  // namespace ostrel
