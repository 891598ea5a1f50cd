// The player's searches: text, motion in an area and the next or previous
// frame, from the position toward one end of the shown range; their
// progress, answer and cancel; the text-search lock; and the repeat keys
// that run the last search again from the monitor that started it.

#include <algorithm>
#include <cmath>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/playback/player/player_session.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

constexpr int kTextCancel = 70;
constexpr int kTextPlay = 73;
constexpr int kTextLock = 133;
constexpr int kTextLockNone = 134;
constexpr int kTextInvalidFilter = 146;
constexpr int kTextNotFound = 148;

constexpr std::uint8_t kPreviousFrame = 3;
constexpr std::uint8_t kMaxPercent = 100;

// A search area edge and size in whole percent, kept inside the picture the
// way a monitor's shown rectangle is: a size within 1..100, and an edge that
// would push the area past the far side moved back.
void clampArea(std::int32_t& edge, std::int32_t& size) {
    size = std::clamp(size, 1, 100);
    edge = std::clamp(edge, 0, 100);
    if (edge + size > 100) edge = 100 - size;
}

// A little-endian Long from up to four bytes at `from`; a part shorter than
// four bytes reads as 0.
std::int32_t longAt(ByteView bytes, std::size_t from) {
    if (bytes.size() < from + 4) return 0;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[from + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

}  // namespace

// --- starting ---------------------------------------------------------------------------------

bool Player::StartSearch(std::int16_t callerMonitor, bool backward, DateTimeCodes& farEnd) {
    lastCallerMonitor_ = callerMonitor;
    const double day = std::floor(playerDate_);
    playback::SplitFarEnd(day + (backward ? range_.start : range_.end) / playback::kSecondsPerDay,
                          farEnd.dateCode, farEnd.timeCode);
    SetControlsEnabled(false);
    if (closing_) return false;
    SetProgressShown(true);
    SetPlayCaption(kTextCancel);
    panel_.playEnabled = true;
    ShowPanel();
    return true;
}

void Player::SearchText(std::int16_t callerMonitor, std::int16_t ngnid, ByteView searchFilter,
                        bool caseSensitive, bool reverse) {
    Guard guard(host_);
    if (closing_ || state_ != PlayerState::PlayerReady) return;
    if (searchFilter.empty()) {
        host_.ShowMessage(Translation::GetText(kTextInvalidFilter));
        return;
    }
    const ByteString filter(searchFilter);  // the caller's bytes may go in the yield
    DateTimeCodes farEnd;
    if (!StartSearch(callerMonitor, reverse, farEnd)) return;
    SendTextSearchRequest(OstrelLibNew::DateToYmd(playerDate_),
                          OstrelLibNew::SecondsToHmsCode(playerTime_), farEnd.dateCode,
                          farEnd.timeCode, ngnid, filter, caseSensitive);
}

void Player::SearchNextFrame(std::int16_t callerMonitor, std::int16_t ngnid, std::uint8_t mdType) {
    Guard guard(host_);
    if (closing_ || state_ != PlayerState::PlayerReady) return;
    DateTimeCodes farEnd;
    if (!StartSearch(callerMonitor, mdType == kPreviousFrame, farEnd)) return;
    SendMDRequest(OstrelLibNew::DateToYmd(playerDate_), OstrelLibNew::SecondsToHmsCode(playerTime_),
                  farEnd.dateCode, farEnd.timeCode, ngnid, 0, 0, kMaxPercent, kMaxPercent, mdType);
}

void Player::SearchMotion(std::int16_t callerMonitor, std::int16_t ngnid, std::int32_t areaLeft,
                          std::int32_t areaTop, std::int32_t areaWidth, std::int32_t areaHeight) {
    Guard guard(host_);
    if (closing_ || state_ != PlayerState::PlayerReady) return;
    // Monitor windows may pass any values; the request's bytes must describe
    // an area inside the picture.
    clampArea(areaLeft, areaWidth);
    clampArea(areaTop, areaHeight);
    DateTimeCodes farEnd;
    if (!StartSearch(callerMonitor, false, farEnd)) return;
    SendMDRequest(OstrelLibNew::DateToYmd(playerDate_), OstrelLibNew::SecondsToHmsCode(playerTime_),
                  farEnd.dateCode, farEnd.timeCode, ngnid, static_cast<std::uint8_t>(areaLeft),
                  static_cast<std::uint8_t>(areaTop), static_cast<std::uint8_t>(areaWidth),
                  static_cast<std::uint8_t>(areaHeight), host_.Options().mdType);
}

void Player::SendMDRequest(std::int32_t startDate, std::int32_t startTime, std::int32_t endDate,
                           std::int32_t endTime, std::int16_t ngnid, std::uint8_t areaLeft,
                           std::uint8_t areaTop, std::uint8_t areaWidth, std::uint8_t areaHeight,
                           std::uint8_t mdType) {
    const PlayerOptions options = host_.Options();
    qmp::MDRequest request;
    request.from = DateTimeCodes{startDate, startTime};
    request.to = DateTimeCodes{endDate, endTime};
    request.field4 = mdType;
    request.sourceId = ngnid;
    request.field6 = static_cast<std::uint8_t>(1u << std::min<unsigned>(options.mdCompression, 3u));
    request.area[0] = areaLeft;
    request.area[1] = areaTop;
    request.area[2] = areaWidth;
    request.area[3] = areaHeight;
    request.field15 = options.mdNoise;
    request.field16 = options.mdTrigger;
    state_ = PlayerState::PlayerMotionSearching;
    SetClockRunning(false);
    turboRequestSent_ = false;
    ShowPanel();
    SendData(qmp::buildMessage(request), qmp::kNoTimeout);
}

void Player::SendTextSearchRequest(std::int32_t startDate, std::int32_t startTime,
                                   std::int32_t endDate, std::int32_t endTime, std::int16_t ngnid,
                                   ByteView searchFilter, bool caseSensitive) {
    qmp::TextSearchRequest request;
    request.from = DateTimeCodes{startDate, startTime};
    request.to = DateTimeCodes{endDate, endTime};
    request.sourceId = ngnid;
    request.searchFlag = caseSensitive;
    request.filter = searchFilter;
    state_ = PlayerState::PlayerTextSearching;
    SetClockRunning(false);
    turboRequestSent_ = false;
    ShowPanel();
    SendData(qmp::buildMessage(request), qmp::kNoTimeout);
}

// --- the search controls ---------------------------------------------------------------------

std::int16_t Player::GetSearchReceiver(bool useLock) const {
    const std::int32_t position =
        useLock && textSearchLock_ > 0 ? textSearchLock_ : panel_.searchTrack + 1;
    if (position < 1 || position > GetMyReceiverCount()) return -1;
    const std::int16_t r = receivers_[static_cast<std::size_t>(position)];
    return host_.IsReceiverInUse(r) ? r : std::int16_t{-1};
}

void Player::SearchButtonClick(std::uint8_t mdType) {
    const std::int16_t r = GetSearchReceiver(false);
    if (r >= 1) SearchNextFrame(-1, host_.ReceiverSrcID(r), mdType);
}

void Player::SearchTextButtonClick(bool reverseSearch, bool useTSLock) {
    const std::int16_t r = GetSearchReceiver(useTSLock);
    if (r < 1) return;
    const ByteString definition =
        panel_.filterEnabled ? textToBytes(panel_.filterText) : searchFilterDefinition_;
    SearchText(-1, host_.ReceiverSrcID(r), definition, panel_.caseSensitive, reverseSearch);
}

void Player::SetTextSearchFilter(ByteView filterDescription, ByteView filterDefinition,
                                 bool predefinedFilter, bool caseSensitive) {
    panel_.filterText = bytesToText(filterDescription);
    panel_.filterEnabled = !predefinedFilter;
    panel_.caseSensitive = caseSensitive;
    searchFilterDefinition_ = ByteString(filterDefinition);
    ShowPanel();
}

void Player::SetActiveReceiver(std::int16_t receiver) {
    for (std::int16_t i = 1; i <= GetMyReceiverCount(); ++i) {
        if (receivers_[static_cast<std::size_t>(i)] != receiver) continue;
        if (i > static_cast<std::int32_t>(panel_.trackNames.size())) break;
        panel_.searchTrack = i - 1;
    }
    ShowPanel();
}

void Player::SelectSearchTrack(std::int32_t entry) {
    panel_.searchTrack = entry;
    ShowPanel();
}

void Player::SetFilterText(std::u16string text) { panel_.filterText = std::move(text); }

void Player::SetCaseSensitive(bool on) { panel_.caseSensitive = on; }

// --- the text-search lock ----------------------------------------------------------------------

void Player::TSLockSet() {
    if (panel_.searchTrack >= 0)
        textSearchLock_ = static_cast<std::int16_t>(panel_.searchTrack + 1);
    UpdateTSLockLabel();
    ShowPanel();
}

void Player::TSLockClear() {
    textSearchLock_ = -1;
    UpdateTSLockLabel();
    ShowPanel();
}

void Player::UpdateTSLockLabel() {
    lockLabelSet_ = true;
    lockedSourceName_.reset();
    if (textSearchLock_ >= 1 && textSearchLock_ <= GetMyReceiverCount()) {
        const std::int16_t r = receivers_[static_cast<std::size_t>(textSearchLock_)];
        if (host_.IsReceiverInUse(r)) lockedSourceName_ = host_.ReceiverSrcName(r);
    }
    if (!lockedSourceName_) textSearchLock_ = -1;
    panel_.lockText = LockLabel();
}

std::u16string Player::LockLabel() const {
    if (lockedSourceName_)
        return Translation::GetText(kTextLock) + u" " + bytesToText(*lockedSourceName_);
    return Translation::GetText(kTextLock) + Translation::GetText(kTextLockNone);
}

// --- repeating the last search -------------------------------------------------------------------

bool Player::RepeatThroughMonitor(bool motion, std::uint8_t mdType) {
    if (lastCallerMonitor_ < 1) return false;
    // Only while that monitor still shows one of this window's tracks.
    const std::int16_t shown = host_.SearchMonitorReceiver(lastCallerMonitor_);
    if (IsMyReceiver(shown)) host_.RepeatMonitorSearch(lastCallerMonitor_, motion, mdType);
    return true;
}

void Player::RepeatNextFrameSearch(std::uint8_t mdType) {
    if (RepeatThroughMonitor(false, mdType)) return;
    const std::int32_t position = panel_.searchTrack + 1;
    if (position >= 1 && position <= GetMyReceiverCount()) {
        SearchNextFrame(-1, host_.ReceiverSrcID(receivers_[static_cast<std::size_t>(position)]),
                        mdType);
    } else if (tracks_.Count() == 1 && GetMyReceiverCount() >= 1 &&
               host_.IsReceiverInUse(receivers_[1])) {
        SearchNextFrame(-1, host_.ReceiverSrcID(receivers_[1]), mdType);
    }
}

void Player::RepeatMDSearch() { RepeatThroughMonitor(true, 0); }

// --- answers -------------------------------------------------------------------------------------

void Player::ProcessProgressIndicator(const QmPFieldMap& fields) {
    if (!Searching() && state_ != PlayerState::PlayerGraphRequested) {
        Log(10, "ProcessProgressIndicator at invalid State=" + decimal(playerStateNumber(state_)));
        return;
    }
    Log(3, "ProgressIndicator received.");
    const auto percent = qmp::parseMessage<qmp::ProgressIndicator>(fields).percent;
    if (!percent || *percent > kMaxPercent) return;
    // The graph's time-out starts again; searches have none.
    if (state_ == PlayerState::PlayerGraphRequested) road_.timer().arm(road_.timer().interval());
    panel_.progress = *percent;
    ShowPanel();
}

void Player::ProcessSearchResponse(const QmPFieldMap& fields) {
    if (!Searching()) {
        Log(10, "ProcessSearchResponse at invalid State=" + decimal(playerStateNumber(state_)));
        return;
    }
    // Copied now: the yields below may move the receive buffer. A field
    // shorter than 8 bytes reads as not found; bytes after the eighth are ignored.
    const ByteString found(fields.bytes(2));
    const std::int32_t time = longAt(found, 0);
    const std::int32_t date = longAt(found, 4);
    Log(3, "Search Response received.");
    state_ = PlayerState::PlayerReady;
    SetPlayCaption(kTextPlay);
    SetControlsEnabled(true);
    if (closing_) return;
    SetSpeed(0);
    savedSpeed_ = playback::kNormalSpeed;
    SetProgressShown(false);
    if (time < 0 || date < 1) {
        host_.ShowMessage(Translation::GetText(kTextNotFound));
    } else {
        // A search never leaves the day: only the time is taken.
        playerTime_ = OstrelLibNew::HmsCodeToSeconds(time);
        SetReceiversPlaybackMode(kPlaybackPositioned);
        UpdateTimelineMarker();
    }
    ShowPanel();
    if (!Pump()) return;
    lastTick_ = Timer();
    SetClockRunning(true);
    ShowPanel();
}

void Player::EndSearchBeforeReload() {
    // The day's graph is asked for on the same session: the search ends as
    // its Cancel ends it, and the server's late answer is dropped as one in
    // the wrong state.
    if (!Searching()) return;
    SendCancelRequest();
    SearchEndedWithoutAnswer();
}

void Player::SearchEndedWithoutAnswer() {
    // The session went (a cancel the server never answered, a dropped
    // connection, or a refresh or reload that connects anew) while a search ran: no answer will
    // come, so the play button stops being its Cancel and the player ends paused where it stood, as
    // after a search that found nothing. The reconnect's graph answer enables the controls again.
    if (closing_) return;
    SetSpeed(0);
    savedSpeed_ = playback::kNormalSpeed;
    SetPlayCaption(kTextPlay);
    SetProgressShown(false);
    ShowPanel();
}

}  // namespace ostrel
