#include "client/foundation/ui/message_form.h"

#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/widget_window.h"
#include "client/foundation/ui/window_frame.h"

namespace ostrel {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

bool IsPathSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The text as the label shows it: a word-wrapped label breaks lines only
// between words, so a path (a word with a separator in it) may break after
// any of its characters; the rest stays as it is.
QString Breakable(const QString& text) {
    QString shown;
    shown.reserve(text.size() * 2);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace()) ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        const bool path = std::any_of(word.begin(), word.end(), IsPathSeparator);
        for (qsizetype i = 0; i < word.size(); ++i) {
            shown += word.at(i);
            const bool last = i + 1 == word.size();
            if (path && !last && !word.at(i).isHighSurrogate()) shown += kZeroWidthSpace;
        }
        while (end < text.size() && text.at(end).isSpace()) shown += text.at(end++);
        start = end;
    }
    return shown;
}

}  // namespace

MessageForm& MessageForm::create(QWidget& mainWindow, std::function<bool()> singleWindowMode) {
    // Owned by the main window through its Qt parent; deleted with it.
    return *new MessageForm(mainWindow, std::move(singleWindowMode));
}

MessageForm::MessageForm(QWidget& mainWindow, std::function<bool()> singleWindowMode)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(&mainWindow),
      singleWindowMode_(std::move(singleWindowMode)),
      frame_(new QFrame(this)),
      textLabel_(new QLabel(frame_)),
      okButton_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Ostrel 2"));
    frame_->setFrameShape(QFrame::StyledPanel);
    textLabel_->setWordWrap(true);
    textLabel_->setTextFormat(Qt::PlainText);  // server texts are never markup
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->addWidget(textLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addWidget(okButton_, 0, Qt::AlignHCenter);
    okButton_->setDefault(true);
    QObject::connect(okButton_, &QPushButton::clicked, this, [this] { acknowledge(); });
    hide();
}

bool MessageForm::insideMainWindow() const {
    return mainWindow_ && singleWindowMode_ && singleWindowMode_();
}

void MessageForm::placeForMode() {
    // In the tool-window frame: inside the main window, under a caption
    // strip with a close box, in single-window mode; a window of its own
    // otherwise.
    setWindowTitle(QStringLiteral("Ostrel 2"));
    ShowToolWindow(*this, mainWindow_, insideMainWindow());
}

void MessageForm::ShowMessage(const QString& text) {
    text_ = text;
    textLabel_->setText(Breakable(text));
    if (ToolWindowOutOfSight(*this, insideMainWindow())) placeForMode();
    fitText();
}

void MessageForm::fitText() {
    // Measured now: the frame's new size reaches the window's layout only
    // at the next turn of the event loop otherwise.
    frame_->updateGeometry();
    QLayout* layout = this->layout();
    layout->invalidate();
    layout->activate();
    const QRect room = isWindow() || parentWidget() == nullptr
                           ? screen()->availableGeometry()
                           : QRect(QPoint(0, 0), parentWidget()->size());
    // The width the window would choose for this text, the height the text
    // needs at that width.
    QSize size = sizeHint().expandedTo(minimumSizeHint()).boundedTo(room.size());
    if (layout->hasHeightForWidth())
        size.setHeight(std::min(layout->totalHeightForWidth(size.width()), room.height()));
    resize(size.expandedTo(minimumSize()));
    // The label at its new size now, not at the next turn of the loop.
    layout->activate();
    // A window that grew keeps its top left unless it would leave the room.
    const QRect now = geometry();
    const PixelRect kept =
        KeepOuterOnArea(PixelRect{now.x(), now.y(), now.width(), now.height()},
                        PixelRect{room.x(), room.y(), room.width(), room.height()});
    // A window of its own is moved by its frame: by the same distance.
    const QPoint by(kept.left - now.x(), kept.top - now.y());
    if (!by.isNull()) move(pos() + by);
}

void MessageForm::acknowledge() {
    hide();
    if (mainWindow_) {
        mainWindow_->raise();
        FocusMainWindow(mainWindow_);
    }
}

}  // namespace ostrel
