#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/session/dialogs/login_dialog_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel {

class EventPump;

// What the login dialog asks of the program.
class LoginDialogServices {
public:
    virtual ~LoginDialogServices() = default;
    // OK: log in with the server, the user and the password digest.
    virtual void LoginConfirmed(const LoginRequestValues& values) = 0;
    // Close, Esc or the close box: the program is asked to end.
    virtual void CloseRequested() = 0;
};

// The login dialog: server, user name and password. It shows a
// LoginDialogState and forwards what the user does; OK hands the server, the
// user and the password digest over, Close (or Esc, or the close box) asks
// for the program to end. Not modal: the program waits in its login state.
class LoginDialog : public QDialog {
public:
    // `pump` lets pending events run where the dialog waits for itself to
    // appear; may be null.
    LoginDialog(std::unique_ptr<LoginDialogServices> services, EventPump* pump,
                QWidget* parent = nullptr);
    ~LoginDialog() override;

    // Opens the dialog ready for input; with an automatic login pending, logs
    // in at once with it (and it is gone).
    void StartLogin(const std::vector<ByteString>& recentServers, ByteView address,
                    std::int32_t port, std::optional<AutoLogin>& autoLogin);
    // Opens the dialog after a failed login with the reason.
    void InvalidLogin(const std::vector<ByteString>& recentServers, ByteView address,
                      std::int32_t port, const std::u16string& message);
    void LoadLanguage();

    const LoginDialogState& state() const { return state_; }

    // For tests: the controls.
    QComboBox* serverBox() const { return serverBox_; }
    QLineEdit* userBox() const { return userBox_; }
    QLineEdit* passwordBox() const { return passwordBox_; }
    QLabel* messageLabel() const { return messageLabel_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* closeButton() const { return closeButton_; }

    // OK, as the button does.
    void Confirm();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void show(const LoginDialogState& state);
    void confirmWith(login::Confirmed confirmed);

    std::unique_ptr<LoginDialogServices> services_;
    EventPump* pump_;
    LoginDialogState state_;
    bool showing_ = false;  // set while the widgets are being filled from the state

    QComboBox* serverBox_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QLabel* serverLabel_ = nullptr;
    QGroupBox* accountFrame_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace ostrel
