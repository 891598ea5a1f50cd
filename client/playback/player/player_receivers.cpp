// The player's tracks on the server: loading and reloading, the receivers it
// borrows for them, the track list that points those receivers at the
// playback engines, and the monitors it opens for them.

#include <cmath>
#include <utility>

#include "client/foundation/core/code_page.h"
#include "client/playback/player/player_session.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// One entry of a track list, copied out of the receive buffer: the handler
// yields between entries.
struct TrackListEntry {
    std::uint8_t trackType = 0;
    std::int16_t sourceId = 0;
    ByteString filePath;
    std::int16_t engineSourceId = 0;
    ByteString name;
    std::optional<double> recordingDate;
    bool fromTrackEntry = true;
};

// The server lists the source tracks before the file tracks, whatever order
// the window holds them in (a profile or the setup dialog may put a file
// first): each entry is moved to its own track's position, so that the
// position's receiver, name and monitor are that track's. A list that does
// not match the table one to one stays in the order it came.
std::vector<TrackListEntry> inTrackOrder(const std::vector<TrackListEntry>& entries,
                                         const PlayerTrackTable& tracks) {
    const std::size_t n = entries.size();
    if (n != static_cast<std::size_t>(tracks.Count())) return entries;
    std::vector<std::size_t> entryAt(n, n);  // position - 1 -> entry
    for (std::size_t k = 0; k < n; ++k) {
        const TrackListEntry& e = entries[k];
        if (!e.fromTrackEntry) return entries;
        std::size_t place = n;
        for (std::size_t p = 0; p < n && place == n; ++p) {
            const PlayerTrack& t = *tracks.at(static_cast<std::int16_t>(p + 1));
            const bool same =
                t.TrackType == e.trackType &&
                (e.trackType == kSourceTrack ? t.SourceID == e.sourceId
                                             : ByteView(t.FilePath) == ByteView(e.filePath));
            if (same && entryAt[p] == n) place = p;
        }
        if (place == n) return entries;
        entryAt[place] = k;
    }
    std::vector<TrackListEntry> ordered;
    ordered.reserve(n);
    for (const std::size_t k : entryAt) ordered.push_back(entries[k]);
    return ordered;
}

}  // namespace

// --- loading -------------------------------------------------------------------------------

void Player::LoadTracks(const std::vector<std::int16_t>& sourceIds,
                        const std::vector<ByteString>& filePaths) {
    tracks_.Load(sourceIds, filePaths);
    Reload(true);
}

void Player::Reload(bool createMonitors) { ReloadSteps(createMonitors, nullptr); }

void Player::ReceiversReplaced() {
    // The receivers were released with the whole pool and may already serve
    // live streams: forget them without freeing them.
    std::vector<std::int16_t> old;
    old.swap(receivers_);
    ReloadSteps(false, &old);
}

void Player::ReloadSteps(bool createMonitors, const std::vector<std::int16_t>* rebindFrom) {
    Guard guard(host_);
    if (closing_) return;
    CancelExport();
    if (closing_) return;
    host_.HideTextSearchFor(playerIndex_);
    stopMark_ = -1;
    SetControlsEnabled(false);
    if (closing_) return;
    createMonitors_ = createMonitors;
    if (createMonitors) {
        CloseMyMonitors();
        monitorsOpened_ = 0;
    }
    ReleaseMyReceivers();
    AllocateTrackReceivers();
    if (rebindFrom != nullptr) {
        // A monitor that showed the old receiver of position i now shows the new one.
        for (std::int16_t m : host_.MonitorsOfPlayer(playerIndex_)) {
            const std::int16_t shown = host_.MonitorReceiver(m);
            for (std::size_t i = 1; i < rebindFrom->size() && i < receivers_.size(); ++i) {
                if ((*rebindFrom)[i] != shown || shown < 1 || receivers_[i] < 1) continue;
                host_.RebindMonitor(m, receivers_[i], false, playerIndex_);
                break;
            }
        }
    }
    if (tracks_.Count() > 0) ConnectToSource();
}

