#include "client/foundation/ui/message_form.h"

#include <QVBoxLayout>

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
      label_(new QLabel(frame_)),
      command1_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Ostrel 2"));
    frame_->setFrameShape(QFrame::StyledPanel);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);  // server texts are never markup
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->addWidget(label_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addWidget(command1_, 0, Qt::AlignHCenter);
    command1_->setDefault(true);
    QObject::connect(command1_, &QPushButton::clicked, this, [this] { acknowledge(); });
    setAutoFillBackground(true);
    hide();
}

void MessageForm::placeForMode() {
    if (!mainWindow_) return;
    const bool inside = singleWindowMode_ && singleWindowMode_();
    setParent(mainWindow_, inside ? Qt::Widget : Qt::Window);
    if (!inside) setWindowTitle(QStringLiteral("Ostrel 2"));
    adjustSize();
    if (inside) {
        const QRect area = mainWindow_->rect();
        move(area.center() - rect().center());
    }
}

void MessageForm::ShowMessage(const QString& text) {
    label_->setText(text);
    if (isVisible()) return;
    placeForMode();
    show();
    raise();
}

void MessageForm::acknowledge() {
    hide();
    if (mainWindow_) {
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

}  // namespace ostrel
