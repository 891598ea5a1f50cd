#pragma once

// What the login dialog (client/session/dialogs/login_dialog.h) asks of the
// program, over the client state and the main session.

#include <QWidget>
#include <memory>

#include "client/session/dialogs/login_dialog.h"

namespace ostrel {

class AppMod;
class MainSession;

// OK takes the server, the user and the digest into the client state and
// lets the session log in; Close asks the session whether the program may
// end, and hides the main window when it may. `app`, `session` and
// `mainWindow` (may be null) must outlive the services.
std::unique_ptr<LoginDialogServices> MakeLoginDialogServices(AppMod& app, MainSession& session,
                                                             QWidget* mainWindow);

}  // namespace ostrel
