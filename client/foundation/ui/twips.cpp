/*
 * Derives the twips-per-pixel factor from a widget's screen, falling back to the primary screen
 * and then to 96 dpi.
 */
#include "client/foundation/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ostrel {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}  // namespace

QScreen* ScreenOf(const QWidget& widget) {
    QScreen* screen = widget.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

double TwipsPerPixel(const QWidget& widget) {
    const QScreen* screen = ScreenOf(widget);
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    // Guards against dividing by zero or a negative factor; 144 dpi gives 10.
    return kTwipsPerInch / (dpi > 0 ? dpi : 96.0);
}

}  // namespace ostrel
