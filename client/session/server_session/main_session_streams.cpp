// The stream list and the archive browser's requests on the main session.

#include <string>
#include <utility>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/session/server_session/main_session.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

std::u16string decimalText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// --- the stream list ---------------------------------------------------------------

void MainSession::SendStreamNGNInfoRequest() {
    // Set before the send: the answer is accepted only in 312 or 500, and if the send is refused,
    // the state left by the log-off must not be overwritten.
    state_ = SessionState::SessionStreamsRequested;
    road_.Send(qmp::StreamNGNInfoRequest{}, qmp::kSimpleRequestTimeout);
}

// In state 312 the list completes the login; in state 500 it replaces the streams and restarts the
// receivers. The condition passed to wrongState describes the states that fit, and a true result
// means the answer is to be ignored.
void MainSession::ProcessStreamNGNInfoResponse(const qmp::StreamNGNInfoResponse& answer) {
    if (road_.wrongState("ProcessStreamNGNInfoResponse",
                         state_ == SessionState::SessionStreamsRequested ||
                             state_ == SessionState::SessionReady)) {
        return;
    }
    road_.timer().setEnabled(false);
    Log(3, "StreamNGNInfoResponse received.");

    // Element 0 stays empty because the host counts streams from 1: three streams give a vector of
    // size 4.
    std::vector<StreamInfoRecord> streams(1);
    const std::int16_t count = answer.streamCount;
    // The host gets a list with only the empty element 0. Just the first list after a login ends
    // the session here; in state 500 the session goes on.
    if (count < 0) {
        host_.SetStreams(streams);
        if (state_ == SessionState::SessionStreamsRequested) {
            // Nothing more will come for this request: end the session
            // instead of waiting for ever with no receivers.
            Log(10, "Invalid stream count=" + decimal(count));
            road_.socket().close();
            Pump();
            DoLogoff(ConnectionErrorText());
        }
        return;
    }
    // The smaller number wins: with streamsPresent 3 and 5 records, three entries are copied, the
    // vector has size 4 and the shortfall is logged.
    const std::size_t present = std::min(answer.streamsPresent, answer.streams.size());
    streams.insert(streams.end(), answer.streams.begin(),
                   answer.streams.begin() + static_cast<std::ptrdiff_t>(present));
    if (present < answer.streams.size()) {
        // A count beyond the records sent would give sources that do not
        // exist, each taking a receiver.
        Log(10, "Stream list holds " + decimal(static_cast<long long>(present)) + " of " +
                    decimal(count) + " streams.");
    }
    host_.SetStreams(streams);

    bool corporate = false;
    const std::optional<ByteView>& corpConfig = answer.corpConfig;
    if (corpConfig && !corpConfig->empty() && host_.CorpConfEnabled()) {
        // A result other than 0 leaves corporate false, and the receivers are started from the
        // plain stream list.
        corporate = host_.ParseCorpConfig(*corpConfig) == 0;
    } else {
        // Drops what an earlier list may have brought, as this one gives no configuration to use.
        host_.ClearCorpConfig();
    }

    if (state_ == SessionState::SessionStreamsRequested) {
        // Must come before StartReceivers, which takes a state other than 500 after a pump as the
        // end of the session and would stop after the first release.
        state_ = SessionState::SessionReady;
        if (!StartReceivers(corporate, streams)) return;
        // Loaded only for the list that completes a login, once the receivers are started; a list
        // arriving in state 500 leaves the profile alone.
        host_.LoadProfileX(0);
    } else {
        StartReceivers(corporate, streams);
    }
}

