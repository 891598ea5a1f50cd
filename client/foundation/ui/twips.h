#pragma once

// Positions a profile stores are twips (1/1440 inch); Qt works in device
// independent pixels, converted through the screen's logical resolution.

class QScreen;
class QWidget;

namespace ostrel {

// The screen that shows the widget, else the primary screen; null when
// there is none.
QScreen* ScreenOf(const QWidget& widget);

// Twips per pixel of the screen that shows the widget (15 at 96 dpi).
double TwipsPerPixel(const QWidget& widget);

}  // namespace ostrel
