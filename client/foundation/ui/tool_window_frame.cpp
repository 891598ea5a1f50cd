#include "client/foundation/ui/tool_window_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <algorithm>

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

// What a window of its own has from the platform, given to the tool window
// in both modes: an opaque background (a child widget paints none, so the
// wall would show through between its controls) and, unless its owner sizes
// it, a size that grows to what its layout needs (a child widget's layout
// only asks, so a frame shown later, such as another tab's, would be
// squeezed into the old size).
void MakeWindowLike(QWidget& window, ToolWindowSize size) {
    window.setBackgroundRole(QPalette::Window);
    window.setAutoFillBackground(true);
    QLayout* layout = window.layout();
    if (size == ToolWindowSize::FromLayout && layout != nullptr &&
        layout->sizeConstraint() == QLayout::SetDefaultConstraint)
        layout->setSizeConstraint(QLayout::SetMinimumSize);
}

}  // namespace

void ShowToolWindow(QWidget& window, QWidget* mainWindow, bool singleWindowMode,
                    ToolWindowSize size) {
    if (!window.isVisible()) {
        MakeWindowLike(window, size);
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
        // window, the window's controls get the room they get in window mode.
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
        }
    }
    window.show();
    window.raise();
}

QWidget* ToolWindowCaptionStrip(const QWidget& window) {
    CaptionStrip* strip = stripOf(window);
    return strip != nullptr && !window.isWindow() && !strip->isHidden() ? strip : nullptr;
}

}  // namespace ostrel