// Releases receivers 1 to last, then takes one for each stream until the pool gives no more.
// Running out of receivers still returns true, since the session itself goes on.
bool MainSession::StartReceivers(bool corporate, const std::vector<StreamInfoRecord>& streams) {
    const std::int16_t last = host_.LastReceiver();
    for (std::int16_t i = 1; i <= last; ++i) {
        host_.ReleaseReceiver(i);
        Pump();
        // A log-off or quit that ran in the pump has ended the session the
        // receivers were to serve.
        if (state_ != SessionState::SessionReady) return false;
    }
    const ByteString user = host_.UserName();
    // A reference to the host's own digest, not a copy: it must stay unchanged until the last
    // receiver is started.
    const PWHash& digest = host_.PasswordHash();
    auto start = [&](ByteView name, std::int16_t id, ByteView address, std::int32_t port) {
        const std::int16_t idx = host_.AcquireReceiver();
        // Receivers count from 1, so 0 is refused along with the pool's -1. The false result makes
        // both loops below stop asking.
        if (idx < 1) {
            Log(10, "No free receiver for " + ByteString(name));
            return false;
        }
        host_.InitReceiver(idx, name, id, address, port, user, digest);
        return true;
    };
    if (!corporate) {
        // Here every stream comes from the server of the login; in the corporate case each stream
        // names its own server.
        const ByteString address = host_.ServerAddress();
        const std::int32_t port = host_.ServerPort();
        for (std::size_t k = 1; k < streams.size(); ++k) {
            if (!start(streams[k].StreamName, streams[k].StreamNumber, address, port)) break;
        }
        // Called even if the pool ran out, because the old receivers are gone either way and the
        // players need new ones.
        host_.ReceiversRestarted();
        return true;
    }
    const std::vector<SessionCorpServer> servers = host_.CorpServers();
    const std::vector<SessionCorpStream> corpStreams = host_.CorpStreams();
    // Four elements give 3, so server indexes 1 to 3 are valid. An empty vector gives -1, and the
    // range check then rejects every index.
    const auto lastServer = static_cast<std::int32_t>(servers.size()) - 1;
    for (std::size_t k = 1; k < corpStreams.size(); ++k) {
        const SessionCorpStream& stream = corpStreams[k];
        const std::int32_t s = stream.ServerIndex;
        // A stream with a bad server index is skipped and the next one tried, whereas a missing
        // receiver ends the loop.
        if (s < 1 || s > lastServer) continue;
        const SessionCorpServer& server = servers[static_cast<std::size_t>(s)];
        // Server "North" and stream "Desk" give "North - Desk", which keeps streams of the same
        // name on two servers apart. User and digest are the same for all servers.
        const ByteString name = server.Name + " - " + stream.Name;
        if (!start(name, stream.StreamNumber, server.Address, server.Port)) break;
    }
    host_.ReceiversRestarted();
    return true;
}

void MainSession::SendsStreamNGNInfo(const std::vector<StreamInfoRecord>& streams) {
    if (state_ != SessionState::SessionReady) return;
    qmp::StreamNGNInfoResponse message;
    // Undoes the counting from 1: of a vector of size 4, records 1 to 3 are sent. The size test
    // also keeps begin() + 1 valid when the vector is empty.
    if (streams.size() > 1) message.streams.assign(streams.begin() + 1, streams.end());
    road_.Send(message, qmp::kNoTimeout);
}

// --- the archive browser's requests --------------------------------------------------

bool MainSession::BrowserSrcFileRequest(std::int16_t source, bool flag) {
    // Leaving state 500 is what keeps requests apart: the next one is turned down until an answer
    // or a time-out brings 500 back.
    if (state_ != SessionState::SessionReady) return false;
    // Changed before the send, so that a log-off caused by a refused send keeps the last word on
    // state_.
    state_ = SessionState::SessionSourceFilesRequested;
    // The message takes the flag first and the source second, the reverse of the parameters.
    return road_.Send(qmp::SrcFileRequest{flag, source}, qmp::kSimpleRequestTimeout);
}

bool MainSession::BrowserArchStructure() {
    if (state_ != SessionState::SessionReady) return false;
    state_ = SessionState::SessionArchiveStructureRequested;
    return road_.Send(qmp::ArchieveStructureRequest{}, qmp::kSimpleRequestTimeout);
}

bool MainSession::BrowserArchFileRequest(ByteView folder) {
    if (state_ != SessionState::SessionReady) return false;
    state_ = SessionState::SessionArchiveFilesRequested;
    const ByteString copy(folder);  // the caller's text may go away in the send
    return road_.Send(qmp::ArchFileRequest{copy}, qmp::kSimpleRequestTimeout);
}

bool MainSession::BrowserFileFunction(ByteView fileName, std::uint8_t function) {
    if (state_ != SessionState::SessionReady) return false;
    state_ = SessionState::SessionFileFunctionRequested;
    // Copied like the folder in BrowserArchFileRequest, so the name outlives the caller's text
    // during the send.
    const ByteString copy(fileName);
    return road_.Send(qmp::FileFunctionRequest{copy, function}, qmp::kSimpleRequestTimeout);
}

