#pragma once

// The login dialog's state and the pure steps that change it. The widget
// (login_dialog.h) only shows this state and forwards input; the typed
// password never enters it: the widget turns it into its digest on OK and
// empties its box.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"

namespace ostrel {

// The user and password digest of the command line's u option: used for
// one login without the user, then gone.
struct AutoLogin {
    ByteString user;
    PWHash passwordHash;
};

// What OK hands over to the client state and the main window.
struct LoginRequestValues {
    ByteString serverAddress;
    std::int32_t serverPort = 8765;
    ByteString userName;
    PWHash passwordHash;
};

struct ServerEndpoint {
    ByteString host;
    std::int32_t port = 8765;
    friend bool operator==(const ServerEndpoint&, const ServerEndpoint&) = default;
};

struct LoginDialogState {
    bool shown = false;
    std::vector<ByteString> serverList;  // the recent servers, newest first
    ByteString serverText;               // "host[:port]" as typed
    ByteString userName;
    std::u16string message;
    bool messageShown = false;
};

namespace login {

inline constexpr std::int32_t kDefaultPort = 8765;
inline constexpr int kMaxFieldLength = 32;

// "host[:port]": cut at the first ":"; no ":" gives port 8765; the port text
// read as a whole number in 0..65535, anything else 8765. Nothing trimmed.
ServerEndpoint ParseServerText(ByteView text);

// "host:port" for the server box.
ByteString ServerText(ByteView address, std::int32_t port);

// The dialog opened ready for input: the recent servers listed, the current
// server in the box, the name emptied, the message hidden.
LoginDialogState StartLogin(LoginDialogState state, const std::vector<ByteString>& recentServers,
                            ByteView address, std::int32_t port);

// The dialog opened after a failed login: as StartLogin, but the user name
// stays and the message is shown.
LoginDialogState InvalidLogin(LoginDialogState state, const std::vector<ByteString>& recentServers,
                              ByteView address, std::int32_t port, std::u16string message);

// The user edited the name or the password: the message goes away.
LoginDialogState CredentialsEdited(LoginDialogState state);

LoginDialogState ServerTextEdited(LoginDialogState state, ByteString text);
LoginDialogState UserNameEdited(LoginDialogState state, ByteString text);

// OK: the dialog hides and hands over the server, the user and the digest.
struct Confirmed {
    LoginDialogState state;
    LoginRequestValues values;
};
Confirmed Confirm(LoginDialogState state, PWHash passwordHash);

// The automatic login after StartLogin: takes the pending auto-login (which
// is then gone) and confirms with it. Nothing when none is pending.
std::optional<Confirmed> ConfirmAutoLogin(const LoginDialogState& state,
                                          std::optional<AutoLogin>& pending);

}  // namespace login

}  // namespace ostrel
