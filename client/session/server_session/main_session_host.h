#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"

namespace ostrel {

namespace qmp {
struct FileItem;
}

// One server of the corporate configuration, as the session reads it.
struct SessionCorpServer {
    ByteString Name;
    ByteString Address;
    std::int32_t Port = 0;
};

// One stream of the corporate configuration; ServerIndex is 1-based into the
// corporate servers.
struct SessionCorpStream {
    ByteString Name;
    std::int16_t ServerIndex = 0;
    std::int16_t StreamNumber = 0;
};

// Everything the main window's session asks of the rest of the client: the
// client state, the receiver pool, the windows and the debug log. The
// session itself only speaks to the server and keeps its state; keeping the
// rest behind this interface lets the whole state machine run in tests with
// fake sockets and timers.
class MainSessionHost {
public:
    virtual ~MainSessionHost() = default;

    // --- the debug log ---
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;

    // --- who logs in where ---
    virtual ByteString ServerAddress() const = 0;
    virtual std::int32_t ServerPort() const = 0;
    virtual ByteString UserName() const = 0;
    virtual const PWHash& PasswordHash() const = 0;
    virtual void SetUserRights(std::int32_t rights) = 0;
    // Every login answer: the server goes to the recent servers and its
    // address and port to the settings.
    virtual void RecordLoginAnswer() = 0;
    // Log-off: user name, password digest and rights emptied.
    virtual void ClearLogin() = 0;

    // --- windows ---
    // An accepted login: the main window shown, menus enabled by the rights.
    virtual void ShowMainWindow() = 0;
    virtual void HideMainWindow() = 0;
    // The login dialog: its start (empty message) or the failed-login form.
    virtual void OpenLoginDialog(const std::u16string& message) = 0;
    // The message window.
    virtual void ShowMessage(const std::u16string& message) = 0;
    virtual void UpdateToolBar() = 0;

    // --- start-up tick ---
    // Loads the wall's skin picture; false when it is missing.
    virtual bool LoadSkin() = 0;
    // A modal message box (the missing skin at start-up).
    virtual void ShowModalMessage(const std::u16string& message) = 0;

    // --- the stream list ---
    // Entries from element 1; element 0 empty.
    virtual void SetStreams(std::vector<StreamInfoRecord> streams) = 0;
    virtual bool CorpConfEnabled() const = 0;
    virtual std::int32_t ParseCorpConfig(ByteView bytes) = 0;
    virtual void ClearCorpConfig() = 0;
    // Entries from element 1; element 0 empty.
    virtual std::vector<SessionCorpServer> CorpServers() const = 0;
    virtual std::vector<SessionCorpStream> CorpStreams() const = 0;
    virtual void LoadProfileX(std::int16_t n) = 0;

    // --- the receiver pool ---
    virtual std::int16_t LastReceiver() const = 0;
    // Releases receiver n (nothing for a free one).
    virtual void ReleaseReceiver(std::int16_t n) = 0;
    // Every receiver was released and the streams got theirs again: the
    // players borrow new ones.
    virtual void ReceiversRestarted() {}
    // A free receiver, or a new one; -1 when the pool can give none.
    virtual std::int16_t AcquireReceiver() = 0;
    virtual void InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID,
                              ByteView address, std::int32_t port, ByteView userName,
                              const PWHash& passwordHash) = 0;

    // --- the archive browser ---
    virtual bool IsBrowserVisible() const = 0;
    virtual void ClearArchiveFileList() = 0;
    virtual void AppendArchiveFile(const qmp::FileItem& item) = 0;
    virtual void BrowserShowFiles() = 0;
    // Folder names from element 1; element 0 empty.
    virtual void BrowserSetArchieveDirs(const std::vector<ByteString>& folders) = 0;
    virtual void BrowserFileFunctionCompleted() = 0;

    // --- log-off and quit ---
    virtual void StopAllTracks() = 0;
    // Every monitor and player closed, every receiver released, the tool
    // windows and the login dialog unloaded.
    virtual void ShutdownClient() = 0;
    virtual void CloseAllPlayers() = 0;
    virtual void StopWallTimer() = 0;
    virtual void UnhookMouseWheel() = 0;
    // Filters.kf, then Servers.dat.
    virtual void SaveFiltersAndServers() = 0;
    // The sound tracks, the back buffer and the debug logger, in this order.
    virtual void ReleaseOutputs() = 0;
    // No window left: the program ends.
    virtual void EndProgram() = 0;
};

}  // namespace ostrel
