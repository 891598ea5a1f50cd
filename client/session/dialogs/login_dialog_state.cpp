/*
 * Computes the login dialog's next state from the current one, without widgets: each step takes a
 * state by value and returns the changed one. Opening steps share `opened`, edits update single
 * fields, and Confirm splits the result into a hidden state and the request values.
 * ConfirmAutoLogin goes through Confirm too, so both kinds of login parse the server alike.
 */
#include "client/session/dialogs/login_dialog_state.h"

#include <string>
#include <utility>

#include "client/foundation/core/string_helpers.h"

namespace ostrel::login {

ServerEndpoint ParseServerText(ByteView text) {
    const std::size_t colon = text.find(':');
    if (colon == ByteView::npos) return {ByteString(text), kDefaultPort};
    const ByteView portText = text.substr(colon + 1);
    // "host:9000" gives port 9000 and "host:70000" falls back to 8765. "a:1:2" is cut at the first
    // colon, and "1:2" is no whole number, so it gives "a" with 8765.
    return {ByteString(text.substr(0, colon)), StrToLongInRange(portText, 0, 65535, kDefaultPort)};
}

ByteString ServerText(ByteView address, std::int32_t port) {
    return ByteString(address) + ":" + ByteString(std::to_string(port));
}

namespace {

// Leaves the name and the message alone, as the two callers treat them differently.
LoginDialogState opened(LoginDialogState state, const std::vector<ByteString>& recentServers,
                        ByteView address, std::int32_t port) {
    state.shown = true;
    state.serverList = recentServers;
    state.serverText = ServerText(address, port);
    return state;
}

}  // namespace

LoginDialogState StartLogin(LoginDialogState state, const std::vector<ByteString>& recentServers,
                            ByteView address, std::int32_t port) {
    state = opened(std::move(state), recentServers, address, port);
    state.userName.clear();
    state.messageShown = false;
    return state;
}

LoginDialogState InvalidLogin(LoginDialogState state, const std::vector<ByteString>& recentServers,
                              ByteView address, std::int32_t port, std::u16string message) {
    state = opened(std::move(state), recentServers, address, port);
    state.message = std::move(message);
    state.messageShown = true;
    return state;
}

LoginDialogState CredentialsEdited(LoginDialogState state) {
    state.messageShown = false;
    return state;
}

LoginDialogState ServerTextEdited(LoginDialogState state, ByteString text) {
    state.serverText = std::move(text);
    return state;
}

LoginDialogState UserNameEdited(LoginDialogState state, ByteString text) {
    if (text.size() > static_cast<std::size_t>(kMaxFieldLength)) text.resize(kMaxFieldLength);
    // Compared after the cut: if the name already holds the first 32 bytes of a longer text,
    // nothing has changed and the message stays.
    if (text != state.userName) state.messageShown = false;
    state.userName = std::move(text);
    return state;
}

Confirmed Confirm(LoginDialogState state, PWHash passwordHash) {
    const ServerEndpoint server = ParseServerText(state.serverText);
    state.shown = false;
    // The name is copied, not moved, because the returned state keeps it for a later attempt.
    LoginRequestValues values{server.host, server.port, state.userName, std::move(passwordHash)};
    return {std::move(state), std::move(values)};
}

std::optional<Confirmed> ConfirmAutoLogin(const LoginDialogState& state,
                                          std::optional<AutoLogin>& pending) {
    // An entry with an empty user is dropped as well, so `pending` is empty after every call.
    if (!pending || pending->user.empty()) {
        pending.reset();
        return std::nullopt;
    }
    AutoLogin taken = std::move(*pending);
    pending.reset();
    // Works on a copy; the caller's state changes only if it stores the result.
    LoginDialogState next = state;
    next.userName = std::move(taken.user);
    return Confirm(std::move(next), std::move(taken.passwordHash));
}

}  // namespace ostrel::login
