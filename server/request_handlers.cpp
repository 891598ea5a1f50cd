#include "server/request_handlers.h"

#include "client/foundation/core/sha1.h"
#include "receiver/protocol/messages.h"
#include "server/archive_handlers.h"
#include "server/connection.h"
#include "server/search_handlers.h"
#include "server/track_handlers.h"

namespace ostrel::server {

namespace {

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a login proof was right.
bool sameBytes(ByteView a, ByteView b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void handleSessionRequest(Connection& connection, const Request&) {
    connection.startSession();
    connection.reply("0011", buildSessionResponse(connection.sessionId(),
                                                  connection.core().config.checkedFrames));
}

void handleLoginRequest(Connection& connection, const Request& request) {
    ServerCore& core = connection.core();
    const auto login = qmp::parseMessage<qmp::LoginRequest>(request.fields);
    const std::string name(login.userName);
    const UserAccount* user = core.config.findUser(name);
    if (user) connection.setUser(user);  // joins the user's fault script before the answer
    bool accepted = false;
    if (!connection.hasSession()) {
        connection.logLine(LogLevel::Warning, "login request before any session request; rejected");
    } else if (user && !connection.faults().rejectLogin) {
        const ByteString expected = sha1HexUpper(connection.sessionId() + user->passwordDigest);
        accepted = sameBytes(login.loginDigest, expected);
    }
    connection.logLine(accepted ? LogLevel::Info : LogLevel::Warning,
                       std::string(accepted ? "login accepted" : "login rejected") + " for user '" +
                           printable(name) + "'" + (user ? "" : " (no such user)"));
    if (!accepted) connection.setUser(nullptr);
    const std::size_t statusLength = connection.faults().statusFieldLength.value_or(1);
    connection.reply("0013", buildLoginResponse(accepted, accepted ? user->rights : 0, statusLength,
                                                core.config.checkedFrames));
}

void handleStreamListRequest(Connection& connection, const Request&) {
    if (!connection.loggedIn()) {
        connection.logLine(LogLevel::Warning, "stream list request before a login; dropped");
        return;
    }
    sendStreamList(connection);
}

void handleDataRequest(Connection& connection, const Request& request) {
    if (!connection.loggedIn()) {
        connection.logLine(LogLevel::Warning, "data request before a login; dropped");
        return;
    }
    // A field 5 of another length than 2 reads as source 0, as the codec says.
    const auto data = qmp::parseMessage<qmp::DataRequest>(request.fields);
    connection.startPush(data.sourceId, WallClock::now());
}

struct HandlerEntry {
    qmp::MessageCode code;
    RequestHandler handler;
};

// Playback, search, export, counts and the archive get their entries here.
constexpr HandlerEntry kHandlers[] = {
    {qmp::MessageCode::StreamNGNInfoRequest, handleStreamListRequest},
    {qmp::MessageCode::DataRequest, handleDataRequest},
    {qmp::MessageCode::SessionRequest, handleSessionRequest},
    {qmp::MessageCode::LoginRequest, handleLoginRequest},
    {qmp::MessageCode::SrcFileRequest, handleSrcFileRequest},
    {qmp::MessageCode::ArchieveStructureRequest, handleArchieveStructureRequest},
    {qmp::MessageCode::ArchFileRequest, handleArchFileRequest},
    {qmp::MessageCode::FileFunctionRequest, handleFileFunctionRequest},
    {qmp::MessageCode::CreateTracksRequest, handleCreateTracks},
    {qmp::MessageCode::FrameRequest, handleFrameRequest},
    {qmp::MessageCode::TextCountRequest, handleTextCount},
    {qmp::MessageCode::GraphRequest, handleGraphRequest},
    {qmp::MessageCode::MDRequest, handleMotionSearch},
    {qmp::MessageCode::TextSearchRequest, handleTextSearch},
    {qmp::MessageCode::CancelRequest, handleCancel},
    {qmp::MessageCode::FrameDataRequest, handleFrameDataRequest},
};

}  // namespace

void sendStreamList(Connection& connection) {
    const ServerCore& core = connection.core();
    const ServerCore::CorporateSnapshot corporate = core.corporateConfig();
    connection.setStreamListGeneration(corporate.generation);
    connection.reply(
        "0002", buildStreamList(core.config.sources, *corporate.bytes, core.config.checkedFrames));
}

RequestHandler handlerFor(qmp::MessageCode code) {
    for (const HandlerEntry& entry : kHandlers) {
        if (code == entry.code) return entry.handler;
    }
    return nullptr;
}

std::string printable(ByteView bytes) {
    static constexpr std::size_t kMax = 64;
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    if (bytes.size() > kMax) out += "...";
    return out;
}

}  // namespace ostrel::server