void Player::AllocateTrackReceivers() {
    receivers_.assign(static_cast<std::size_t>(tracks_.Count()) + 1, -1);
    view_.ClearTrackSelectors();
    panel_.trackNames.clear();
    panel_.graphTrack = panel_.searchTrack = -1;
    for (std::int16_t i = 1; i <= tracks_.Count(); ++i) {
        const std::int16_t r = host_.AcquireReceiver();
        if (r < 1) {
            Log(10, "No free receiver for track " + decimal(i) + ".");
            continue;
        }
        host_.InitReceiver(r, "Track" + decimal(i), -1, hostAddress_, hostPort_);
        host_.SetReceiverPlaybackMode(r, kPlaybackPositioned);
        receivers_[static_cast<std::size_t>(i)] = r;
    }
    audioMuted_ = true;
    SetMyAudioTracksMute(true);
}

// --- receivers -----------------------------------------------------------------------------

std::int16_t Player::GetMyReceiverCount() const {
    return receivers_.empty() ? std::int16_t{0} : static_cast<std::int16_t>(receivers_.size() - 1);
}

std::int16_t Player::GetReceiver(std::int16_t index) const {
    if (index < 1 || index > GetMyReceiverCount()) return -1;
    return receivers_[static_cast<std::size_t>(index)];
}

std::int16_t Player::GetTrackIndexFromReceiverIndex(std::int16_t receiver) const {
    // A position whose borrowing failed holds -1, which names no receiver.
    if (receiver < 1) return 0;
    for (std::int16_t i = 1; i <= GetMyReceiverCount(); ++i) {
        if (receivers_[static_cast<std::size_t>(i)] == receiver) return i;
    }
    return 0;
}

bool Player::IsMyReceiver(std::int16_t receiver) const {
    return GetTrackIndexFromReceiverIndex(receiver) >= 1;
}

void Player::ReleaseMyReceivers() {
    std::vector<std::int16_t> borrowed;
    borrowed.swap(receivers_);
    for (std::size_t i = 1; i < borrowed.size(); ++i) {
        if (borrowed[i] >= 1) host_.FreeReceiverControl(borrowed[i]);
    }
}

void Player::SetMyAudioTracksMute(bool mute) {
    for (std::size_t i = 1; i < receivers_.size(); ++i) {
        if (receivers_[i] >= 1) host_.SetTrackMute(receivers_[i], mute);
    }
}

void Player::SetReceiversPlaybackMode(std::uint8_t mode) {
    for (std::size_t i = 1; i < receivers_.size(); ++i) {
        if (host_.IsReceiverInUse(receivers_[i]))
            host_.SetReceiverPlaybackMode(receivers_[i], mode);
    }
}

void Player::BindTracksToMonitors(bool toLive) {
    const bool tiles = host_.SingleWindowMode();
    for (std::int16_t m : host_.MonitorsOfPlayer(playerIndex_)) {
        const std::int16_t r = host_.MonitorReceiver(m);
        if (!host_.IsReceiverInUse(r)) continue;
        const std::int16_t s = host_.ReceiverSrcID(r);
        std::int16_t next = -1;
        if (toLive) {
            const std::int16_t p = tracks_.FindTrackByEngineSource(s);
            if (p > 0)
                next = host_.FindReceiverOfSource(tracks_.at(p)->SourceID, hostAddress_, hostPort_);
        } else {
            const std::int16_t p = tracks_.FindTrack(kSourceTrack, s, "");
            if (p > 0 && tiles) {
                next = GetReceiver(p);
            } else if (p > 0) {
                next = host_.FindReceiverOfSource(tracks_.at(p)->EngineSourceID, hostAddress_,
                                                  hostPort_);
            }
        }
        if (next < 1) continue;
        host_.RebindMonitor(m, next, tiles && !toLive, playerIndex_);
        host_.SetReceiverTextAppendMode(next, host_.MonitorTextAppendMode(m));
    }
}

// --- the controls and the monitors ---------------------------------------------------------

void Player::SetControlsEnabled(bool enabled) {
    controlsEnabled_ = enabled;
    panel_.controlsEnabled = enabled;
    panel_.playEnabled = enabled;
    // The first step after a pause in the clock does not cover the pause.
    if (enabled) lastTick_ = Timer();
    SetClockRunning(enabled);
    view_.SetControlsEnabled(enabled);
    ShowPanel();
    if (!Pump()) return;
    if (enabled) view_.FocusPlayButton();
}

void Player::CloseMyMonitors() {
    for (std::int16_t m : host_.MonitorsOfPlayer(playerIndex_)) host_.CloseMonitor(m);
}

