#include "client/foundation/ui/message_form.h"

#include <QVBoxLayout>

#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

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

void MessageForm::placeForMode() {
    // In the tool-window frame: inside the main window, under a caption
    // strip with a close box, in single-window mode; a window of its own
    // otherwise.
    const bool inside = mainWindow_ && singleWindowMode_ && singleWindowMode_();
    setWindowTitle(QStringLiteral("Ostrel 2"));
    ShowToolWindow(*this, mainWindow_, inside);
}

void MessageForm::ShowMessage(const QString& text) {
    textLabel_->setText(text);
    if (isVisible()) return;
    placeForMode();
}

void MessageForm::acknowledge() {
    hide();
    if (mainWindow_) {
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

}  // namespace ostrel
