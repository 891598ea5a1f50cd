#pragma once

// The report wizard's own session with the server: for each chosen source in
// turn it asks for a playback engine, sends the count request with the
// chosen filters and period, follows the progress and keeps the counts;
// after the last source the report is drawn and opened. Socket, receive
// buffer, frames and handshake are the session road's (qmp_session.h); only
// the states, log texts, time-outs and what each answer means are this
// session's own.

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "client/playback/text_count/text_count_report.h"
#include "platform/session_platform.h"
#include "receiver/protocol/qmp_session.h"

namespace ostrel {

// One chosen source as it was when the count started.
struct TextCountSource {
    std::int16_t receiver = -1;  // in the main window's receiver pool
    std::int16_t sourceId = 0;
    ByteString name;
    friend bool operator==(const TextCountSource&, const TextCountSource&) = default;
};

struct TextCountFilter {
    ByteString name;
    ByteString definition;
    friend bool operator==(const TextCountFilter&, const TextCountFilter&) = default;
};

// What one count covers, taken once when Search is pressed: every request
// and the report use it, so a change in the window or the filter list
// during a count cannot mix two choices.
struct TextCountSnapshot {
    std::vector<TextCountSource> sources;
    std::vector<TextCountFilter> filters;
    TextCountPeriod period;
    friend bool operator==(const TextCountSnapshot&, const TextCountSnapshot&) = default;
};

struct TextCountLogin {
    ByteString address;
    std::int32_t port = 0;
    ByteString userName;
    PWHash passwordHash;
};

// Session states; the numbers are those the log lines print.
enum class TextCountState : std::int16_t {
    Idle = 0,
    Closing = 1,
    Connecting = 5,
    SessionRequested = 10,
    LoginRequested = 11,
    TracksRequested = 100,
    CountRequested = 203,
};

// What the session needs of the wizard window and the program.
class TextCountHost {
public:
    // Through the main window's debug log; the text already carries the
    // wizard's prefix.
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;
    virtual TextCountLogin Login() const = 0;
    // Whether the printer the PDF library measures through works.
    virtual bool CheckPrinter() = 0;
    virtual void ShowModalMessage(const std::u16string& text) = 0;
    // In the program's message window.
    virtual void ShowMessage(const std::u16string& text) = 0;
    // 0..100, shown; or hidden.
    virtual void SetProgress(int value) = 0;
    virtual void HideProgress() = 0;
    // The local date and time for the report's "Created:" line (UTF-8).
    virtual std::string CreatedAtText() = 0;
    // Draws and writes the report; "" or EndDoc's error text.
    virtual std::string WriteReport(const TextCountReportData& data) = 0;
    // Where the report goes, as the user reads it.
    virtual std::u16string ReportPathText() const = 0;
    // Opens the written report in the desktop's viewer; false when no
    // program could open it.
    virtual bool OpenReport() = 0;
    // The count ended with a report: the wizard hides.
    virtual void HideWizard() = 0;

protected:
    ~TextCountHost() = default;
};

class TextCountSession final : private QmpSessionOwner {
public:
    TextCountSession(SessionPlatform platform, TextCountHost& host);
    ~TextCountSession();
    TextCountSession(const TextCountSession&) = delete;
    TextCountSession& operator=(const TextCountSession&) = delete;

    // Starts a count afresh (also while one runs). Nothing without a source
    // or a filter.
    void Search(TextCountSnapshot snapshot);
    // Back to idle: time-out off, buffer emptied, socket closed (a close
    // aborts, so nothing waits for the server).
    void StopCount();

    TextCountState State() const { return state_; }
    const TextCountSnapshot& Snapshot() const { return snapshot_; }
    // counts[k][j]: hits of filter j in source k, zero-filled at Search.
    const std::vector<std::vector<std::int32_t>>& Counts() const { return counts_; }
    std::size_t CurrentSource() const { return current_; }

    // "Connection error: Unable to connect." and "Server error message:
    // Invalid user name or password." in the current language.
    static std::u16string ConnectionErrorText();
    static std::u16string RejectedLoginText();

private:
    // QmpSessionOwner
    int ownerStateNumber() const override { return static_cast<int>(state_); }
    void sessionConnected() override;
    void sessionClosed() override;
    void sessionSocketError(int number, const std::string& description) override;
    void sessionTimeout() override;
    void sessionSendRefused(SocketState state) override;
    void sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) override;
    void sessionParseResult(QmPParseResult result) override;
    void sessionBrokenStream(QmpBrokenStream why) override;
    void sessionLog(std::uint8_t level, ByteView text) override;
    std::optional<QmpCredentials> sessionLoggingIn() override;
    void sessionLoggedIn(const qmp::LoginResponse& answer) override;
    void sessionLoginFailed(QmpLoginFailure why) override;

    void Log(std::uint8_t level, const ByteString& text);
    ByteString StateText() const;
    bool InvalidState(const char* handler, TextCountState expected);
    void ConnectToSource();
    void CloseSession();
    void SendCreateTracksRequest();
    void ProcessTrackInfo(const QmPFieldMap& fields);
    void SendTextCountRequest(std::int16_t engineId);
    void ProcessProgressIndicator(const qmp::ProgressIndicator& progress);
    void ProcessTextCountResponse(const qmp::TextCountResponse& answer);
    void FinishReport();

    QmpSession road_;
    TextCountHost& host_;
    TextCountState state_ = TextCountState::Idle;
    TextCountSnapshot snapshot_;
    std::vector<std::vector<std::int32_t>> counts_;
    std::size_t current_ = 0;  // 0-based position in snapshot_.sources
};

}  // namespace ostrel
