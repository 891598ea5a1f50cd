/*
 * Runs the login dialog's widgets around a LoginDialogState: edits go through the pure `login`
 * steps into `state_`, and show() writes the state back into the widgets. `showing_` marks the
 * times when code fills the widgets, so their change signals are not taken for typing. StartLogin
 * and InvalidLogin open the dialog; a confirmation, by the user or by an automatic login, ends in
 * confirmWith, which hides it and passes the values to the services. Closing is only requested
 * from the services, which decide what follows.
 */
#include "client/session/dialogs/login_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/widget_window.h"
#include "platform/event_pump.h"

namespace ostrel {

LoginDialog::LoginDialog(std::unique_ptr<LoginDialogServices> services, EventPump* pump,
                         QWidget* parent)
    : QDialog(parent), services_(std::move(services)), pump_(pump) {
    serverBox_ = new QComboBox(this);
    serverBox_->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list, which is to
    // hold just the recent servers.
    serverBox_->setInsertPolicy(QComboBox::NoInsert);
    userBox_ = new QLineEdit(this);
    userBox_->setMaxLength(login::kMaxFieldLength);
    passwordBox_ = new QLineEdit(this);
    passwordBox_->setMaxLength(login::kMaxFieldLength);
    passwordBox_->setEchoMode(QLineEdit::Password);
    messageLabel_ = new QLabel(this);
    QFont bold = messageLabel_->font();
    bold.setBold(true);
    messageLabel_->setFont(bold);
    messageLabel_->setWordWrap(true);
    messageLabel_->hide();
    serverLabel_ = new QLabel(this);
    accountFrame_ = new QGroupBox(this);
    userLabel_ = new QLabel(accountFrame_);
    passwordLabel_ = new QLabel(accountFrame_);
    okButton_ = new QPushButton(this);
    okButton_->setDefault(true);
    okButton_->setAutoDefault(true);
    closeButton_ = new QPushButton(this);

    auto* accountGrid = new QGridLayout(accountFrame_);
    accountGrid->addWidget(userLabel_, 0, 0);
    accountGrid->addWidget(userBox_, 0, 1);
    accountGrid->addWidget(passwordLabel_, 1, 0);
    accountGrid->addWidget(passwordBox_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(serverLabel_);
    serverRow->addWidget(serverBox_, 1);
    layout->addLayout(serverRow);
    layout->addWidget(accountFrame_);
    layout->addWidget(messageLabel_);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(okButton_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { reject(); });
    connect(serverBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!showing_) state_ = login::ServerTextEdited(std::move(state_), fromDisplayText(text));
    });
    connect(userBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Without this check, filling the name box from the state would count as an edit and could
        // hide the failure message.
        if (showing_) return;
        state_ = login::UserNameEdited(std::move(state_), fromDisplayText(text));
        messageLabel_->setVisible(state_.messageShown);
    });
    connect(passwordBox_, &QLineEdit::textChanged, this, [this] {
        if (showing_) return;
        state_ = login::CredentialsEdited(std::move(state_));
        messageLabel_->setVisible(state_.messageShown);
    });
    SelectAllOnFocus(*userBox_);
    SelectAllOnFocus(*passwordBox_);
    LoadLanguage();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::LoadLanguage() {
    setWindowTitle(uiText(3));
    okButton_->setText(uiText(1));
    closeButton_->setText(uiText(2));
    serverLabel_->setText(uiText(7));
    accountFrame_->setTitle(uiText(4));
    userLabel_->setText(uiText(5));
    passwordLabel_->setText(uiText(6));
}

// `state` is usually `state_` itself, so the guard also protects what is being read: clearing the
// server box signals an empty text, which would wipe `serverText` before it is put into the box a
// few lines on.
void LoginDialog::show(const LoginDialogState& state) {
    showing_ = true;
    serverBox_->clear();
    for (const ByteString& entry : state.serverList) serverBox_->addItem(toDisplayText(entry));
    serverBox_->setEditText(toDisplayText(state.serverText));
    // Setting the text moves the cursor and drops the selection, so an equal name is left alone.
    if (fromDisplayText(userBox_->text()) != state.userName)
        userBox_->setText(toDisplayText(state.userName));
    messageLabel_->setText(QString::fromStdU16String(state.message));
    messageLabel_->setVisible(state.messageShown);
    setVisible(state.shown);
    showing_ = false;
}

// The order matters: the state is opened and shown first, pending events then let the dialog
// appear, and only after that is an automatic login taken. That login uses the server text just
// put into `state_`.
void LoginDialog::StartLogin(const std::vector<ByteString>& recentServers, ByteView address,
                             std::int32_t port, std::optional<AutoLogin>& autoLogin) {
    state_ = login::StartLogin(std::move(state_), recentServers, address, port);
    showing_ = true;
    passwordBox_->clear();
    showing_ = false;
    show(state_);
    userBox_->setFocus();
    // Shown, the dialog takes the keys, in the user name box.
    if (isVisible()) FocusWidget(this);
    if (pump_ != nullptr) pump_->processPending();
    if (std::optional<login::Confirmed> confirmed = login::ConfirmAutoLogin(state_, autoLogin)) {
        showing_ = true;
        // confirmWith does not refill the widgets, so the box is set here to match the name that
        // goes into the state. InvalidLogin keeps that name, and the user finds it there after a
        // failure.
        userBox_->setText(toDisplayText(confirmed->values.userName));
        showing_ = false;
        confirmWith(std::move(*confirmed));
    }
}

void LoginDialog::InvalidLogin(const std::vector<ByteString>& recentServers, ByteView address,
                               std::int32_t port, const std::u16string& message) {
    state_ = login::InvalidLogin(std::move(state_), recentServers, address, port, message);
    // Clearing a filled password box signals an edit, and an edit hides the message. Unguarded,
    // the reason for the failure that was just put into the state would be switched off before
    // show() displays it.
    showing_ = true;
    passwordBox_->clear();
    showing_ = false;
    show(state_);
    userBox_->setFocus();
    // Shown, the dialog takes the keys, in the user name box.
    if (isVisible()) FocusWidget(this);
    if (pump_ != nullptr) pump_->processPending();
}

void LoginDialog::Confirm() {
    // The clear password lives only in the box; it leaves as its digest.
    PWHash digest = PWHash::fromPassword(fromDisplayText(passwordBox_->text()));
    showing_ = true;
    passwordBox_->clear();
    showing_ = false;
    // The server is taken from the box once more, while the user name is already current in
    // `state_` through its change signal.
    state_.serverText = fromDisplayText(serverBox_->currentText());
    // `state_` is moved from here until confirmWith stores the returned state, so nothing may read
    // it in between.
    confirmWith(login::Confirm(std::move(state_), std::move(digest)));
}

void LoginDialog::confirmWith(login::Confirmed confirmed) {
    state_ = std::move(confirmed.state);
    // State and visibility are settled before the services are called. If they open the dialog
    // again from within the call, it is not hidden afterwards.
    hide();
    services_->LoginConfirmed(confirmed.values);
}

// Replaces QDialog's own handling, so Esc and the Close button leave the dialog open until the
// program acts.
void LoginDialog::reject() { services_->CloseRequested(); }

void LoginDialog::closeEvent(QCloseEvent* event) {
    // The close box ends the program (which unloads the dialog); the program
    // closing the dialog itself just closes it.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    services_->CloseRequested();
}

}  // namespace ostrel
