/*
 * Connects the server session with the rest of the client in both directions. Calls from the
 * session go either to app_, for login, lists, receivers, players and tool windows, or to
 * program_, for the main window, the login dialog, the skin and the end of the program. Replacing
 * or clearing the corporate configuration also refreshes a visible views tree, and the corporate
 * tables are converted to the session's own records on the way out. MainSessionBrowserRequests
 * works the other way round, handing the archive browser's requests to the session and returning
 * its answers.
 */
#include "client/session/adapters/app_mod_session_host.h"

#include "client/session/adapters/session_windows.h"
#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

void AppModSessionHost::LogDebug(std::uint8_t level, ByteView text) {
    program_.LogDebug(level, text);
}

// --- login ---

ByteString AppModSessionHost::ServerAddress() const { return app_.login().ServerAddress(); }
std::int32_t AppModSessionHost::ServerPort() const { return app_.login().ServerPort(); }
ByteString AppModSessionHost::UserName() const { return app_.login().UserName(); }
const PWHash& AppModSessionHost::PasswordHash() const { return app_.login().PasswordHash(); }
// Wraps the plain number in UserRights, the form in which single rights are later tested, as in
// AppModProfileTarget::MayPlayBack.
void AppModSessionHost::SetUserRights(std::int32_t rights) {
    app_.login().SetRights(UserRights(rights));
}
void AppModSessionHost::RecordLoginAnswer() { app_.RecordLoginAnswer(); }
void AppModSessionHost::ClearLogin() { app_.login().ClearLogin(); }

// --- windows ---

void AppModSessionHost::ShowMainWindow() { program_.ShowMainWindow(); }
void AppModSessionHost::HideMainWindow() { program_.HideMainWindow(); }
void AppModSessionHost::OpenLoginDialog(const std::u16string& message) {
    program_.OpenLoginDialog(message);
}
// Shown by way of the client state, whereas ShowModalMessage goes to the program.
void AppModSessionHost::ShowMessage(const std::u16string& message) {
    ShowClientMessage(app_, message);
}
void AppModSessionHost::UpdateToolBar() { program_.UpdateToolBar(); }
bool AppModSessionHost::LoadSkin() { return program_.LoadSkin(); }
void AppModSessionHost::ShowModalMessage(const std::u16string& message) {
    program_.ShowModalMessage(message);
}

// --- the stream list and the pool ---

void AppModSessionHost::SetStreams(std::vector<StreamInfoRecord> streams) {
    // The list arrives by value and is moved on, so a caller that gives up its own list avoids a
    // copy.
    app_.lists().SetStreams(std::move(streams));
}
bool AppModSessionHost::CorpConfEnabled() const { return app_.settings().CorpConfEnabled(); }
// The result is held until the refresh is done, so the views tree is refreshed whatever the parse
// returned.
std::int32_t AppModSessionHost::ParseCorpConfig(ByteView bytes) {
    const std::int32_t result = app_.corporate().ParseCorpConfig(bytes);
    CorpConfigReplaced();
    return result;
}
void AppModSessionHost::ClearCorpConfig() {
    app_.corporate().ClearCorpConfig();
    // Without this a visible views tree would go on showing the entries just cleared.
    CorpConfigReplaced();
}

void AppModSessionHost::CorpConfigReplaced() {
    // A views tree on show follows the new tables (a parse that stopped
    // early still lists the views it read).
    if (app_.tools().IsToolVisible(ToolWindowKind::CorpViews)) app_.tools().CorpViews().ShowData();
}

std::vector<SessionCorpServer> AppModSessionHost::CorpServers() const {
    std::vector<SessionCorpServer> out;
    for (const CorpServerRecord& s : app_.corporate().CorpServers())
        out.push_back({s.Name, s.Address, s.Port});
    // An empty table comes back as one default element, so element 0 exists in either case. A
    // filled table is copied in order, which keeps its indexes unchanged for the streams'
    // ServerIndex.
    if (out.empty()) out.resize(1);
    return out;
}

