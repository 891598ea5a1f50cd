/*
 * Places and reads a Qt top-level window by its outer frame, in twips, and builds the bar of
 * numbered profile buttons. The setters go through place(), which changes one axis of the frame
 * and then has keep() store the twips beside the pixels the window ended up with. The getters go
 * through read(), which hands those twips back while the pixels still match and converts the
 * current pixels otherwise. WidthBeyondSet() compares the same stored pair.
 */
#include "client/profiles/apply/qt_profile_main_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <string>

#include "client/foundation/ui/window_frame.h"

namespace ostrel {

namespace {

// The mask drops anything above the 24 colour bits, and the padding keeps six digits: 0x0000FF
// becomes #0000ff, where an unpadded #ff would be no valid colour.
QString colourStyle(std::uint32_t rgb) {
    return QStringLiteral("background-color: #%1;").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

// Rounds to the nearest pixel, so the way back is not exact: at 15 twips per pixel, 100 twips give
// 7 pixels, and toTwips() turns those into 105. The kept values exist to hide this drift.
int QtProfileMainWindow::toPixels(std::int32_t twips) const {
    return static_cast<int>(std::lround(twips / TwipsPerPixel(window_)));
}

std::int32_t QtProfileMainWindow::toTwips(int pixels) const {
    // Halves to even, as a profile's twips are rounded when it is saved.
    return static_cast<std::int32_t>(std::nearbyint(pixels * TwipsPerPixel(window_)));
}

int QtProfileMainWindow::outerPixels(Axis axis) const {
    const PixelRect now = OuterGeometryOf(window_);
    switch (axis) {
        case kLeft:
            return now.left;
        case kTop:
            return now.top;
        case kWidth:
            return now.width;
        case kHeight:
            return now.height;
    }
    // Reached only by a value outside the enumeration; each named axis returns above.
    return 0;
}

std::int32_t QtProfileMainWindow::read(Axis axis) const {
    const Kept& kept = kept_[axis];
    const int now = outerPixels(axis);
    // Moved or resized since (by the user, or by the window system): the
    // window's own value.
    if (kept.set && kept.pixels == now) return kept.twips;
    // Also the path for an axis that was never set through place().
    return toTwips(now);
}

// Stores the pixels the window reports, not those asked for. A size the window system adjusted at
// once therefore still counts as unmoved, and read() returns the twips that were set.
void QtProfileMainWindow::keep(Axis axis, std::int32_t twips) {
    kept_[axis] = Kept{true, twips, outerPixels(axis)};
}

// Starts from the whole current frame, so setting one axis hands the other three back as they
// stand.
void QtProfileMainWindow::place(Axis axis, std::int32_t twips) {
    PixelRect rect = OuterGeometryOf(window_);
    // The screen's edges and size are those of its available area (without
    // panels and docks): a window placed at the screen's top left corner
    // and as large as the screen has its whole frame on the screen.
    const PixelRect area = AvailableAreaOf(window_);
    // Without a usable available area the plain conversion applies, even for the edge and
    // full-screen values.
    const bool hasArea = area.width > 0 && area.height > 0;
    const int pixels = toPixels(twips);
    switch (axis) {
        case kLeft:
            rect.left = twips == 0 && hasArea ? area.left : pixels;
            break;
        case kTop:
            rect.top = twips == 0 && hasArea ? area.top : pixels;
            break;
        case kWidth:
            // Only the exact full-screen value is replaced: with a screen 1280 pixels wide at 15
            // twips per pixel, 19200 selects the available width, while 19185 is converted to 1279
            // pixels.
            rect.width = twips == ScreenWidthTwips() && hasArea ? area.width : pixels;
            break;
        case kHeight:
            rect.height = twips == ScreenHeightTwips() && hasArea ? area.height : pixels;
            break;
    }
    SetOuterGeometry(window_, rect);
    // Must follow SetOuterGeometry, since keep() reads the resulting pixels from the window.
    keep(axis, twips);
}

std::int32_t QtProfileMainWindow::WidthBeyondSet() const {
    const Kept& kept = kept_[kWidth];
    // Resized since (by the user, or by the window system): it stands as
    // wide as it reads.
    if (!kept.set || kept.pixels != outerPixels(kWidth)) return 0;
    // With 705 twips set and the window held at 120 pixels of 15 twips, this gives 1800 - 705 =
    // 1095. The lower bound catches rounding: 97 twips become 6 pixels, or 90 twips, which would
    // give -7.
    return std::max(0, toTwips(kept.pixels) - kept.twips);
}

std::int32_t QtProfileMainWindow::Left() const { return read(kLeft); }
std::int32_t QtProfileMainWindow::Top() const { return read(kTop); }
std::int32_t QtProfileMainWindow::Width() const { return read(kWidth); }
std::int32_t QtProfileMainWindow::Height() const { return read(kHeight); }

void QtProfileMainWindow::SetLeft(std::int32_t twips) { place(kLeft, twips); }
void QtProfileMainWindow::SetTop(std::int32_t twips) { place(kTop, twips); }
void QtProfileMainWindow::SetWidth(std::int32_t twips) { place(kWidth, twips); }
void QtProfileMainWindow::SetHeight(std::int32_t twips) { place(kHeight, twips); }

// Measures the full screen, not the available area; place() compares against this value to
// recognise a full-screen width. Gives 0 when the window has no screen.
std::int32_t QtProfileMainWindow::ScreenWidthTwips() const {
    const QScreen* screen = ScreenOf(window_);
    return screen != nullptr ? toTwips(screen->geometry().width()) : 0;
}

std::int32_t QtProfileMainWindow::ScreenHeightTwips() const {
    const QScreen* screen = ScreenOf(window_);
    return screen != nullptr ? toTwips(screen->geometry().height()) : 0;
}

void QtProfileMainWindow::PumpEvents() {
    if (services_.pumpEvents)
        services_.pumpEvents();
    else
        QCoreApplication::processEvents();
}

void QtProfileMainWindow::TakeFocus() {
    if (services_.takeFocus) return services_.takeFocus();
    window_.activateWindow();
    window_.setFocus();
}

ProfileButtonBar::ProfileButtonBar(std::function<void(std::int16_t)> loadProfile, QWidget* parent,
                                   Qt::Orientation orientation)
    : QWidget(parent) {
    QBoxLayout* layout =  // owned by this widget (Qt parent)
        orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                      : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int n = 0; n < kProfileButtonCount; ++n) {
        auto* button = new QPushButton(QString::number(n), this);  // owned by this widget
        button->setFocusPolicy(Qt::NoFocus);
        // Profile 0 is current until another is applied.
        button->setStyleSheet(n == 0 ? colourStyle(kCurrentProfileButtonColour) : QString());
        const auto number = static_cast<std::int16_t>(n);
        // The lambda holds its own copy of the callback, because the constructor's parameter is
        // gone by the time of a click. An empty callback makes the click do nothing.
        QObject::connect(button, &QPushButton::clicked, this, [loadProfile, number] {
            if (loadProfile) loadProfile(number);
        });
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(n)] = button;
    }
}

// Numbers without a button are skipped. Unmarking comes first, so when both numbers are equal the
// button ends up marked.
void ProfileButtonBar::ShowSelection(std::int16_t previous, std::int16_t current) {
    if (previous >= 0 && previous < kProfileButtonCount)
        buttons_[static_cast<std::size_t>(previous)]->setStyleSheet(QString());
    if (current >= 0 && current < kProfileButtonCount) {
        buttons_[static_cast<std::size_t>(current)]->setStyleSheet(
            colourStyle(kCurrentProfileButtonColour));
    }
}

// Relies on the bar giving unmarked buttons an empty style sheet; any other style set on a button
// would read as marked. A number out of range throws from at().
bool ProfileButtonBar::IsMarked(int n) const { return !button(n)->styleSheet().isEmpty(); }

}  // namespace ostrel
