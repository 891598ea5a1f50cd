/*
 * Draws a picture strip with a selection and a marker, and turns mouse input into values on the
 * model's scale. Painting goes from value to pixel through columnOf, input from pixel to value
 * through scaleAt, and both take column width() - 1 as the top of the scale. A left press sets
 * drag_, moves act on it and the left release clears it. A marker drag writes model_.value here,
 * while a selection is only reported and is drawn once setModel brings it back.
 */
#include "client/playback/player/timeline_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

QColor qtColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

QImage imageOf(const TimelinePicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const ColorRef c = picture.pixel(x, y);
            image.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    }
    return image;
}

}  // namespace

TimelineWidget::TimelineWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("timeline");
    // Without tracking, Qt sends moves only while a button is down, and onPointerMoved would stay
    // silent on a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 40);
}

void TimelineWidget::setModel(const TimelineModel& model) {
    // While the user drags the marker, the marker is the user's.
    const std::int32_t dragged = model_.value;
    // Compared before model_ is overwritten, or the serials would always match. With an unchanged
    // serial the cached image stays, so a changed picture needs a new serial.
    const bool newPicture = picture_.isNull() || model.picture.serial != model_.picture.serial;
    model_ = model;
    if (newPicture) picture_ = imageOf(model_.picture);
    if (drag_ == Drag::Marker) model_.value = dragged;
    update();
}

std::int32_t TimelineWidget::scaleAt(int x) const {
    // At least 1, so a width of 0 or 1 does not divide by zero. At width 101, last is 100: x = 25
    // gives a quarter of kMaximum, and x = 150, from a drag past the edge, is clamped to 100 and
    // gives kMaximum.
    const int last = std::max(width() - 1, 1);
    const double p =
        std::round(static_cast<double>(std::clamp(x, 0, last)) * TimelineModel::kMaximum / last);
    return static_cast<std::int32_t>(p);
}

int TimelineWidget::columnOf(std::int32_t value) const {
    const int last = std::max(width() - 1, 1);
    const std::int32_t v = std::clamp(value, 0, TimelineModel::kMaximum);
    return static_cast<int>(std::lround(static_cast<double>(v) * last / TimelineModel::kMaximum));
}

void TimelineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    if (!picture_.isNull() && picture_.width() > 0) {
        painter.drawImage(area, picture_);
    } else {
        painter.fillRect(area, Qt::white);
    }
    if (model_.hasSelection) {
        const int left = columnOf(model_.selectionStart);
        const int right = columnOf(model_.selectionEnd);
        // A selection just begun has equal ends; the minimum of one pixel keeps it visible.
        painter.fillRect(QRect(left, 0, std::max(right - left, 1), height()),
                         QColor(0, 0, 128, 70));
    }
    const int x = columnOf(model_.value);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(x, 0, x, height());
    painter.setBrush(Qt::yellow);
    const QPoint thumb[3] = {QPoint(x - 5, 0), QPoint(x + 5, 0), QPoint(x, 8)};
    painter.drawPolygon(thumb, 3);
    painter.setPen(qtColor(0x404040));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to keep them in the widget.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    const std::int32_t p = scaleAt(event->position().toPoint().x());
    if (event->button() == Qt::RightButton) {
        if (onRightButton) onRightButton();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (event->modifiers() & Qt::ShiftModifier) {
        drag_ = Drag::Selection;
        selectionAnchor_ = p;
        if (onSelectionChanged) onSelectionChanged(true, p, p);
        return;
    }
    if (model_.hasSelection && onSelectionChanged) onSelectionChanged(false, 0, 0);
    drag_ = Drag::Marker;
    // drag_ is already Marker here, so a setModel made inside this callback leaves the marker's
    // value alone.
    if (onHoldStart) onHoldStart();
    model_.value = p;
    update();
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::int32_t p = scaleAt(event->position().toPoint().x());
    if (drag_ == Drag::Marker) {
        model_.value = p;
        update();
    } else if (drag_ == Drag::Selection && onSelectionChanged) {
        onSelectionChanged(true, selectionAnchor_, p);
    }
    if (onPointerMoved) onPointerMoved(p);
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Drag was = drag_;
    // Cleared before the callbacks, so a setModel they make can move the marker again. A selection
    // drag ends without a report, its last range having gone out on the press or a move.
    drag_ = Drag::None;
    if (was != Drag::Marker) return;
    const std::int32_t p = scaleAt(event->position().toPoint().x());
    if (onHoldEnd) onHoldEnd();
    if (onValueChosen) onValueChosen(p);
}

void TimelineWidget::keyPressEvent(QKeyEvent* event) {
    // The scale has no keys of its own and keeps those it gets: they do not
    // go on to the window around it.
    event->accept();
}

}  // namespace ostrel
