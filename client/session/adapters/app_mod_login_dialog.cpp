/*
 * Connects the login dialog's two outcomes to the client state and the session. Confirmed values
 * are stored before the session goes on with them; a close request hides the main window only if
 * the session agrees.
 */
#include "client/session/adapters/app_mod_login_dialog.h"

#include <QPointer>

#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

class AppModLoginServices final : public LoginDialogServices {
public:
    AppModLoginServices(AppMod& app, MainSession& session, QWidget* mainWindow)
        : app_(app), session_(session), mainWindow_(mainWindow) {}

    void LoginConfirmed(const LoginRequestValues& values) override {
        app_.login().SetServerAddress(values.serverAddress);
        app_.login().SetServerPort(values.serverPort);
        app_.login().SetUserName(values.userName);
        app_.login().SetPasswordHash(values.passwordHash);
        // Runs last, once all four login values are in the client state, so the session does not
        // go on with a mix of old and new ones.
        session_.LoginComplete();
    }
    void CloseRequested() override {
        // QueryUnload is asked first, so it runs even without a main window. The QPointer is null
        // if the window has been destroyed since.
        if (session_.QueryUnload() && mainWindow_) mainWindow_->hide();
    }

private:
    AppMod& app_;
    MainSession& session_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace

std::unique_ptr<LoginDialogServices> MakeLoginDialogServices(AppMod& app, MainSession& session,
                                                             QWidget* mainWindow) {
    return std::make_unique<AppModLoginServices>(app, session, mainWindow);
}

}  // namespace ostrel
