#pragma once

#include <QDialog>
#include <functional>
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

// The login dialog: server, user name and password. It shows a
// LoginDialogState and forwards what the user does; OK hands the server, the
// user and the password digest over, Close (or Esc, or the close box) asks
// for the program to end. Not modal: the program waits in its login state.
class LoginDialog : public QDialog {
public:
    struct Callbacks {
        std::function<void(const LoginRequestValues&)> loginConfirmed;
        std::function<void()> closeRequested;
    };

    // `pump` lets pending events run where the dialog waits for itself to
    // appear; may be null.
    LoginDialog(Callbacks callbacks, EventPump* pump, QWidget* parent = nullptr);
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
    QComboBox* serverBox() const { return server_; }
    QLineEdit* userBox() const { return user_; }
    QLineEdit* passwordBox() const { return password_; }
    QLabel* messageLabel() const { return message_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* closeButton() const { return close_; }

    // OK, as the button does.
    void Confirm();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void show(const LoginDialogState& state);
    void confirmWith(login::Confirmed confirmed);

    Callbacks callbacks_;
    EventPump* pump_;
    LoginDialogState state_;
    bool showing_ = false;  // set while the widgets are being filled from the state

    QComboBox* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* serverLabel_ = nullptr;
    QGroupBox* account_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace ostrel