std::vector<SessionCorpStream> AppModSessionHost::CorpStreams() const {
    std::vector<SessionCorpStream> out;
    for (const CorpStreamRecord& s : app_.corporate().CorpStreams()) {
        out.push_back({s.Name, s.ServerIndex, s.StreamNumber});
    }
    // Follows the same rule as CorpServers: three records give three elements, none gives one
    // default element.
    if (out.empty()) out.resize(1);
    return out;
}

void AppModSessionHost::LoadProfileX(std::int16_t n) { program_.LoadProfileX(n); }

std::int16_t AppModSessionHost::LastReceiver() const { return app_.receivers().LastIndex(); }
void AppModSessionHost::ReleaseReceiver(std::int16_t n) { app_.receivers().FreeReceiverControl(n); }
void AppModSessionHost::ReceiversRestarted() { app_.players().PlayersReceiversReplaced(); }
// Gives the index to pass to InitReceiver, which fills in the source and login.
std::int16_t AppModSessionHost::AcquireReceiver() { return app_.receivers().AcquireReceiver(); }

void AppModSessionHost::InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID,
                                     ByteView address, std::int32_t port, ByteView userName,
                                     const PWHash& passwordHash) {
    // An index without a receiver is skipped silently, and the caller gets no sign of it.
    if (PooledReceiver* receiver = app_.receivers().Receiver(n)) {
        // The hash is handed over as its digits, not as a PWHash object.
        receiver->InitReceiver(srcName, srcID, address, port, userName, passwordHash.digits());
    }
}

// --- the archive browser ---

bool AppModSessionHost::IsBrowserVisible() const {
    return app_.tools().IsToolVisible(ToolWindowKind::Browser);
}
void AppModSessionHost::ClearArchiveFileList() { app_.lists().ClearArchiveFileList(); }

// Adds to the list only. The browser window is not touched until BrowserShowFiles, so a run of
// files can be appended first and shown once.
void AppModSessionHost::AppendArchiveFile(const qmp::FileItem& item) {
    // The values are matched by position: name, start date and time, end date and time, size. Keep
    // this order in step with ArchiveFileItem.
    app_.lists().AddArchiveFile(ArchiveFileItem{ByteString(item.name), item.start.dateCode,
                                                item.start.timeCode, item.end.dateCode,
                                                item.end.timeCode, item.size});
}

void AppModSessionHost::BrowserShowFiles() { app_.tools().Browser().ShowFiles(); }
void AppModSessionHost::BrowserSetArchieveDirs(const std::vector<ByteString>& folders) {
    app_.tools().Browser().SetArchieveDirs(folders);
}
void AppModSessionHost::BrowserFileFunctionCompleted() {
    app_.tools().Browser().FileFunctionCompleted();
}

// --- log-off and quit ---

void AppModSessionHost::StopAllTracks() { app_.sound().StopAllTracks(); }
// Shuts down the client state only; ending the program is the separate call EndProgram.
void AppModSessionHost::ShutdownClient() { app_.ShutdownClient(); }
void AppModSessionHost::CloseAllPlayers() { app_.players().CloseAllPlayers(); }
void AppModSessionHost::StopWallTimer() { program_.StopWallTimer(); }
void AppModSessionHost::UnhookMouseWheel() { program_.UnhookMouseWheel(); }

// Filters are written before servers, and nothing is returned about how either save went.
void AppModSessionHost::SaveFiltersAndServers() {
    app_.files().SaveFilters();
    app_.files().SaveServers();
}

void AppModSessionHost::ReleaseOutputs() { program_.ReleaseOutputs(); }
void AppModSessionHost::EndProgram() { program_.EndProgram(); }

// --- the browser's requests ---

bool MainSessionBrowserRequests::BrowserSrcFileRequest(std::int16_t source, bool flag) {
    // The returned bool is the session's own answer, passed back to the browser unchanged, as in
    // the three methods below.
    return session_.BrowserSrcFileRequest(source, flag);
}
bool MainSessionBrowserRequests::BrowserArchStructure() { return session_.BrowserArchStructure(); }
bool MainSessionBrowserRequests::BrowserArchFileRequest(ByteView folder) {
    return session_.BrowserArchFileRequest(folder);
}
bool MainSessionBrowserRequests::BrowserFileFunction(ByteView path, std::uint8_t function) {
    return session_.BrowserFileFunction(path, function);
}

}  // namespace ostrel
