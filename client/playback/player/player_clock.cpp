// The player's clock: the position, the day and the range of it that the
// time line shows, the speed slider, pause, jumps, days, live mode, the time
// line's events and zoom, and the frame requests that tell the engines where
// to be.

#include <algorithm>
#include <cmath>

#include "base/date_time_lib.h"
#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/key_codes.h"
#include "client/playback/player/player_session.h"

namespace ostrel {

namespace {

constexpr double kSecondsPerDay = playback::kSecondsPerDay;
// Texts of the play button and the speed frame.
constexpr int kTextPlay = 73;
constexpr int kTextPause = 132;
constexpr int kTextSpeed = 131;

std::u16string asciiText(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

double Player::Timer() const {
    // The fraction of the date value is the part of the day gone by: .25 gives 21600 seconds.
    const double now = host_.CurrentDateValue();
    return (now - std::floor(now)) * kSecondsPerDay;
}

void Player::SetClockRunning(bool running) {
    panel_.clockRunning = running;
    panel_.clockInterval = clockInterval_;
}

// --- the speed slider --------------------------------------------------------------------

void Player::SetSpeed(std::int32_t v) {
    v = std::clamp(v, playback::kSpeedSliderMin, playback::kSpeedSliderMax);
    // A slider reports a change only when its value changes.
    if (v == panel_.speed) return;
    SpeedSliderChanged(v);
}

void Player::SpeedSliderScrolled(std::int32_t v) {
    // Leaving live mode sets the speed to 0, so it comes before the new value is stored. Unlike
    // SpeedSliderChanged, storing a scrolled value changes neither the play caption nor
    // savedSpeed_.
    SwitchToPlaybackMode();
    stopMark_ = -1;
    panel_.speed = std::clamp(v, playback::kSpeedSliderMin, playback::kSpeedSliderMax);
    UpdateSpeedCaption();
    ShowPanel();
}

void Player::SpeedSliderChanged(std::int32_t v) {
    panel_.speed = std::clamp(v, playback::kSpeedSliderMin, playback::kSpeedSliderMax);
    // While LiveButtonClick sets the speed, modeSwitching_ makes this call do nothing; otherwise
    // going live would switch straight back.
    SwitchToPlaybackMode();
    stopMark_ = -1;
    if (panel_.speed != 0) {
        SetPlayCaption(kTextPause);
        // Zero is not remembered, so TogglePause has a speed to return to.
        savedSpeed_ = panel_.speed;
    } else {
        SetPlayCaption(kTextPlay);
    }
    UpdateSpeedCaption();
    ShowPanel();
}

std::u16string Player::SpeedCaption() const {
    return u" " + Translation::GetText(kTextSpeed) + u" " +
           asciiText(playback::SpeedText(panel_.speed)) + u" ";
}

void Player::SetPlayCaption(int textId) {
    playCaptionText_ = textId;
    panel_.playCaption = Translation::GetText(textId);
}

void Player::LoadLanguage() {
    panel_.speedCaption = SpeedCaption();
    // The text id is kept so that the caption can be fetched again in the new language; 0 means
    // none was set yet.
    if (playCaptionText_ != 0) panel_.playCaption = Translation::GetText(playCaptionText_);
    if (lockLabelSet_) panel_.lockText = LockLabel();
    ShowPanel();
}

void Player::UpdateSpeedCaption() {
    panel_.speedCaption = SpeedCaption();
    // At speed 0 neither call is made, so the receivers keep the mode they have.
    if (panel_.speed >= 1) SetReceiversPlaybackMode(kPlaybackForward);
    if (panel_.speed < 0) SetReceiversPlaybackMode(kPlaybackBackward);
}

void Player::TogglePause() {
    stopMark_ = -1;
    // At slider value 8 the first press stores 8 and stops, the next goes back to 8.
    if (panel_.speed != 0) {
        savedSpeed_ = panel_.speed;
        SetSpeed(0);
        return;
    }
    SetSpeed(savedSpeed_);
    if (savedSpeed_ > 0) SetReceiversPlaybackMode(kPlaybackForward);
    if (savedSpeed_ < 0) SetReceiversPlaybackMode(kPlaybackBackward);
}

// --- the clock's step ----------------------------------------------------------------------

void Player::ClockTick() {
    Guard guard(host_);
    if (closing_) return;
    // Sound goes only with normal forward speed and a released slider. Live mode passes because
    // LiveButtonClick sets the slider to that speed. The tracks are told only when the answer
    // changes.
    const bool mute = panel_.speed != playback::kNormalSpeed || panel_.timeline.held;
    if (mute != audioMuted_) {
        audioMuted_ = mute;
        SetMyAudioTracksMute(mute);
    }
    double speed = 0;
    if (liveMode_) {
        const double now = host_.CurrentDateValue();
        if (now - lastLiveRefresh_ > playback::kLiveGraphRefreshDays) {
            lastLiveRefresh_ = now;
            GraphRefresh();
            // The flag is read again here and after each range change, so that a player that began
            // to close meanwhile sends no request and shows no panel.
            if (closing_) return;
        }
        // Live takes the position from the wall clock instead of adding steps, and speed stays 0,
        // which gives an ordinary frame request below.
        playerTime_ = Timer();
        playerDate_ = std::floor(now);
        UpdateTimelineMarker();
    } else {
        speed = playback::PlaybackSpeed(panel_.speed);
        if (!panel_.timeline.held) {
            const double t = Timer();
            // Slider value 4 is speed 4, so a step of 0.04 seconds moves the position by 0.16; a
            // negative speed moves it back.
            playerTime_ += speed * playback::ClockStep(t, lastTick_, clockInterval_);
            lastTick_ = t;
            if (playerTime_ < range_.start) MoveToPreviousRange();
            if (closing_) return;
            if (playerTime_ > range_.end) MoveToNextRange();
            if (closing_) return;
            // Set by Jump, and -1 when there is none; the position need not hit it exactly, as
            // steps vary.
            if (stopMark_ > 0 && stopMark_ <= playerTime_) {
                stopMark_ = -1;
                TogglePause();
            }
            UpdateTimelineMarker();
        }
    }
    // Also runs while the slider is held, so the pictures follow the position chosen with it.
    SendClockFrameRequest(speed);
    UpdateWindowCaption();
    ShowPanel();
}

void Player::SendClockFrameRequest(double speed) {
    // Frame requests go out only on a ready session: one sent on a dropped
    // session would start a new connection at every tick. The position
    // still moves, and a turbo request stays owed until the session is back.
    const bool ready = state_ == PlayerState::PlayerReady;
    const std::int32_t day = OstrelLibNew::DateToYmd(playerDate_);
    const std::int32_t time = OstrelLibNew::SecondsToHmsCode(playerTime_);
    // At normal speed with an interval under 100 ms one request is enough, until something clears
    // turboRequestSent_. It carries the signed interval: 40 ms backwards gives -40. The comparison
    // is exact because 2 * 2 / 4 has no rounding.
    if ((speed == 1 || speed == -1) && clockInterval_ < 100) {
        if (turboRequestSent_ || !ready) return;
        SendFrameRequest(day, time, static_cast<std::int32_t>(clockInterval_ * speed));
        turboRequestSent_ = true;
        return;
    }
    if (ready) SendFrameRequest(day, time, 0);
    turboRequestSent_ = false;
}

void Player::UpdateWindowCaption() {
    if (closing_) return;
    view_.SetCaption(playerName_ + " - " + ByteString(DateTimeLib::FormatDateDmy(playerDate_)) +
                     " " + ByteString(DateTimeLib::SecondsToTimeText(playerTime_, true)));
}

void Player::UpdateTimelineMarker() {
    panel_.timeline.value = playback::MarkerValue(playerTime_, range_, TimelineModel::kMaximum);
}

// --- paging and days -------------------------------------------------------------------------

void Player::MoveToNextRange() {
    if (playback::PageForward(range_) == playback::PageOutcome::NextDay) {
        // The next day starts at 0 and brings its own graph request through ReloadDay, hence no
        // GraphRefresh on this path.
        ChangeDay(std::floor(panel_.pickerDate) + 1, 0);
        if (panel_.playEnabled) view_.FocusPlayButton();
        return;
    }
    GraphRefresh();
}

void Player::MoveToPreviousRange() {
    if (playback::PageBackward(range_) == playback::PageOutcome::PreviousDay) {
        ChangeDay(std::floor(panel_.pickerDate) - 1, playback::kDayEnd);
        if (panel_.playEnabled) view_.FocusPlayButton();
        return;
    }
    GraphRefresh();
}

void Player::ChangeDay(double pickerDate, double position) {
    playerTime_ = position;
    playerDate_ = pickerDate;
    panel_.pickerDate = pickerDate;
    view_.ShowPlaybackDate(pickerDate);
    ReloadDay();
}

void Player::ReloadDay() {
    CancelExport();
    if (closing_) return;
    EndSearchBeforeReload();
    // Comes before the range and speed are reset, since leaving live mode changes the position and
    // the speed itself.
    SwitchToPlaybackMode();
    range_ = playback::TimelineRange{};
    playerDate_ = std::floor(panel_.pickerDate);
    // Only a position outside the day lands here, as the range is the whole day again; it becomes
    // the middle, about noon.
    if (playerTime_ < range_.start || playerTime_ > range_.end)
        playerTime_ = (range_.start + range_.end) / 2;
    SetSpeed(0);
    UpdateTimelineMarker();
    SetClockRunning(false);
    // The new day needs a fresh turbo request, since the one sent was for the old position.
    turboRequestSent_ = false;
    SetReceiversPlaybackMode(kPlaybackPositioned);
    SendWholeDayGraphRequest();
    ShowPanel();
}

void Player::DayPicked(double date) {
    Guard guard(host_);
    if (closing_) return;
    panel_.pickerDate = std::floor(date);
    ReloadDay();
}

void Player::PreviousDay() {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    ChangeDay(std::floor(panel_.pickerDate) - 1, playerTime_);
    if (panel_.playEnabled) view_.FocusPlayButton();
}

void Player::NextDay() {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    ChangeDay(std::floor(panel_.pickerDate) + 1, playerTime_);
    if (panel_.playEnabled) view_.FocusPlayButton();
}

void Player::SetPlayerDateTime(double date, double seconds) {
    Guard guard(host_);
    if (closing_) return;
    CancelExport();
    if (closing_) return;
    // A moment inside the shown range needs no new graph, so the zoom is kept; any other goes
    // through ChangeDay and comes back to the whole day.
    if (std::floor(date) == std::floor(playerDate_) && seconds >= range_.start &&
        seconds <= range_.end) {
        SwitchToPlaybackMode();
        playerTime_ = seconds;
        // The day stays a whole date value, whatever fraction the caller's has.
        playerDate_ = std::floor(date);
        turboRequestSent_ = false;
        SetReceiversPlaybackMode(kPlaybackPositioned);
        // Muted at once, not at the next tick; audioMuted_ is set along with it so that ClockTick
        // sees the change back to normal speed and turns the sound on.
        if (!audioMuted_) {
            audioMuted_ = true;
            SetMyAudioTracksMute(true);
        }
        SetSpeed(0);
        UpdateTimelineMarker();
        ShowPanel();
        return;
    }
    // Leaving live mode first moves the position back; the moment asked for wins.
    SwitchToPlaybackMode();
    ChangeDay(std::floor(date), seconds);
}

// --- play, pause, jumps and live -----------------------------------------------------------------

void Player::PlayButtonClick() {
    Guard guard(host_);
    if (closing_) return;
    // Live plays at normal speed, so in the default case below the press means pause: leaving live
    // gives 0, SetSpeed makes it 2, and TogglePause stores 2 and returns to 0.
    if (!modeSwitching_ && liveMode_) {
        SwitchToPlaybackMode();
        SetSpeed(playback::kNormalSpeed);
    }
    switch (state_) {
        case PlayerState::PlayerMotionSearching:
        case PlayerState::PlayerTextSearching:
            SendCancelRequest();
            break;
        case PlayerState::PlayerExporting:
            CancelExport();
            if (closing_) return;
            break;
        default:
            TogglePause();
            break;
    }
    ShowPanel();
}

bool Player::PlayButtonKey(std::int32_t keyCode) {
    switch (keyCode) {
        case kVkNumpadPlus:
            NextDay();
            return true;
        case kVkNumpadMinus:
            PreviousDay();
            return true;
        case kVkO:
            RepeatNextFrameSearch(3);
            return true;
        case kVkP:
            RepeatNextFrameSearch(2);
            return true;
        case kVkM:
            RepeatMDSearch();
            return true;
        default:
            return false;
    }
}

void Player::Jump(double by) {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    if (!audioMuted_) {
        audioMuted_ = true;
        SetMyAudioTracksMute(true);
    }
    playerTime_ += by;
    SetReceiversPlaybackMode(kPlaybackPositioned);
    // Held inside the shown range, so a jump does not page or change the day.
    playerTime_ = std::clamp(playerTime_, range_.start, range_.end);
    // The speed comes before the mark, because SpeedSliderChanged clears stopMark_. A jump of -10
    // from 100 gives position 90 and a mark at 110, one of +10 gives 110 and 130.
    SetSpeed(playback::kNormalSpeed);
    // Each press plays twice the jump and pauses.
    stopMark_ = playerTime_ + 2 * std::fabs(by);
    if (panel_.playEnabled) view_.FocusPlayButton();
    // Needed even after SetSpeed, which does nothing when the slider is already at 2 and would
    // leave the receivers positioned.
    SetReceiversPlaybackMode(kPlaybackForward);
    ShowPanel();
}

void Player::JumpBack() { Jump(-static_cast<double>(host_.Options().playbackJump)); }

void Player::JumpForward() { Jump(static_cast<double>(host_.Options().playbackJump)); }

void Player::SwitchToPlaybackMode() {
    if (!modeSwitching_ && liveMode_) LiveButtonClick();
}

void Player::LiveButtonClick() {
    Guard guard(host_);
    if (closing_) return;
    modeSwitching_ = true;
    liveMode_ = !liveMode_;
    panel_.liveOn = liveMode_;
    BindTracksToMonitors(liveMode_);
    if (!liveMode_) {
        playerTime_ = std::max(playerTime_ - 2, 0.0);
        SetSpeed(0);
        turboRequestSent_ = false;
    } else {
        const double now = host_.CurrentDateValue();
        // Worked out before the day is overwritten below; when today's whole day is already shown,
        // its graph stays.
        const bool elsewhere = std::floor(playerDate_) != std::floor(now) || !range_.wholeDay();
        playerTime_ = Timer();
        playerDate_ = std::floor(now);
        panel_.pickerDate = playerDate_;
        view_.ShowPlaybackDate(playerDate_);
        SetSpeed(playback::kNormalSpeed);
        UpdateTimelineMarker();
        SetReceiversPlaybackMode(kPlaybackPositioned);
        if (elsewhere) {
            range_ = playback::TimelineRange{};
            SetClockRunning(false);
            turboRequestSent_ = false;
            SendWholeDayGraphRequest();
        }
    }
    modeSwitching_ = false;
    ShowPanel();
}

// --- the time line -----------------------------------------------------------------------------

void Player::TimelineHoldStart() {
    // While this is set, ClockTick mutes the sound and, outside live mode, leaves the position
    // alone.
    panel_.timeline.held = true;
    stopMark_ = -1;
    ShowPanel();
}

void Player::TimelineHoldEnd() {
    panel_.timeline.held = false;
    ShowPanel();
}

void Player::TimelineValueChosen(std::int32_t value) {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    panel_.timeline.value = std::clamp(value, 0, TimelineModel::kMaximum);
    playerTime_ = playback::ScaleToSeconds(panel_.timeline.value, range_, TimelineModel::kMaximum);
    turboRequestSent_ = false;
    SetReceiversPlaybackMode(kPlaybackPositioned);
    if (!audioMuted_) {
        audioMuted_ = true;
        SetMyAudioTracksMute(true);
    }
    // The choice does not change the speed, so the receivers are put back from positioned to the
    // direction in which play goes on; at 0 they stay positioned.
    if (panel_.speed >= 1) SetReceiversPlaybackMode(kPlaybackForward);
    if (panel_.speed < 0) SetReceiversPlaybackMode(kPlaybackBackward);
    ShowPanel();
}

void Player::TimelinePointerMoved(std::int32_t position) {
    const TimelineModel& line = panel_.timeline;
    panel_.timeline.pointer = position;
    const auto text = [this](std::int32_t p) {
        return asciiText(DateTimeLib::SecondsToTimeText(
            playback::ScaleToSeconds(p, range_, TimelineModel::kMaximum), false));
    };
    panel_.positionText = line.hasSelection
                              ? text(line.selectionStart) + u" - " + text(line.selectionEnd)
                              : text(position);
    panel_.positionTextVisible = true;
    ShowPanel();
}

void Player::TimelineSelectionChanged(bool hasSelection, std::int32_t start, std::int32_t end) {
    TimelineModel& line = panel_.timeline;
    line.hasSelection = hasSelection;
    // A selection drawn from right to left arrives with start above end: 700 and 300 are stored as
    // 300 and 700.
    line.selectionStart = std::clamp(std::min(start, end), 0, TimelineModel::kMaximum);
    line.selectionEnd = std::clamp(std::max(start, end), 0, TimelineModel::kMaximum);
    ShowPanel();
}

void Player::PointerOverWindow() {
    // Off the time line the text stays only while there is a selection, so equal flags mean
    // nothing to do.
    if (panel_.positionTextVisible == panel_.timeline.hasSelection) return;
    panel_.positionTextVisible = panel_.timeline.hasSelection;
    ShowPanel();
}

void Player::TimelineRightButton() {
    const bool selection = panel_.timeline.hasSelection;
    view_.ShowZoomMenu(ZoomMenuState{selection, playback::CanZoomOut(range_), selection});
}

void Player::ZoomNormal() {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    range_ = playback::TimelineRange{};
    GraphRefresh();
    ShowPanel();
}

void Player::ZoomOut() {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    // The range only grows, so the position needs no check as in ZoomTo.
    range_ = playback::ZoomedOut(range_);
    GraphRefresh();
    ShowPanel();
}

void Player::ZoomSelect() {
    TimelineModel& line = panel_.timeline;
    if (!line.hasSelection) return;
    // Both ends are turned into seconds with the old range, before ZoomTo replaces it.
    ZoomTo(playback::ScaleToSeconds(line.selectionStart, range_, TimelineModel::kMaximum),
           playback::ScaleToSeconds(line.selectionEnd, range_, TimelineModel::kMaximum));
}

void Player::ZoomTo(double start, double end) {
    Guard guard(host_);
    if (closing_) return;
    SwitchToPlaybackMode();
    range_.start = std::clamp(std::min(start, end), 0.0, playback::kDayEnd);
    range_.end = std::clamp(std::max(start, end), 0.0, playback::kDayEnd);
    // Left outside, the position would make the next tick page away from the range just chosen.
    // With 36000 to 39600 a position of 50000 becomes 37800.
    if (playerTime_ < range_.start || playerTime_ > range_.end)
        playerTime_ = (range_.start + range_.end) / 2;
    // The selection's steps refer to the old range.
    panel_.timeline.hasSelection = false;
    panel_.timeline.selectionStart = panel_.timeline.selectionEnd = 0;
    GraphRefresh();
    ShowPanel();
}

void Player::SetProgressShown(bool shown) {
    panel_.progressShown = shown;
    // Hiding keeps the last value; showing starts from 0.
    if (shown) panel_.progress = 0;
}

}  // namespace ostrel
