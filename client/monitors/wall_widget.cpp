/*
 * Paints a refresh object's back buffer into a Qt widget and feeds that object its timer ticks,
 * size and pointer position. The flag TimerEnabled and the Qt timer are switched together, so the
 * refresh knows whether ticks are coming.
 */
#include "client/monitors/wall_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace ostrel {

WallWidget::WallWidget(SWMonitorLib& wall, WallRefreshHost& host, QWidget* parent)
    : QWidget(parent), refresh_(wall, host) {
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself,
    // which is why it fills whatever the picture leaves over with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and the pointer position
    // would go stale.
    setMouseTracking(true);
    timer_.setInterval(WallRefresh::kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { refresh_.MonitorTimer_Timer(); });
    refresh_.setOnPainted([this] { update(); });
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

void WallWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage picture = refresh_.BackBuffer.image();
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, picture);
    if (picture.width() < width())
        painter.fillRect(picture.width(), 0, width() - picture.width(), height(), Qt::black);
    if (picture.height() < height())
        painter.fillRect(0, picture.height(), width(), height() - picture.height(), Qt::black);
}

void WallWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh_.SizeBackBuffer(width(), height());
}

void WallWidget::mouseMoveEvent(QMouseEvent* event) {
    refresh_.PointerX = static_cast<float>(event->position().x());
    refresh_.PointerY = static_cast<float>(event->position().y());
    QWidget::mouseMoveEvent(event);
}

void WallWidget::leaveEvent(QEvent* event) {
    // Only X is reset; PointerY keeps its last value, so X alone tells that the pointer is gone.
    refresh_.PointerX = -1;
    QWidget::leaveEvent(event);
}

}  // namespace ostrel
