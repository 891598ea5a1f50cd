#pragma once

// The monitor and player layouts that the profile file stores and the
// profile commands apply. Records are plain values: copying one copies its
// strings and lists.
//
// Every list is indexed from 1; element 0 is always there and carries no
// meaning (it is neither written nor read).

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// One track of a player window.
struct ProfileTrackRecord {
    std::uint8_t TrackType = 0;  // 1 source track, 2 file track
    std::int16_t SourceID = 0;   // of a source track
    ByteString FilePath;         // of a file track

    friend bool operator==(const ProfileTrackRecord&, const ProfileTrackRecord&) = default;
};

inline constexpr std::uint8_t kProfileSourceTrack = 1;
inline constexpr std::uint8_t kProfileFileTrack = 2;

// One player window.
struct ProfilePlayerRecord {
    // Tracks holds exactly the elements 0 to TrackCount.
    std::uint8_t TrackCount = 0;
    std::int32_t Left = 0;  // twips, as the window reports its position
    std::int32_t Top = 0;
    ByteString Name;
    std::vector<ProfileTrackRecord> Tracks = std::vector<ProfileTrackRecord>(1);
    bool LiveMode = false;
    bool ExtendedView = false;
    // Track position whose receiver the text searches use; -1 none.
    std::int16_t TSLock = -1;
    // Not stored in the file: only the corporate views fill them. A port
    // below 1 means the session's server.
    ByteString ServerAddress;
    std::int32_t ServerPort = -1;

    friend bool operator==(const ProfilePlayerRecord&, const ProfilePlayerRecord&) = default;
};

// One monitor: a tile of the wall in single-window mode, a window of its own
// otherwise.
struct ProfileMonitorRecord {
    // Pixels of the main window's client area for a tile, twips for a window.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // The source id of a live stream when Player is 0, else a track
    // position (from 1) of that player.
    std::int32_t Source = 0;
    ByteString Name;
    std::uint8_t MonitorType = 0;  // 0 automatic, 1 fixed, 2 stretched
    std::uint8_t Player = 0;       // 1-based into the profile's players; 0 none
    // Pixels of the source picture at its full size (whatever size the
    // receiver decodes it at); a width of -1 means the whole picture.
    std::int32_t SrcLeft = 0;
    std::int32_t SrcTop = 0;
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;
    std::uint8_t TextAppendMode = 0;  // 0 automatic, 1 replace, 2 append
    std::int16_t PlayerIndex = 0;     // the linked player slot; -1 none
    // Not stored in the file (see ProfilePlayerRecord).
    ByteString ServerAddress;
    std::int32_t ServerPort = -1;

    friend bool operator==(const ProfileMonitorRecord&, const ProfileMonitorRecord&) = default;
};

// One layout of the whole screen.
struct ProfileRecord {
    std::uint8_t Id = 0;  // the list index as stored; 255 for the temporary profile
    ByteString Name;
    bool SingleWindow = false;
    std::int16_t GeneralMonitor = 0;  // monitor slot of the general monitor
    std::vector<ProfileMonitorRecord> Monitors = std::vector<ProfileMonitorRecord>(1);
    std::vector<ProfilePlayerRecord> Players = std::vector<ProfilePlayerRecord>(1);
    // The main window's rectangle in twips; a width or height of 0 means
    // none is stored.
    std::int32_t WindowLeft = 0;
    std::int32_t WindowTop = 0;
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;

    // Highest monitor or player index (the lists' upper bounds).
    std::size_t MonitorCount() const { return Monitors.empty() ? 0 : Monitors.size() - 1; }
    std::size_t PlayerCount() const { return Players.empty() ? 0 : Players.size() - 1; }

    friend bool operator==(const ProfileRecord&, const ProfileRecord&) = default;
};

inline constexpr std::size_t kDefaultProfileCount = 17;  // profiles 0 to 16
inline constexpr std::uint8_t kTempProfileId = 255;
inline constexpr char kTempProfileName[] = "Temp Profile";

// Empties one record in place: single-window mode, general monitor 0, no
// window rectangle, no monitors and no players. Id and Name stay.
void ClearProfile(ProfileRecord& profile);

// Replaces the whole list by the 17 default profiles ("Profile 0" to
// "Profile 16", ids 0 to 16) and resets the temporary profile.
void ResetProfiles(std::vector<ProfileRecord>& profiles, ProfileRecord& tempProfile);

// The temporary profile as a reset leaves it.
ProfileRecord DefaultTempProfile();

// Makes target an independent copy of source, except for target's own Id
// and Name.
void CopyProfile(const ProfileRecord& source, ProfileRecord& target);

// The profile list and the temporary profile of the corporate views: one
// per program, living as long as it does.
struct OstrelProfiles {
    std::vector<ProfileRecord> Profiles;
    ProfileRecord TempProfile = DefaultTempProfile();

    OstrelProfiles() { ResetProfiles(Profiles, TempProfile); }
    // The highest profile number (the list's upper bound).
    std::int16_t HighestProfileNumber() const {
        return static_cast<std::int16_t>(Profiles.size()) - 1;
    }
};

}  // namespace ostrel
