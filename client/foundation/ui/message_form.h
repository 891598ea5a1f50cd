#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace ostrel {

// The client's small non-modal message window: one text and an OK button.
// ShowMessage returns at once; a second message before OK replaces the
// first, and the window fits each text it shows (a path breaks anywhere
// when it must). OK hides the window and brings the main window to the
// front with the keys.
//
// The main window owns the form (Qt parent), in both display modes: in
// single-window mode the form is placed inside the main window, otherwise
// it is a window of its own titled "Ostrel 2".
class MessageForm : public QWidget {
public:
    // Creates the form, owned by `mainWindow`.
    static MessageForm& create(QWidget& mainWindow, std::function<bool()> singleWindowMode);

    void ShowMessage(const QString& text);
    // The window has no captions of its own to reload.
    void LoadLanguage() {}

    QString text() const { return text_; }
    QPushButton& okButton() { return *okButton_; }

private:
    MessageForm(QWidget& mainWindow, std::function<bool()> singleWindowMode);
    // Shown inside the main window (single-window mode), not as a window
    // of its own.
    bool insideMainWindow() const;
    void placeForMode();
    // The window takes the size its text needs, within the screen (within
    // the main window while inside it).
    void fitText();
    void acknowledge();

    QPointer<QWidget> mainWindow_;
    std::function<bool()> singleWindowMode_;
    QString text_;
    QFrame* frame_;
    QLabel* textLabel_;
    QPushButton* okButton_;
};

}  // namespace ostrel