// --- the archive answers --------------------------------------------------------------

void MainSession::ProcessEngineFilesResponse(const QmPFieldMap& fields) {
    if (road_.wrongState("ProcessEngineFilesResponse",
                         state_ == SessionState::SessionSourceFilesRequested ||
                             state_ == SessionState::SessionArchiveFilesRequested)) {
        return;
    }
    road_.timer().setEnabled(false);
    Log(3, "EngineFilesResponse received.");
    // Back to 500 before the visibility test: with the timer off, a browser closed in the meantime
    // would otherwise leave the session stuck in the request state.
    state_ = SessionState::SessionReady;
    if (!host_.IsBrowserVisible()) return;
    // Both codes share one layout.
    const auto list = qmp::parseMessage<qmp::SrcFilesResponse>(fields);
    // The host appends item by item, so the previous listing has to go first.
    host_.ClearArchiveFileList();
    for (const qmp::FileItem& item : list.files) host_.AppendArchiveFile(item);
    host_.BrowserShowFiles();
}

void MainSession::ProcessArchieveStructureResponse(const QmPFieldMap& fields) {
    if (road_.wrongState("ProcessArchieveStructureResponse",
                         state_ == SessionState::SessionArchiveStructureRequested)) {
        return;
    }
    road_.timer().setEnabled(false);
    Log(3, "ProcessArchieveStructureResponse.");
    state_ = SessionState::SessionReady;
    if (!host_.IsBrowserVisible()) return;
    const auto answer = qmp::parseMessage<qmp::ArchieveStructureResponse>(fields);
    std::vector<ByteString> folders(1);
    for (const ByteView folder : answer.folders) {
        // Empty names are left out, as only element 0 may be empty: "a", "" and "b" give a vector
        // of size 3 with "a" at 1 and "b" at 2.
        if (!folder.empty()) folders.emplace_back(folder);
    }
    host_.BrowserSetArchieveDirs(folders);
}

// Result 0 shows nothing. Result 5 with the message "locked" shows text 149 followed by ": 5 -
// locked".
void MainSession::ShowFileFunctionResult(std::uint8_t result, ByteView message) {
    if (result == 0) return;
    host_.ShowMessage(Translation::GetText(149) + u": " + decimalText(result) + u" - " +
                      bytesToText(message));
}

void MainSession::ProcessFileFunctionResponse(const QmPFieldMap& fields) {
    if (road_.wrongState("ProcessFileFunctionResponse",
                         state_ == SessionState::SessionFileFunctionRequested)) {
        return;
    }
    road_.timer().setEnabled(false);
    Log(3, "FileFunctionResponse received.");
    state_ = SessionState::SessionReady;
    if (!host_.IsBrowserVisible()) return;
    const auto answer = qmp::parseMessage<qmp::FileFunctionResponse>(fields);
    ShowFileFunctionResult(answer.result, answer.message);
    // Reported for a failed function too, after its message, since the request is over in both
    // cases.
    host_.BrowserFileFunctionCompleted();
}

// Every archive request gets an answer: the one that never came counts as
// empty, and the session is ready for the next request.
void MainSession::ArchiveRequestTimedOut() {
    // Kept because state_ returns to 500 before the switch, which still has to know which request
    // went unanswered. LogTimeout also needs the old state and so runs before the change.
    const SessionState request = state_;
    LogTimeout();
    road_.timer().setEnabled(false);
    state_ = SessionState::SessionReady;
    switch (request) {
        case SessionState::SessionSourceFilesRequested:
        case SessionState::SessionArchiveFilesRequested:
            // Emptied even when the browser is hidden, so that no earlier listing remains in the
            // host.
            host_.ClearArchiveFileList();
            if (host_.IsBrowserVisible()) host_.BrowserShowFiles();
            return;
        case SessionState::SessionArchiveStructureRequested:
            // One empty element is the form of a list without folders.
            if (host_.IsBrowserVisible()) host_.BrowserSetArchieveDirs(std::vector<ByteString>(1));
            return;
        case SessionState::SessionFileFunctionRequested:
            if (host_.IsBrowserVisible()) {
                // Any code but 0 brings up the message window; here it shows text 149 and ": 255 -
                // " with nothing after it.
                ShowFileFunctionResult(255, {});
                host_.BrowserFileFunctionCompleted();
            }
            return;
        default:
            return;
    }
}

}  // namespace ostrel
