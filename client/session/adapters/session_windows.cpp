/*
 * Reaches the login dialog and the message form behind the client state's tool windows by
 * downcasting the window handed out, and gives null or does nothing when it is another kind of
 * window or its widget is gone.
 */
#include "client/session/adapters/session_windows.h"

#include "client/session/state/app_mod.h"

namespace ostrel {

void ShowClientMessage(AppMod& app, const std::u16string& message) {
    auto* window = dynamic_cast<MessageWindow*>(&app.tools().MessageForm());
    if (window != nullptr && window->form() != nullptr) {
        window->form()->ShowMessage(QString::fromStdU16String(message));
    }
}

LoginDialog* ExistingLoginDialog(const AppMod& app) {
    // Casting a null pointer gives null, so a dialog that was not loaded needs no check of its
    // own.
    auto* window = dynamic_cast<LoginWindow*>(app.tools().ExistingTool(ToolWindowKind::LoginForm));
    return window ? window->dialog() : nullptr;
}

LoginDialog* LoginDialogOf(AppMod& app) {
    auto* window = dynamic_cast<LoginWindow*>(&app.tools().LoginForm());
    return window != nullptr ? window->dialog() : nullptr;
}

}  // namespace ostrel
