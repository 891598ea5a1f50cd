/*
 * Shows the wall's back buffer in a Qt widget and passes mouse events to the input handler when
 * there is one. The timer runs the refresh tick, whose callback asks for a repaint, and paintEvent
 * copies the buffer to the screen. The drag outline is painted over that copy and never into the
 * buffer, so moving it needs no new tick, only a repaint of its old and new sides.
 */
#include "client/monitors/wall/wall_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "client/foundation/ui/key_codes.h"

namespace ostrel {

namespace {

std::int16_t buttonCode(Qt::MouseButtons buttons) {
    // The bits add up: left and right held together give 3. Moves pass all buttons held, the other
    // events just the one that caused them.
    std::int16_t code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

std::int16_t shiftCode(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>(ModifierState(modifiers));
}

// The pixels a one-pixel pen covers: the four sides, none for an empty rectangle.
QRegion outlineRegion(const std::optional<WallOutline>& o) {
    QRegion region;
    if (!o || o->Right <= o->Left || o->Bottom <= o->Top) return region;
    const int w = o->Right - o->Left;
    const int h = o->Bottom - o->Top;
    region += QRect(o->Left, o->Top, w, 1);
    // Right and Bottom lie just outside the outline: Left 10 and Right 20 cover columns 10 to 19,
    // so the last side is at 19.
    region += QRect(o->Left, o->Bottom - 1, w, 1);
    region += QRect(o->Left, o->Top, 1, h);
    region += QRect(o->Right - 1, o->Top, 1, h);
    return region;
}

}  // namespace

WallWidget::WallWidget(SWMonitorLib& wall, WallRefreshHost& host, QWidget* parent)
    : QWidget(parent), refresh_(wall, host) {
    // Tells Qt not to clear the widget before painting, so paintEvent has to fill every pixel
    // itself, including those the buffer does not reach.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this, Qt reports moves only while a button is down, and the pointer position would
    // not follow plain hovering.
    setMouseTracking(true);
    // The right release opens the wall's menu; Qt's own context-menu event
    // (on the press on some systems) would open a second one.
    setContextMenuPolicy(Qt::PreventContextMenu);
    timer_.setInterval(WallRefresh::kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { refresh_.MonitorTimer_Timer(); });
    refresh_.setOnPainted([this] {
        // The tick may have ended a selection (its picture changed).
        outline_ = input_ != nullptr ? input_->DragOutline() : std::nullopt;
        update();
    });
    // Matches the timer, which does not run until StartTimer.
    refresh_.TimerEnabled = false;
    refresh_.SizeBackBuffer(width(), height());
}

void WallWidget::StartTimer() {
    refresh_.TimerEnabled = true;
    timer_.start();
}

void WallWidget::StopTimer() {
    refresh_.TimerEnabled = false;
    timer_.stop();
}

void WallWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage picture = refresh_.BackBuffer.image();
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        // Only what was asked for: an outline's move repaints a few strips.
        for (const QRect& r : event->region()) painter.drawImage(r, picture, r);
        // A buffer smaller than the widget leaves strips at the right and bottom; they are
        // blackened because Qt has not cleared them.
        if (picture.width() < width())
            painter.fillRect(picture.width(), 0, width() - picture.width(), height(), Qt::black);
        if (picture.height() < height())
            painter.fillRect(0, picture.height(), width(), height() - picture.height(), Qt::black);
    }
    // The colour constant keeps red in its lowest byte, while QColor takes red first: 0x0000FF
    // becomes (255, 0, 0).
    const QColor colour(kDragFrameColour & 0xFF, (kDragFrameColour >> 8) & 0xFF,
                        (kDragFrameColour >> 16) & 0xFF);
    for (const QRect& r : outlineRegion(outline_)) painter.fillRect(r, colour);
}

void WallWidget::RefreshDragFrame() {
    std::optional<WallOutline> now = input_ != nullptr ? input_->DragOutline() : std::nullopt;
    if (now == outline_) return;
    // Worked out before outline_ is replaced: the old sides must be restored from the buffer and
    // the new ones drawn.
    const QRegion dirty = outlineRegion(outline_) + outlineRegion(now);
    outline_ = now;
    // Two differing outlines can both be empty, and then there is nothing to repaint.
    if (!dirty.isEmpty()) update(dirty);
}

void WallWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The newly sized buffer is black until a tick draws the wall into it.
    refresh_.SizeBackBuffer(width(), height());
}

void WallWidget::mouseMoveEvent(QMouseEvent* event) {
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    // Kept even without an input handler, because the refresh has its own use for the position.
    refresh_.PointerX = x;
    refresh_.PointerY = y;
    if (input_ != nullptr) {
        input_->Form_MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), x, y);
    }
    // Accepted even when no handler took it, so that Qt does not pass the event on to the parent
    // widget.
    event->accept();
}

void WallWidget::mousePressEvent(QMouseEvent* event) {
    if (input_ != nullptr) {
        input_->Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                               static_cast<float>(event->position().x()),
                               static_cast<float>(event->position().y()));
    }
    event->accept();
}

void WallWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (input_ != nullptr) {
        // Uses button(), the one let go; buttons() no longer contains it at this point.
        input_->Form_MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()),
                             static_cast<float>(event->position().x()),
                             static_cast<float>(event->position().y()));
    }
    event->accept();
}

void WallWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double click, release: the double click
    // comes in place of the second press (and is not handed on as one).
    if (input_ != nullptr) {
        input_->Form_DblClick(buttonCode(event->button()), shiftCode(event->modifiers()),
                              static_cast<float>(event->position().x()),
                              static_cast<float>(event->position().y()));
    }
    event->accept();
}

void WallWidget::leaveEvent(QEvent* event) {
    // A negative X alone means the pointer is off the wall, so PointerY may keep its last value.
    refresh_.PointerX = -1;
    QWidget::leaveEvent(event);
}

}  // namespace ostrel
