/*
 * Keeps the ordered list of tracks that a player asks the server to open. Callers address tracks
 * by position from 1, and every lookup goes through `at`, which turns an invalid position into
 * null, so getters answer with a fallback and setters do nothing. Positions shift on a delete,
 * while a track's ID travels with it. `SourceIds` and `FilePaths` split the list by type for the
 * create-tracks request.
 */
#include "client/playback/player/player_tracks.h"

namespace ostrel {

PlayerTrack* PlayerTrackTable::at(std::int16_t index) {
    // Position 1 is element 0. The pointer goes stale once a track is added or removed, as the
    // vector may move its elements.
    return Valid(index) ? &tracks_[static_cast<std::size_t>(index - 1)] : nullptr;
}

const PlayerTrack* PlayerTrackTable::at(std::int16_t index) const {
    return Valid(index) ? &tracks_[static_cast<std::size_t>(index - 1)] : nullptr;
}

void PlayerTrackTable::Clear() {
    tracks_.clear();
    trackIdCounter_ = 0;
}

std::int16_t PlayerTrackTable::NextTrackID() {
    ++trackIdCounter_;
    // The first ID after a `Clear` is 1; 0 is handed out only after the counter passes the
    // maximum.
    if (trackIdCounter_ > kMaxTrackID) trackIdCounter_ = 0;
    return trackIdCounter_;
}

std::int16_t PlayerTrackTable::AddTrack() {
    PlayerTrack track;
    track.TrackID = NextTrackID();
    tracks_.push_back(std::move(track));
    // The new track is last, so the count is also its position.
    return Count();
}

void PlayerTrackTable::SetTrackAsSrc(std::int16_t index, std::int16_t srcID) {
    if (PlayerTrack* track = at(index)) {
        track->SourceID = srcID;
        track->TrackType = kSourceTrack;
    }
}

void PlayerTrackTable::SetTrackAsFile(std::int16_t index, ByteView path) {
    if (PlayerTrack* track = at(index)) {
        track->FilePath = ByteString(path);
        track->TrackType = kFileTrack;
    }
}

std::int16_t PlayerTrackTable::GetTrackID(std::int16_t index) const {
    const PlayerTrack* track = at(index);
    return track ? track->TrackID : std::int16_t{-1};
}

std::int16_t PlayerTrackTable::GetTrackSrcID(std::int16_t index) const {
    const PlayerTrack* track = at(index);
    return track ? track->SourceID : std::int16_t{-1};
}

ByteString PlayerTrackTable::GetTrackFilePath(std::int16_t index) const {
    const PlayerTrack* track = at(index);
    return track ? track->FilePath : ByteString();
}

std::uint8_t PlayerTrackTable::GetTrackType(std::int16_t index) const {
    const PlayerTrack* track = at(index);
    return track ? track->TrackType : std::uint8_t{0};
}

void PlayerTrackTable::DeleteTrack(std::int16_t index) {
    if (!Valid(index)) return;
    // Closes the gap by moving later tracks down one: deleting 2 of 4 copies 3 into 2 and 4 into
    // 3, then drops the last element.
    for (std::int16_t i = index; i < Count(); ++i) {
        PlayerTrack& to = *at(i);
        PlayerTrack& from = *at(static_cast<std::int16_t>(i + 1));
        to.TrackType = from.TrackType;
        to.FilePath = std::move(from.FilePath);
        to.SourceID = from.SourceID;
        to.TrackID = from.TrackID;
    }
    tracks_.pop_back();
}

void PlayerTrackTable::Load(const std::vector<std::int16_t>& sourceIds,
                            const std::vector<ByteString>& filePaths) {
    Clear();
    // Element 0 is skipped, so an empty list adds nothing. Sources come before files: lists of
    // sizes 3 and 2 give sources at 1 and 2 and a file at 3.
    for (std::size_t i = 1; i < sourceIds.size(); ++i) {
        const std::int16_t n = AddTrack();
        at(n)->SourceID = sourceIds[i];
    }
    for (std::size_t i = 1; i < filePaths.size(); ++i) {
        const std::int16_t n = AddTrack();
        PlayerTrack& track = *at(n);
        track.TrackType = kFileTrack;
        track.FilePath = filePaths[i];
    }
}

std::int16_t PlayerTrackTable::FindTrack(std::uint8_t type, std::int16_t sourceId,
                                         ByteView path) const {
    if (type != kSourceTrack && type != kFileTrack) return -1;
    for (std::int16_t i = 1; i <= Count(); ++i) {
        const PlayerTrack& track = *at(i);
        if (track.TrackType != type) continue;
        // Only the key that fits the type is compared; the first match wins.
        if (type == kSourceTrack ? track.SourceID == sourceId : ByteView(track.FilePath) == path)
            return i;
    }
    return -1;
}

std::int16_t PlayerTrackTable::FindTrackByEngineSource(std::int16_t engineSourceId) const {
    for (std::int16_t i = 1; i <= Count(); ++i) {
        if (at(i)->EngineSourceID == engineSourceId) return i;
    }
    return -1;
}

std::vector<std::int16_t> PlayerTrackTable::SourceIds() const {
    std::vector<std::int16_t> ids;
    // Unlike the lists `Load` takes, the result has no unused element 0; duplicates stay, in track
    // order.
    for (const PlayerTrack& track : tracks_) {
        if (track.TrackType == kSourceTrack) ids.push_back(track.SourceID);
    }
    return ids;
}

std::vector<ByteString> PlayerTrackTable::FilePaths() const {
    std::vector<ByteString> paths;
    for (const PlayerTrack& track : tracks_) {
        if (track.TrackType == kFileTrack) paths.push_back(track.FilePath);
    }
    return paths;
}

}  // namespace ostrel
