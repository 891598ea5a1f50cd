#pragma once

// The login dialog and the message window as the client state holds its
// tool windows: behind ClientWindow, through the foundation's holder. Both
// keep their own placement (the login dialog a window of its own, the
// message window placed by itself for the display mode).

#include <QWidget>
#include <memory>
#include <string>

#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

class AppMod;
class EventPump;

// An unload can come from inside the dialog's own button handler (Close
// ends the program, which unloads every window); the holder lets the
// widget go at the next turn of the event loop.
class LoginWindow final : public ToolWindowHolder<ClientWindow, LoginDialog> {
public:
    LoginWindow(const DisplayMode& mode, QWidget* mainWindow,
                std::unique_ptr<LoginDialogServices> services, EventPump* pump)
        : ToolWindowHolder(mode, mainWindow, new LoginDialog(std::move(services), pump)) {}
    // Null once the dialog is gone.
    LoginDialog* dialog() const { return widget(); }

protected:
    void show() override { widget()->setVisible(true); }
};

class MessageWindow final : public ToolWindowHolder<ClientWindow, MessageForm> {
public:
    // `form` is owned by `mainWindow` (MessageForm::create).
    MessageWindow(const DisplayMode& mode, QWidget* mainWindow, MessageForm& form)
        : ToolWindowHolder(mode, mainWindow, &form) {}
    // Null once the form is gone.
    MessageForm* form() const { return widget(); }
    void TakeFocus() override {
        if (MessageForm* f = widget()) f->activateWindow();
    }

protected:
    void show() override { widget()->setVisible(true); }
};

// The message window shows `message` (made on first use).
void ShowClientMessage(AppMod& app, const std::u16string& message);
// The login dialog when it is loaded, else null; never makes one.
LoginDialog* ExistingLoginDialog(const AppMod& app);
// The login dialog, made on first use; null once it is gone.
LoginDialog* LoginDialogOf(AppMod& app);

}  // namespace ostrel
