// The activity graph of the player's time line: asked for over the shown
// range of the graph track's source, answered with three series that are
// drawn as the time line's picture.

#include <cmath>

#include "client/foundation/pictures/tbitmap.h"
#include "client/playback/player/player_session.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// Pixels are stored row by row from the top, so in a picture 4 wide the pixel at x 1, y 2 has
// index 9. The serial is left for the caller to set.
TimelinePicture pictureOf(const TBitmap& bitmap) {
    TimelinePicture picture;
    picture.width = bitmap.Width();
    picture.height = bitmap.Height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(bitmap.GetPixelColor(x, y));
    }
    return picture;
}

}  // namespace

// Times are date values in days. Switches the controls off and shows the progress until
// ProcessGraphResponse undoes both.
void Player::SendGraphRequest(std::int16_t ngnid, double startTime, double endTime) {
    Guard guard(host_);
    if (closing_) return;
    SetControlsEnabled(false);
    // Tested again because closing may have begun during SetControlsEnabled; a closing player must
    // not change state or send.
    if (closing_) return;
    SetProgressShown(true);
    Log(3, "Sending graph request.");
    // Set before sending, since ProcessGraphResponse drops an answer that arrives in another
    // state.
    state_ = PlayerState::PlayerGraphRequested;
    ShowPanel();
    qmp::GraphRequest request;
    request.sourceId = ngnid;
    request.graphSetting = host_.Options().buildGraph;
    request.slotCount = graph::kSlotCount;
    request.start = startTime;
    request.end = endTime;
    SendData(qmp::buildMessage(request), timeouts_.graph);
}

// The selector entry counts from 0 and receivers_ is read from 1, so entry 0 looks at
// receivers_[1] and entry -1 finds nothing. The range is tested before the index is used.
std::int16_t Player::GraphTrackSourceId(bool& found) const {
    const std::int32_t position = panel_.graphTrack + 1;
    found = position >= 1 && position <= GetMyReceiverCount() &&
            receivers_[static_cast<std::size_t>(position)] >= 1;
    return found ? host_.ReceiverSrcID(receivers_[static_cast<std::size_t>(position)])
                 : std::int16_t{-1};
}

// Does nothing unless the player is ready, so a refresh during a running request is dropped, not
// queued.
void Player::GraphRefresh() {
    Guard guard(host_);
    if (closing_ || state_ != PlayerState::PlayerReady) return;
    bool found = false;
    const std::int16_t source = GraphTrackSourceId(found);
    if (!found) return;
    SetClockRunning(false);
    turboRequestSent_ = false;
    // The range is in seconds of the day: with playerDate_ 45000.75 and a start a quarter of a day
    // in, the request starts at 45000.25.
    SendGraphRequest(source, std::floor(playerDate_) + range_.start / playback::kSecondsPerDay,
                     std::floor(playerDate_) + range_.end / playback::kSecondsPerDay);
}

void Player::SelectGraphTrack(std::int32_t entry) {
    // Stored first because GraphRefresh reads it; the choice stays even when no request goes out.
    panel_.graphTrack = entry;
    GraphRefresh();
    ShowPanel();
}

// Unlike GraphRefresh, this asks in whatever state the player is in.
void Player::SendWholeDayGraphRequest() {
    bool found = false;
    const std::int16_t source = GraphTrackSourceId(found);
    if (found) {
        const double day = std::floor(playerDate_);
        SendGraphRequest(source, day, day + playback::kDayEnd / playback::kSecondsPerDay);
        return;
    }
    // No graph track to ask about: end as an answer without slots would,
    // but leave a session that is still logging in or asking for its
    // tracks in its state.
    const bool loggedIn = state_ == PlayerState::PlayerGraphRequested ||
                          state_ == PlayerState::PlayerMotionSearching ||
                          state_ == PlayerState::PlayerTextSearching ||
                          state_ == PlayerState::PlayerReady;
    SetControlsEnabled(true);
    if (closing_) return;
    SetProgressShown(false);
    // loggedIn was worked out before SetControlsEnabled ran, so it reflects the state on entry.
    if (loggedIn) state_ = PlayerState::PlayerReady;
    ShowPanel();
}

void Player::ProcessGraphResponse(const qmp::GraphResponse& answer) {
    if (state_ != PlayerState::PlayerGraphRequested) {
        Log(10, "ProcessGraphResponse at invalid State=" + decimal(playerStateNumber(state_)));
        return;
    }
    lastLiveRefresh_ = host_.CurrentDateValue();
    Log(3, "Graph Response received.");
    if (answer.count >= 1) {
        TBitmap bitmap;
        graph::DrawActivityGraph(bitmap, graph::ReadSeries(answer.count, answer.series1,
                                                           answer.series2, answer.series3));
        // Read before the assignment below replaces the whole picture, serial included: after 7
        // comes 8.
        const std::uint32_t serial = panel_.timeline.picture.serial + 1;
        panel_.timeline.picture = pictureOf(bitmap);
        panel_.timeline.picture.serial = serial;
    }
    // An answer without slots keeps the old picture.
    SetControlsEnabled(true);
    if (closing_) return;
    SetProgressShown(false);
    state_ = PlayerState::PlayerReady;
    ShowPanel();
}

}  // namespace ostrel
