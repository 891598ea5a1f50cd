/*
 * Stands in for everything around a main session and keeps it all in public fields. A test sets
 * the answers first (login, skin, corp lists, pool limit), runs the session, then reads what came
 * in: log lines, call names in order, messages, files and folders. The receiver pool has real
 * behaviour: AcquireReceiver finds or adds a slot, InitReceiver fills it and marks it in use, and
 * ReleaseReceiver or ShutdownClient frees it again. Not every call enters the call list; some only
 * change a field.
 */
#pragma once

// A MainSessionHost that records what the session asked for, with a small
// receiver pool and an archive browser of its own.

#include <string>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/session/server_session/main_session_host.h"
#include "receiver/protocol/messages.h"

namespace ostrel::testing {

// One slot of the pool. It is free by default, so a slot just added counts as unused until
// InitReceiver fills it.
struct FakeReceiver {
    bool free = true;
    ByteString name;
    std::int16_t id = 0;
    ByteString address;
    std::int32_t port = 0;
    ByteString user;
    ByteString digest;
};

struct LogLine {
    std::uint8_t level;
    std::string text;
};

class FakeSessionHost : public MainSessionHost {
public:
    // --- what the test sets ---
    ByteString serverAddress = "127.0.0.1";
    std::int32_t serverPort = 8765;
    ByteString userName = "admin";
    PWHash passwordHash = PWHash::fromPassword("secret");
    bool skinPresent = true;
    bool corpConfEnabled = false;
    bool browserVisible = true;
    // Starts with one default entry at index 0, as the stream list below does, so neither list is
    // empty unless a test clears it.
    std::vector<SessionCorpServer> corpServers = std::vector<SessionCorpServer>(1);
    std::vector<SessionCorpStream> corpStreams = std::vector<SessionCorpStream>(1);
    std::int32_t parseCorpResult = 0;
    // The highest slot number the pool may grow to. With slot 0 included, the vector can therefore
    // hold 257 elements at the default.
    std::int16_t poolLimit = 256;

    // --- what the session did ---
    std::vector<LogLine> logs;
    std::vector<std::string> calls;  // in order
    // Stays -1 until the session sets rights, which tells "not touched" from the 0 that ClearLogin
    // leaves.
    std::int32_t rights = -1;
    std::vector<StreamInfoRecord> streams;
    // Slot 0 is a placeholder: the searches below start at 1, so it is never handed out or
    // reported as in use.
    std::vector<FakeReceiver> receivers = std::vector<FakeReceiver>(1);
    std::vector<std::string> archiveFiles;  // "name size start end"
    std::vector<ByteString> folders;
    std::vector<std::u16string> loginMessages;
    std::vector<std::u16string> messages;
    std::vector<std::int16_t> profilesLoaded;

    // Compares the whole text, not a part of it.
    bool logged(std::string_view text) const {
        for (const LogLine& l : logs) {
            if (l.text == text) return true;
        }
        return false;
    }
    // Gives the level of the first line with exactly this text. The -1 for no match cannot be
    // mistaken for a level, since levels are unsigned bytes.
    int levelOf(std::string_view text) const {
        for (const LogLine& l : logs) {
            if (l.text == text) return l.level;
        }
        return -1;
    }
    bool called(std::string_view what) const {
        for (const std::string& c : calls) {
            if (c == what) return true;
        }
        return false;
    }
    std::vector<std::int16_t> receiversInUse() const {
        std::vector<std::int16_t> out;
        for (std::size_t i = 1; i < receivers.size(); ++i) {
            if (!receivers[i].free) out.push_back(static_cast<std::int16_t>(i));
        }
        return out;
    }

