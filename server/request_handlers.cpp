/*
 * Maps request codes to the functions that answer them and holds the handlers for session, login,
 * stream list and live data. handlerFor() looks a code up in kHandlers, and the function it
 * returns works on the Connection, which keeps the session id, the user and the count of failed
 * logins between requests. A client has to ask in order: the login proof is built on the id from a
 * session request, and the stream list and data handlers drop requests until a login is accepted.
 */
#include "server/request_handlers.h"

#include <sstream>

#include "client/foundation/core/sha1.h"
#include "receiver/protocol/messages.h"
#include "server/archive_handlers.h"
#include "server/connection.h"
#include "server/request_rights.h"
#include "server/search_handlers.h"
#include "server/track_handlers.h"

namespace ostrel::server {

namespace {

// A connection is closed after its answer to this many failed logins in a row.
constexpr int kLoginFailuresBeforeClose = 5;

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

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
    if (!connection.startSession()) return;
    connection.reply("0011", buildSessionResponse(connection.sessionId(),
                                                  connection.core().config.checkedFrames));
}

// A failed proof (wrong password, unknown user, no session) is a guess: its
// answer, and every later login answer to the same address while its
// failures are remembered, waits (login_throttle.h). A fault script's
// rejection is no guess.
void handleLoginRequest(Connection& connection, const Request& request) {
    ServerCore& core = connection.core();
    const auto login = qmp::parseMessage<qmp::LoginRequest>(request.fields);
    const std::string name(login.userName);
    const UserAccount* user = core.config.findUser(name);
    if (user) connection.joinFaultsOf(*user);  // its faults shape this answer already
    bool accepted = false;
    // True until shown otherwise, so a missing session and an unknown user count as failed guesses
    // although no proof is compared.
    bool guessFailed = true;
    if (!connection.hasSession()) {
        connection.logLine(LogLevel::Warning, "login request before any session request; rejected");
    } else if (user && connection.faults().rejectLogin) {
        // The script rejects before the proof is looked at, so even the right password fails; the
        // count of failures in a row goes back to 0.
        guessFailed = false;
    } else if (user) {
        // The proof covers the session id as well as the stored digest, so one made for another
        // session id does not match.
        const ByteString expected = sha1HexUpper(connection.sessionId() + user->passwordDigest);
        accepted = sameBytes(login.loginDigest, expected);
        guessFailed = !accepted;
    }
    // Told of successes too, because an accepted login may also have to wait for its answer.
    const LoginThrottle::Verdict verdict =
        core.loginThrottle.onLogin(connection.address(), guessFailed, WallClock::now());
    if (verdict.burstBegins) {
        core.log.write(LogLevel::Warning, "login failures from " + connection.address() + ": " +
                                              std::to_string(verdict.failures) +
                                              " in a row; the answers to its logins wait up to " +
                                              secondsText(core.config.loginDelayMax) +
                                              " s from now on");
    }
    // Within a burst already logged, each rejection goes to the debug log only.
    const LogLevel level =
        accepted ? LogLevel::Info : (verdict.inBurst ? LogLevel::Debug : LogLevel::Warning);
    connection.logLine(level, std::string(accepted ? "login accepted" : "login rejected") +
                                  " for user '" + printable(name) + "'" +
                                  (user ? "" : " (no such user)"));
    // A rejected login also clears the user that an earlier login on this connection set.
    connection.setUser(accepted ? user : nullptr);
    int& failures = connection.loginFailuresInARow();
    // A success in between starts the count again: four failures, an accepted login and another
    // failure make 1, while five failures on end close the connection.
    failures = guessFailed ? failures + 1 : 0;
    const bool thenClose = failures >= kLoginFailuresBeforeClose;
    if (thenClose) {
        connection.logLine(LogLevel::Info, std::to_string(failures) +
                                               " failed logins in a row; closing after the answer");
    }
    const std::size_t statusLength = connection.faults().statusFieldLength.value_or(1);
    connection.replyToLogin(buildLoginResponse(accepted, accepted ? user->rights : 0, statusLength,
                                               core.config.checkedFrames),
                            verdict.delay, thenClose);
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

// One row ties a code to its function. A code without a row makes handlerFor() return null, so a
// new handler is not found until it is listed.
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
    // Bytes and generation come from one snapshot. Read apart, a replacement between the two could
    // mark the connection as up to date although it was sent the old tables.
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
    // The limit counts input bytes: 64 bytes that all need escaping give 256 characters, and the
    // dots appear from a length of 65 on.
    static constexpr std::size_t kMax = 64;
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped too, so a client that sends the four characters \x0A cannot be
        // mistaken for one that sent a line feed, which is what comes out as \x0A.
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
