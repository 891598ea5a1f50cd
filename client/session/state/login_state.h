#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "client/session/state/client_settings.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

// Who is logged in to which server: the server's address and port, the
// user name, the digest of the typed password and the rights of the login
// answer. The password itself is never kept, and the digest is never logged
// or written.
class LoginState {
public:
    const ByteString& ServerAddress() const { return serverAddress_; }
    std::int32_t ServerPort() const { return serverPort_; }
    const ByteString& UserName() const { return userName_; }
    const PWHash& PasswordHash() const { return passwordHash_; }
    UserRights Rights() const { return rights_; }

    void SetServerAddress(ByteString address) { serverAddress_ = std::move(address); }
    void SetServerPort(std::int32_t port) { serverPort_ = port; }
    void SetUserName(ByteString name) { userName_ = std::move(name); }
    void SetPasswordHash(PWHash hash) { passwordHash_ = std::move(hash); }
    void SetRights(UserRights rights) { rights_ = rights; }

    // "host:port" of the current server.
    ByteString CurrentServerText() const;
    // Log-off: user name, password digest and rights emptied.
    void ClearLogin();

private:
    ByteString serverAddress_{setting::kDefaultSrvAddress};
    std::int32_t serverPort_ = setting::kSrvPort.fallback;
    ByteString userName_;
    PWHash passwordHash_;
    UserRights rights_;
};

}  // namespace ostrel