void Player::OpenTrackMonitor(std::int16_t position) {
    const std::int16_t receiver = GetReceiver(position);
    const std::int16_t m = host_.CreateMonitor();
    if (m < 1) return;
    const ByteString name = "Monitor " + decimal(m);
    if (host_.SingleWindowMode()) {
        const std::int32_t at = kTileOffset + kTileStep * position;
        host_.ShowTrackTile(m, TileRect{at, at, kTileWidth, kTileHeight}, name, receiver,
                            playerIndex_);
    } else {
        host_.ShowTrackWindow(m, name, receiver, kMonitorInterval, playerIndex_);
    }
}

// --- the track list ------------------------------------------------------------------------

void Player::ProcessTrackInfo(const QmPFieldMap& fields) {
    if (state_ != PlayerState::PlayerTracksRequested) {
        Log(10, "ProcessTrackInfo at invalid State=" + decimal(playerStateNumber(state_)));
        return;
    }
    const qmp::TrackInfo list = qmp::parseMessage<qmp::TrackInfo>(fields);
    std::vector<TrackListEntry> entries;
    for (const qmp::TrackInfoEntry& e : list.entries) {
        entries.push_back(TrackListEntry{e.trackType, e.sourceId, ByteString(e.filePath),
                                         e.engineSourceId, ByteString(e.name), e.recordingDate,
                                         e.fromTrackEntry});
    }
    // A file's recording day is the player's day before any monitor opens,
    // wherever the file stands among the tracks.
    for (const TrackListEntry& entry : entries) {
        if (entry.fromTrackEntry && entry.trackType == kFileTrack && entry.recordingDate)
            SetPlaybackDate(*entry.recordingDate);
    }
    entries = inTrackOrder(entries, tracks_);
    view_.ClearTrackSelectors();
    panel_.trackNames.clear();
    panel_.graphTrack = panel_.searchTrack = -1;
    bool anyName = false;
    for (std::size_t k = 0; k < entries.size() && !closing_; ++k) {
        const auto i = static_cast<std::int16_t>(k + 1);
        if (i > GetMyReceiverCount()) {
            Log(10, "Track list entries from " + decimal(i) + " have no track: skipped.");
            break;
        }
        const TrackListEntry& entry = entries[k];
        if (entry.fromTrackEntry) {
            const std::int16_t p =
                tracks_.FindTrack(entry.trackType, entry.sourceId, entry.filePath);
            if (p > 0) tracks_.at(p)->EngineSourceID = entry.engineSourceId;
        }
        const std::int16_t r = receivers_[static_cast<std::size_t>(i)];
        if (r >= 1) {
            host_.SetReceiverSrcID(r, entry.engineSourceId);
            host_.SetReceiverSrcName(r, entry.name);
            if (entry.engineSourceId >= 0) host_.ConnectReceiver(r);
        }
        view_.AddTrackName(entry.name);
        panel_.trackNames.push_back(bytesToText(entry.name));
        ShowPanel();
        anyName = true;
        if (!Pump()) break;
        // A track without a receiver (the pool was full) gets no monitor.
        if (createMonitors_ && i > monitorsOpened_) {
            monitorsOpened_ = i;
            if (r >= 1) OpenTrackMonitor(i);
        }
    }
    if (!closing_ && list.error != qmp::TrackListError::None &&
        entries.size() < static_cast<std::size_t>(GetMyReceiverCount())) {
        // The bad entry ends the handler where it is; the time-out reconnects.
        Log(10, list.error == qmp::TrackListError::InvalidTrackInfo
                    ? "Invalid Track Info list."
                    : "Invalid Playback Engine list.");
        return;
    }
    if (closing_) {
        CloseMyMonitors();
        ReleaseMyReceivers();
        host_.ClosePlayer(playerIndex_);
        UpdateTSLockLabel();
        return;
    }
    view_.FocusPlayerWindow();
    if (!anyName) return;
    view_.SelectFirstTrack();
    panel_.graphTrack = panel_.searchTrack = 0;
    const double day = std::floor(playerDate_);
    SendGraphRequest(host_.ReceiverSrcID(GetReceiver(1)),
                     day + range_.start / playback::kSecondsPerDay,
                     day + range_.end / playback::kSecondsPerDay);
    if (closing_) return;
    UpdateTSLockLabel();
    ShowPanel();
}

}  // namespace ostrel
