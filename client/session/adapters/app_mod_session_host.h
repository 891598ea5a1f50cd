#pragma once

// The main session's host (main_session_host.h) over the client state, and
// the archive browser's requests over the main session.

#include <cstdint>
#include <string>
#include <vector>

#include "client/playback/browser/browser_services.h"
#include "client/session/server_session/main_session_host.h"

namespace ostrel {

class AppMod;
class MainSession;

// What the session asks of the program beyond the client state: the debug
// log, the main window (shown, hidden, its tool bar, a profile applied),
// the login dialog's start, the start-up tick's skin and modal message, and
// the steps of the quit.
class SessionProgramServices {
public:
    virtual ~SessionProgramServices() = default;
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;
    virtual void ShowMainWindow() = 0;
    virtual void HideMainWindow() = 0;
    virtual void UpdateToolBar() = 0;
    virtual void LoadProfileX(std::int16_t n) = 0;
    // The login dialog: its start (empty message) or the failed-login form.
    virtual void OpenLoginDialog(const std::u16string& message) = 0;
    virtual bool LoadSkin() = 0;
    virtual void ShowModalMessage(const std::u16string& message) = 0;
    virtual void StopWallTimer() = 0;
    virtual void UnhookMouseWheel() = 0;
    // The sound tracks, the back buffer and the debug logger, in this order.
    virtual void ReleaseOutputs() = 0;
    virtual void EndProgram() = 0;
};

class AppModSessionHost final : public MainSessionHost {
public:
    // Both must outlive the host.
    AppModSessionHost(AppMod& app, SessionProgramServices& program)
        : app_(app), program_(program) {}

    void LogDebug(std::uint8_t level, ByteView text) override;
    ByteString ServerAddress() const override;
    std::int32_t ServerPort() const override;
    ByteString UserName() const override;
    const PWHash& PasswordHash() const override;
    void SetUserRights(std::int32_t rights) override;
    void RecordLoginAnswer() override;
    void ClearLogin() override;
    void ShowMainWindow() override;
    void HideMainWindow() override;
    void OpenLoginDialog(const std::u16string& message) override;
    void ShowMessage(const std::u16string& message) override;
    void UpdateToolBar() override;
    bool LoadSkin() override;
    void ShowModalMessage(const std::u16string& message) override;
    void SetStreams(std::vector<StreamInfoRecord> streams) override;
    bool CorpConfEnabled() const override;
    std::int32_t ParseCorpConfig(ByteView bytes) override;
    void ClearCorpConfig() override;
    std::vector<SessionCorpServer> CorpServers() const override;
    std::vector<SessionCorpStream> CorpStreams() const override;
    void LoadProfileX(std::int16_t n) override;
    std::int16_t LastReceiver() const override;
    void ReleaseReceiver(std::int16_t n) override;
    void ReceiversRestarted() override;
    std::int16_t AcquireReceiver() override;
    void InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID, ByteView address,
                      std::int32_t port, ByteView userName, const PWHash& passwordHash) override;
    bool IsBrowserVisible() const override;
    void ClearArchiveFileList() override;
    void AppendArchiveFile(const qmp::FileItem& item) override;
    void BrowserShowFiles() override;
    void BrowserSetArchieveDirs(const std::vector<ByteString>& folders) override;
    void BrowserFileFunctionCompleted() override;
    void StopAllTracks() override;
    void ShutdownClient() override;
    void CloseAllPlayers() override;
    void StopWallTimer() override;
    void UnhookMouseWheel() override;
    void SaveFiltersAndServers() override;
    void ReleaseOutputs() override;
    void EndProgram() override;

private:
    // A new stream list replaced the corporate tables.
    void CorpConfigReplaced();

    AppMod& app_;
    SessionProgramServices& program_;
};

// The archive browser's requests, sent by the main session.
class MainSessionBrowserRequests final : public BrowserSessionServices {
public:
    explicit MainSessionBrowserRequests(MainSession& session) : session_(session) {}
    bool BrowserSrcFileRequest(std::int16_t source, bool flag) override;
    bool BrowserArchStructure() override;
    bool BrowserArchFileRequest(ByteView folder) override;
    bool BrowserFileFunction(ByteView path, std::uint8_t function) override;

private:
    MainSession& session_;
};

}  // namespace ostrel
