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

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "platform/event_pump.h"

namespace ostrel {

namespace {

QString toQString(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }
QString toQString(const std::u16string& text) { return QString::fromStdU16String(text); }
ByteString toBytes(const QString& text) { return textToBytes(text.toStdU16String()); }
QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

}  // namespace

LoginDialog::LoginDialog(Callbacks callbacks, EventPump* pump, QWidget* parent)
    : QDialog(parent), callbacks_(std::move(callbacks)), pump_(pump) {
    server_ = new QComboBox(this);
    server_->setEditable(true);
    server_->setInsertPolicy(QComboBox::NoInsert);
    user_ = new QLineEdit(this);
    user_->setMaxLength(login::kMaxFieldLength);
    password_ = new QLineEdit(this);
    password_->setMaxLength(login::kMaxFieldLength);
    password_->setEchoMode(QLineEdit::Password);
    message_ = new QLabel(this);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    message_->setWordWrap(true);
    message_->hide();
    serverLabel_ = new QLabel(this);
    account_ = new QGroupBox(this);
    userLabel_ = new QLabel(account_);
    passwordLabel_ = new QLabel(account_);
    ok_ = new QPushButton(this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    close_ = new QPushButton(this);

    auto* accountGrid = new QGridLayout(account_);
    accountGrid->addWidget(userLabel_, 0, 0);
    accountGrid->addWidget(user_, 0, 1);
    accountGrid->addWidget(passwordLabel_, 1, 0);
    accountGrid->addWidget(password_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(serverLabel_);
    serverRow->addWidget(server_, 1);
    layout->addLayout(serverRow);
    layout->addWidget(account_);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    connect(server_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!showing_) state_ = login::ServerTextEdited(std::move(state_), toBytes(text));
    });
    connect(user_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (showing_) return;
        state_ = login::UserNameEdited(std::move(state_), toBytes(text));
        message_->setVisible(state_.messageShown);
    });
    connect(password_, &QLineEdit::textChanged, this, [this] {
        if (showing_) return;
        state_ = login::CredentialsEdited(std::move(state_));
        message_->setVisible(state_.messageShown);
    });
    SelectAllOnFocus(*user_);
    SelectAllOnFocus(*password_);
    LoadLanguage();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::LoadLanguage() {
    setWindowTitle(caption(3));
    ok_->setText(caption(1));
    close_->setText(caption(2));
    serverLabel_->setText(caption(7));
    account_->setTitle(caption(4));
    userLabel_->setText(caption(5));
    passwordLabel_->setText(caption(6));
}

void LoginDialog::show(const LoginDialogState& state) {
    showing_ = true;
    server_->clear();
    for (const ByteString& entry : state.serverList) server_->addItem(toQString(entry));
    server_->setEditText(toQString(state.serverText));
    if (toBytes(user_->text()) != state.userName) user_->setText(toQString(state.userName));
    message_->setText(toQString(state.message));
    message_->setVisible(state.messageShown);
    setVisible(state.shown);
    showing_ = false;
}

void LoginDialog::StartLogin(const std::vector<ByteString>& recentServers, ByteView address,
                             std::int32_t port, std::optional<AutoLogin>& autoLogin) {
    state_ = login::StartLogin(std::move(state_), recentServers, address, port);
    showing_ = true;
    password_->clear();
    showing_ = false;
    show(state_);
    user_->setFocus();
    if (pump_ != nullptr) pump_->processPending();
    if (std::optional<login::Confirmed> confirmed = login::ConfirmAutoLogin(state_, autoLogin)) {
        showing_ = true;
        user_->setText(toQString(confirmed->values.userName));
        showing_ = false;
        confirmWith(std::move(*confirmed));
    }
}

void LoginDialog::InvalidLogin(const std::vector<ByteString>& recentServers, ByteView address,
                               std::int32_t port, const std::u16string& message) {
    state_ = login::InvalidLogin(std::move(state_), recentServers, address, port, message);
    showing_ = true;
    password_->clear();
    showing_ = false;
    show(state_);
    user_->setFocus();
    if (pump_ != nullptr) pump_->processPending();
}

void LoginDialog::Confirm() {
    // The clear password lives only in the box; it leaves as its digest.
    PWHash digest = PWHash::fromPassword(toBytes(password_->text()));
    showing_ = true;
    password_->clear();
    showing_ = false;
    state_.serverText = toBytes(server_->currentText());
    confirmWith(login::Confirm(std::move(state_), std::move(digest)));
}

void LoginDialog::confirmWith(login::Confirmed confirmed) {
    state_ = std::move(confirmed.state);
    hide();
    if (callbacks_.loginConfirmed) callbacks_.loginConfirmed(confirmed.values);
}

void LoginDialog::reject() {
    if (callbacks_.closeRequested) callbacks_.closeRequested();
}

void LoginDialog::closeEvent(QCloseEvent* event) {
    // The close box ends the program (which unloads the dialog); the program
    // closing the dialog itself just closes it.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    if (callbacks_.closeRequested) callbacks_.closeRequested();
}

}  // namespace ostrel
