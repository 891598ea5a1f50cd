#include "client/foundation/ui/tool_window_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <algorithm>

#include "client/foundation/ui/widget_window.h"
#include "client/foundation/ui/window_frame.h"

namespace ostrel {

namespace {

constexpr const char* kStripName = "ostrelToolWindowCaption";
constexpr int kStripHeight = 20;

// The caption of an embedded tool window: its title and a close button that
// closes the window as its close box would. It follows the window's width
// and title.
class CaptionStrip final : public QWidget {
public:
    explicit CaptionStrip(QWidget& window) : QWidget(&window), window_(window) {
        setObjectName(QLatin1String(kStripName));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Highlight);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 0, 0);
        title_ = new QLabel(this);
        title_->setForegroundRole(QPalette::HighlightedText);
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("close"));
        close_->setText(QStringLiteral("\u00D7"));
        close_->setAutoRaise(true);
        layout->addWidget(title_, 1);
        layout->addWidget(close_);
        connect(close_, &QToolButton::clicked, &window, [&window] { window.close(); });
        window.installEventFilter(this);
    }

    void follow() {
        title_->setText(window_.windowTitle());
        setGeometry(0, 0, window_.width(), kStripHeight);
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && isVisible() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::WindowTitleChange)) {
            follow();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
};

CaptionStrip* stripOf(const QWidget& window) {
    // No meta-object of its own: found by name, told apart by its C++ type.
    return dynamic_cast<CaptionStrip*>(
        window.findChild<QWidget*>(QLatin1String(kStripName), Qt::FindDirectChildrenOnly));
}

// A child widget paints no background of its own, so the wall would show
// through between its controls: in both modes the tool window paints one,
// as a window of its own does.
void PaintOwnBackground(QWidget& window) {
    window.setBackgroundRole(QPalette::Window);
    window.setAutoFillBackground(true);
}

}  // namespace

bool ToolWindowOutOfSight(const QWidget& window, bool singleWindowMode) {
    return !window.isVisible() || (!singleWindowMode && !window.isWindow());
}

void ShowToolWindow(QWidget& window, QWidget* mainWindow, bool singleWindowMode) {
    if (ToolWindowOutOfSight(window, singleWindowMode)) {
        PaintOwnBackground(window);
        CaptionStrip* strip = stripOf(window);
        if (strip == nullptr) strip = new CaptionStrip(window);
        // Measured as a window of its own plus the strip.
        strip->hide();
        window.setContentsMargins(0, 0, 0, 0);
        const QSize framed = window.sizeHint() + QSize(0, kStripHeight);
        const bool fits = mainWindow != nullptr && mainWindow->width() >= framed.width() &&
                          mainWindow->height() >= framed.height();
        const bool inside = singleWindowMode && fits;
        const QString title = window.windowTitle();
        // setParent drops the window flags and hides the widget; the title
        // stays for the next time it is a window of its own.
        window.setParent(mainWindow, inside ? Qt::Widget : Qt::Window);
        window.setWindowTitle(title);
        // A layout's margins are a window's or a child's; what it measured
        // as the other is stale (a wrapped label would be cut short).
        if (QLayout* layout = window.layout()) layout->invalidate();
        if (inside) {
            window.setContentsMargins(0, kStripHeight, 0, 0);
            strip->show();
        }
        // Qt keeps a window of its own no smaller than its layout needs, but
        // not a child widget: held to the same minimum inside the main
        // window, the window's controls get the room they get in window mode,
        // and it grows when its layout needs more (another tab or frame
        // shown later would otherwise be squeezed into the old size).
        if (QLayout* layout = window.layout()) {
            const QLayout::SizeConstraint constraint = layout->sizeConstraint();
            if (constraint == QLayout::SetDefaultConstraint ||
                constraint == QLayout::SetMinimumSize)
                layout->setSizeConstraint(inside ? QLayout::SetMinimumSize
                                                 : QLayout::SetDefaultConstraint);
        }
        window.adjustSize();
        if (inside) {
            strip->follow();
            const QRect area = mainWindow->rect();
            window.move(std::max(0, area.center().x() - window.width() / 2),
                        std::max(0, area.center().y() - window.height() / 2));
        } else {
            // Every tool window of its own opens centred on the screen.
            CentreOnScreen(window, mainWindow);
        }
    }
    window.show();
    // Shown, it takes the keys, and gives them back to the main window when
    // it goes away.
    ReturnKeysToMainWindow(window, mainWindow);
    FocusWidget(&window);
}

QWidget* ToolWindowCaptionStrip(const QWidget& window) {
    CaptionStrip* strip = stripOf(window);
    return strip != nullptr && !window.isWindow() && !strip->isHidden() ? strip : nullptr;
}

}  // namespace ostrel
