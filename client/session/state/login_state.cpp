/*
 * Joins address and port into one text, and forgets the user at log-off but keeps the server.
 */
#include "client/session/state/login_state.h"

#include <string>

namespace ostrel {

ByteString LoginState::CurrentServerText() const {
    return serverAddress_ + ":" + std::to_string(serverPort_);
}

void LoginState::ClearLogin() {
    userName_.clear();
    passwordHash_.clear();
    rights_ = UserRights{};
}

}  // namespace ostrel
