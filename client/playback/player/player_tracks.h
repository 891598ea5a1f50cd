#pragma once

// The track table of a player window: what each track plays and which
// playback engine the server runs for it in the current session. Positions
// run from 1; a getter given a position outside 1..count answers its default.

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

inline constexpr std::uint8_t kSourceTrack = 1;
inline constexpr std::uint8_t kFileTrack = 2;

struct PlayerTrack {
    std::uint8_t TrackType = kSourceTrack;
    ByteString FilePath;
    std::int16_t SourceID = -1;
    std::int16_t TrackID = 0;
    // Valid for the current session only: every track list sets it again.
    std::int16_t EngineSourceID = -1;
};

class PlayerTrackTable {
public:
    // The serial numbers run 1..999, then 0, 1, ...
    static constexpr std::int16_t kMaxTrackID = 999;

    std::int16_t Count() const { return static_cast<std::int16_t>(tracks_.size()); }
    bool Valid(std::int16_t index) const { return index >= 1 && index <= Count(); }
    // Track `index`, or null outside 1..Count.
    PlayerTrack* at(std::int16_t index);
    const PlayerTrack* at(std::int16_t index) const;

    // Empties the table and restarts the serial numbers.
    void Clear();
    // A source track with no source yet; returns its position.
    std::int16_t AddTrack();
    void SetTrackAsSrc(std::int16_t index, std::int16_t srcID);
    void SetTrackAsFile(std::int16_t index, ByteView path);
    std::int16_t GetTrackID(std::int16_t index) const;
    std::int16_t GetTrackSrcID(std::int16_t index) const;
    ByteString GetTrackFilePath(std::int16_t index) const;
    std::uint8_t GetTrackType(std::int16_t index) const;
    // Later tracks move down one place; each position keeps its engine id
    // until the next track list.
    void DeleteTrack(std::int16_t index);
    // Replaces the table: the sources first, then the files (element 0 of
    // each list is not read).
    void Load(const std::vector<std::int16_t>& sourceIds, const std::vector<ByteString>& filePaths);

    // The lowest position of that type playing the source (type 1) or the
    // file (type 2, exact path); -1 when none.
    std::int16_t FindTrack(std::uint8_t type, std::int16_t sourceId, ByteView path) const;
    std::int16_t FindTrackByEngineSource(std::int16_t engineSourceId) const;

    // The fields of a track creation request: source ids and file paths in
    // table order.
    std::vector<std::int16_t> SourceIds() const;
    std::vector<ByteString> FilePaths() const;

private:
    std::int16_t NextTrackID();

    std::vector<PlayerTrack> tracks_;  // position i is tracks_[i - 1]
    std::int16_t trackIdCounter_ = 0;
};

}  // namespace ostrel
