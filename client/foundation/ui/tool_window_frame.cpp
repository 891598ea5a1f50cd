#include "client/foundation/ui/tool_window_frame.h"

#include <algorithm>

namespace ostrel {

void ShowToolWindow(QWidget& window, QWidget* mainWindow, bool singleWindowMode) {
    if (!window.isVisible()) {
        const bool inside = singleWindowMode && mainWindow != nullptr;
        const QString title = window.windowTitle();
        // setParent drops the window flags and hides the widget; the title
        // stays for the next time it is a window of its own.
        window.setParent(mainWindow, inside ? Qt::Widget : Qt::Window);
        window.setWindowTitle(title);
        window.adjustSize();
        if (inside) {
            const QRect area = mainWindow->rect();
            window.move(std::max(0, area.center().x() - window.width() / 2),
                        std::max(0, area.center().y() - window.height() / 2));
        }
    }
    window.show();
    window.raise();
}

}  // namespace ostrel
