#include "client/playback/text_count/text_count_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/protocol_timeouts.h"

namespace ostrel {

namespace {

using namespace std::chrono_literals;

// The wait for the old socket to close before a new connection.
constexpr auto kCloseWait = 2s;
// Connect, and the pause after a close, an error or a broken stream.
constexpr std::chrono::milliseconds kConnectTimeout = qmp::kHandshakeTimeout;

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

DateTimeCodes codes(double date, std::int32_t seconds) {
    return {OstrelLibNew::DateToYmd(date),
            OstrelLibNew::SecondsToHmsCode(static_cast<double>(seconds))};
}

}  // namespace

TextCountSession::TextCountSession(SessionPlatform platform, TextCountHost& host)
    : road_(std::move(platform), *this, QmpSessionPolicy{}), host_(host) {}

TextCountSession::~TextCountSession() {
    road_.timer().setEnabled(false);
    road_.socket().setEvents({});
    road_.socket().close();
}

std::u16string TextCountSession::ConnectionErrorText() {
    return Translation::GetText(150) + Translation::GetText(152);
}

std::u16string TextCountSession::RejectedLoginText() {
    return Translation::GetText(151) + Translation::GetText(154);
}

void TextCountSession::Log(std::uint8_t level, const ByteString& text) {
    host_.LogDebug(level, "Report Wizard - " + text);
}

ByteString TextCountSession::StateText() const { return decimal(ownerStateNumber()); }

bool TextCountSession::InvalidState(const char* handler, TextCountState expected) {
    if (state_ == expected) return false;
    Log(10, ByteString(handler) + " at invalid State=" + StateText());
    return true;
}

// --- starting and stopping -------------------------------------------------------

void TextCountSession::Search(TextCountSnapshot snapshot) {
    if (snapshot.sources.empty() || snapshot.filters.empty()) return;
    snapshot_ = std::move(snapshot);
    counts_.assign(snapshot_.sources.size(),
                   std::vector<std::int32_t>(snapshot_.filters.size(), 0));
    current_ = 0;
    host_.SetProgress(0);
    ConnectToSource();
}

void TextCountSession::StopCount() {
    state_ = TextCountState::Idle;
    road_.timer().setEnabled(false);
    road_.clearBuffer();
    road_.socket().close();
}

void TextCountSession::CloseSession() {
    state_ = TextCountState::Closing;
    road_.socket().close();
    road_.clearBuffer();
    road_.timer().arm(kConnectTimeout);
}

void TextCountSession::ConnectToSource() {
    state_ = TextCountState::Connecting;
    road_.timer().setEnabled(false);
    road_.clearBuffer();
    Log(1, "Connecting to the source.");
    const TextCountLogin login = host_.Login();
    // A Close or a new Search that ran meanwhile owns the session then.
    road_.Reconnect(login.address, login.port, kCloseWait, kConnectTimeout,
                    [this] { return state_ == TextCountState::Connecting; });
}

// --- socket events and the timer ----------------------------------------------------

void TextCountSession::sessionConnected() {
    Log(1, "Connected at State=" + StateText());
    road_.pumpEvents();
    if (state_ != TextCountState::Connecting) {
        Log(10, "Invalid state at WinSock1.Connect(). State=" + StateText());
        StopCount();
        return;
    }
    Log(3, "Sending session request.");
    state_ = TextCountState::SessionRequested;
    road_.SendSessionRequest();
}

void TextCountSession::sessionClosed() {
    Log(10, "WinSock.Close at State=" + StateText());
    CloseSession();
}

void TextCountSession::sessionSocketError(int number, const std::string& description) {
    Log(10, "WinSock.Error - Number:" + decimal(number) + " - " + ByteString(description) +
                ", State=" + StateText());
    CloseSession();
}

void TextCountSession::sessionBrokenStream(QmpBrokenStream why) {
    // Nothing more can be read: the same as a lost connection.
    Log(10, ByteString("Broken stream from the server (") + brokenStreamText(why) +
                ") at State=" + StateText());
    CloseSession();
}

void TextCountSession::sessionTimeout() {
    if (state_ == TextCountState::Idle) return;
    // Nothing else would end a count the server stopped answering: give up
    // and say so, as a lost connection does.
    Log(10, "Timeout at State=" + StateText() + ".");
    StopCount();
    host_.HideProgress();
    host_.ShowMessage(ConnectionErrorText());
}

void TextCountSession::sessionSendRefused(SocketState socketState) {
    Log(10, "WinSock1.State=" + decimal(socketStateNumber(socketState)) + " at SendData().");
    // Connect again; the handshake then counts the current source afresh.
    ConnectToSource();
}

void TextCountSession::sessionParseResult(QmPParseResult result) {
    Log(5, "ProcessInput=" + decimal(static_cast<int>(result)));
}

// --- messages --------------------------------------------------------------------------

void TextCountSession::sessionMessage(const QmPFieldMap& fields,
                                      std::optional<qmp::MessageCode> code) {
    if (!code || road_.TakeHandshakeAnswer(fields, *code)) return;
    switch (*code) {
        case qmp::MessageCode::TrackInfo:
            return ProcessTrackInfo(fields);
        case qmp::MessageCode::ProgressIndicator:
            return ProcessProgressIndicator(qmp::parseMessage<qmp::ProgressIndicator>(fields));
        case qmp::MessageCode::TextCountResponse:
            return ProcessTextCountResponse(qmp::parseMessage<qmp::TextCountResponse>(fields));
        default:
            return;
    }
}

// --- the handshake's answers, taken by the road ------------------------------------

std::optional<QmpCredentials> TextCountSession::sessionLoggingIn() {
    state_ = TextCountState::LoginRequested;
    const TextCountLogin login = host_.Login();
    return QmpCredentials{login.userName, login.passwordHash};
}

void TextCountSession::sessionLoggedIn(const qmp::LoginResponse&) {
    Log(3, "Login accepted.");
    SendCreateTracksRequest();
}

void TextCountSession::sessionLoginFailed(QmpLoginFailure why) {
    // An invalid answer waits for the request's time-out, still running,
    // which ends the count.
    if (why != QmpLoginFailure::Rejected) return;
    // Waiting on would leave the bar shown over a count that cannot happen;
    // the user learns why.
    StopCount();
    host_.HideProgress();
    host_.ShowMessage(RejectedLoginText());
}

void TextCountSession::sessionLog(std::uint8_t level, ByteView text) {
    Log(level, ByteString(text));
}

void TextCountSession::SendCreateTracksRequest() {
    Log(1, "Sending CREATE_TRACKS request...");
    state_ = TextCountState::TracksRequested;
    qmp::CreateTracksRequest request;
    request.sourceIds = {snapshot_.sources[current_].sourceId};
    request.withFileField = false;
    road_.Send(request, qmp::kCreateTracksTimeout);
}

void TextCountSession::ProcessTrackInfo(const QmPFieldMap& fields) {
    if (InvalidState("ProcessTrackInfo", TextCountState::TracksRequested)) return;
    // Only the first engine entry counts: its first two bytes name the engine.
    const ByteView engines = fields.bytes(100);
    if (engines.size() < 2) {
        Log(10, "Invalid Playback Engine list.");
        return;
    }
    const auto low = static_cast<std::uint8_t>(engines[0]);
    const auto high = static_cast<std::uint8_t>(engines[1]);
    SendTextCountRequest(static_cast<std::int16_t>(low | (high << 8)));
}

void TextCountSession::SendTextCountRequest(std::int16_t engineId) {
    state_ = TextCountState::CountRequested;
    const TextCountPeriod& period = snapshot_.period;
    qmp::TextCountRequest request;
    request.from = codes(period.startDate, period.startSeconds);
    request.to = codes(period.endDate, period.endSeconds);
    request.sourceId = engineId;
    request.searchFlag = false;
    for (const TextCountFilter& filter : snapshot_.filters)
        request.filters.push_back(filter.definition);
    // A count may take long: no time-out; Close ends it.
    road_.Send(request, qmp::kNoTimeout);
}

void TextCountSession::ProcessProgressIndicator(const qmp::ProgressIndicator& progress) {
    if (InvalidState("ProcessProgressIndicator", TextCountState::CountRequested)) return;
    Log(3, "ProgressIndicator received.");
    if (!progress.percent || *progress.percent > 100) return;
    const double sources = static_cast<double>(snapshot_.sources.size());
    // Rounded to nearest, ties to even (the default rounding mode).
    const double value =
        std::nearbyint((100.0 * static_cast<double>(current_) + *progress.percent) / sources);
    host_.SetProgress(static_cast<int>(std::clamp(value, 0.0, 100.0)));
}

void TextCountSession::ProcessTextCountResponse(const qmp::TextCountResponse& answer) {
    if (InvalidState("ProcessTextCountResponse", TextCountState::CountRequested)) return;
    Log(3, "TextCount Response received.");
    state_ = TextCountState::Idle;
    if (!host_.CheckPrinter()) {
        const ByteString text = "Unable to draw report! Printer check failed.";
        Log(10, text);
        host_.HideProgress();
        host_.ShowModalMessage(utf8ToUtf16(text));
        return;
    }
    // Counts beyond the filters asked for are ignored; missing ones stay 0.
    std::vector<std::int32_t>& row = counts_[current_];
    const std::size_t n = std::min(answer.hitCounts.size(), row.size());
    std::copy_n(answer.hitCounts.begin(), n, row.begin());
    ++current_;
    if (current_ < snapshot_.sources.size()) {
        SendCreateTracksRequest();
        return;
    }
    FinishReport();
}

void TextCountSession::FinishReport() {
    TextCountReportData data;
    for (const TextCountSource& source : snapshot_.sources) data.sourceNames.push_back(source.name);
    for (const TextCountFilter& filter : snapshot_.filters) data.filterNames.push_back(filter.name);
    data.counts = counts_;
    data.period = snapshot_.period;
    data.createdAt = host_.CreatedAtText();
    data.userName = host_.Login().userName;
    const std::string error = host_.WriteReport(data);
    host_.HideProgress();
    road_.pumpEvents();
    if (!error.empty()) {
        // Opening an old or missing file would show the user a wrong report.
        Log(10, "Unable to write the report: " + ByteString(error));
        StopCount();
        host_.ShowMessage(host_.ReportPathText() + u": " + utf8ToUtf16(error));
        return;
    }
    // Without a viewer (a bare desktop) the user still learns where it is.
    if (!host_.OpenReport())
        host_.ShowMessage(u"The report was written to " + host_.ReportPathText() +
                          u", but no program could open it.");
    StopCount();
    host_.HideWizard();
}

}  // namespace ostrel