    // --- MainSessionHost ---
    void LogDebug(std::uint8_t level, ByteView text) override {
        logs.push_back({level, std::string(text)});
    }
    ByteString ServerAddress() const override { return serverAddress; }
    std::int32_t ServerPort() const override { return serverPort; }
    ByteString UserName() const override { return userName; }
    const PWHash& PasswordHash() const override { return passwordHash; }
    void SetUserRights(std::int32_t r) override { rights = r; }
    void RecordLoginAnswer() override { calls.push_back("RecordLoginAnswer"); }
    // Empties the same fields that UserName and PasswordHash return, so the session sees the
    // cleared login from here on, and a test that logs in again must set them anew.
    void ClearLogin() override {
        calls.push_back("ClearLogin");
        userName.clear();
        passwordHash.clear();
        rights = 0;
    }
    void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
    void HideMainWindow() override { calls.push_back("HideMainWindow"); }
    void OpenLoginDialog(const std::u16string& message) override {
        calls.push_back("OpenLoginDialog");
        loginMessages.push_back(message);
    }
    void ShowMessage(const std::u16string& message) override { messages.push_back(message); }
    void UpdateToolBar() override { calls.push_back("UpdateToolBar"); }
    bool LoadSkin() override { return skinPresent; }
    // Shares the message list with ShowMessage; only this one also leaves an entry in the call
    // list, which is how a test can tell that a modal message was shown.
    void ShowModalMessage(const std::u16string& message) override {
        calls.push_back("ShowModalMessage");
        messages.push_back(message);
    }
    void SetStreams(std::vector<StreamInfoRecord> s) override { streams = std::move(s); }
    bool CorpConfEnabled() const override { return corpConfEnabled; }
    // The configuration text is ignored: the result and the corp lists are whatever the test put
    // in the fields.
    std::int32_t ParseCorpConfig(ByteView) override {
        calls.push_back("ParseCorpConfig");
        return parseCorpResult;
    }
    void ClearCorpConfig() override { calls.push_back("ClearCorpConfig"); }
    std::vector<SessionCorpServer> CorpServers() const override { return corpServers; }
    std::vector<SessionCorpStream> CorpStreams() const override { return corpStreams; }
    void LoadProfileX(std::int16_t n) override { profilesLoaded.push_back(n); }
    // Gives 0 while only the placeholder exists, so a loop from 1 to this number does nothing on
    // an empty pool.
    std::int16_t LastReceiver() const override {
        return static_cast<std::int16_t>(receivers.size() - 1);
    }
    // Only the flag changes; the slot's name, address and login remain for a test to inspect. A
    // number outside the pool, negative ones included, makes at() throw std::out_of_range.
    void ReleaseReceiver(std::int16_t n) override {
        receivers.at(static_cast<std::size_t>(n)).free = true;
    }
    // Reuses the lowest free slot before adding one. The slot is not marked here, so a second call
    // before InitReceiver returns the same number. With a limit of 2 and each slot initialised in
    // turn, the calls return 1, 2 and then -1.
    std::int16_t AcquireReceiver() override {
        for (std::size_t i = 1; i < receivers.size(); ++i) {
            if (receivers[i].free) return static_cast<std::int16_t>(i);
        }
        if (LastReceiver() >= poolLimit) return -1;
        receivers.emplace_back();
        return LastReceiver();
    }
    void InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID, ByteView address,
                      std::int32_t port, ByteView user, const PWHash& digest) override {
        FakeReceiver& r = receivers.at(static_cast<std::size_t>(n));
        // Replaces the whole slot, so nothing of its former use survives. The values follow the
        // field order of the struct, and the leading false marks it in use.
        r = FakeReceiver{false,
                         ByteString(srcName),
                         srcID,
                         ByteString(address),
                         port,
                         ByteString(user),
                         ByteString(digest.digits())};
    }
    bool IsBrowserVisible() const override { return browserVisible; }
    void ClearArchiveFileList() override {
        calls.push_back("ClearArchiveFileList");
        archiveFiles.clear();
    }
    // Flattens the item to one string, with date and time codes joined by a slash: name "a", size
    // 5, start 1/2 and end 3/4 become "a 5 1/2 3/4".
    void AppendArchiveFile(const qmp::FileItem& item) override {
        archiveFiles.push_back(
            std::string(item.name) + " " + std::to_string(item.size) + " " +
            std::to_string(item.start.dateCode) + "/" + std::to_string(item.start.timeCode) + " " +
            std::to_string(item.end.dateCode) + "/" + std::to_string(item.end.timeCode));
    }
    void BrowserShowFiles() override { calls.push_back("BrowserShowFiles"); }
    void BrowserSetArchieveDirs(const std::vector<ByteString>& f) override {
        calls.push_back("BrowserSetArchieveDirs");
        folders = f;
    }
    void BrowserFileFunctionCompleted() override {
        calls.push_back("BrowserFileFunctionCompleted");
    }
    void StopAllTracks() override { calls.push_back("StopAllTracks"); }
    // Frees the slots without removing them, so LastReceiver keeps its value and later
    // acquisitions start again at slot 1.
    void ShutdownClient() override {
        calls.push_back("ShutdownClient");
        for (FakeReceiver& r : receivers) r.free = true;
    }
    void CloseAllPlayers() override { calls.push_back("CloseAllPlayers"); }
    void StopWallTimer() override { calls.push_back("StopWallTimer"); }
    void UnhookMouseWheel() override { calls.push_back("UnhookMouseWheel"); }
    void SaveFiltersAndServers() override { calls.push_back("SaveFiltersAndServers"); }
    void ReleaseOutputs() override { calls.push_back("ReleaseOutputs"); }
    void EndProgram() override { calls.push_back("EndProgram"); }
};

}  // namespace ostrel::testing
