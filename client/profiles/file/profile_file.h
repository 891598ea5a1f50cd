#pragma once

// The profile file: every profile of a list in one little-endian binary file
// (versions 1 to 9 are read, version 9 is written). The corporate layout
// files "Corp_<width>x<height>.dat" share the format.
//
// Version 9 layout (sizes in bytes; every list written from element 1):
//
//   header   0  1  marker 255
//            1  1  version (9)
//            2  1  profile count
//   profile     1  single-window flag (1/0)                       from v2
//               1  id                                             from v7
//               2  name length n (signed), n name bytes           from v7
//               1  player count P, P players
//               1  monitor count M
//               2  general monitor                                from v3
//                  M monitors
//               16 window left, top, width, height                from v4
//   player      1  track count T; 4 left; 4 top; 1 name length n; n name
//                  T tracks
//               1  live mode (1/0)                                from v6
//               1  extended view (1/0); 2 text-search lock        from v8
//   track       2  source id; 2 reserved (written as 00 00)
//               1  track type; 1 path length n; n path            from v9
//   monitor     1  monitor type; 16 left, top, width, height; 4 source;
//               1  player; 1 name length n; n name
//               16 source left, top, width, height                from v5
//               1  text append mode; 2 player index               from v6
//
// A file whose first byte is not 255 is version 1: that byte is the profile
// count and the profiles follow at once. Version 0 reads like version 2.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/file/profile_records.h"

namespace ostrel {

inline constexpr char kDefaultProfileFileName[] = "Profile.dat";
inline constexpr std::uint8_t kProfileFileVersion = 9;
inline constexpr std::uint8_t kProfileFileMarker = 255;
// Text id of "Profiles file version is higher than current. Using default profiles."
inline constexpr int kProfileVersionTooHighTextId = 141;

// The limits the field widths set.
inline constexpr std::size_t kMaxProfilesInFile = 255;
inline constexpr std::size_t kMaxProfileListEntries = 255;  // players, monitors, tracks
inline constexpr std::size_t kMaxProfileShortText = 255;    // player, monitor names, paths
inline constexpr std::size_t kMaxProfileNameLength = 32767;

enum class ProfileFileStatus {
    Read,            // the whole file was read
    Missing,         // no such regular file: the defaults stay
    VersionTooHigh,  // a version above 9: the defaults stay, the user is told
    Damaged,         // ends early or holds an impossible length: what was read is kept
    Unreadable,      // exists but could not be read: the defaults stay
};

struct ProfileFileReadResult {
    ProfileFileStatus status = ProfileFileStatus::Read;
    int version = -1;               // the file's version, -1 when not known
    std::size_t declaredCount = 0;  // profile count the file announces
    std::size_t profilesRead = 0;   // profiles taken over from the file
    std::size_t damageOffset = 0;   // for Damaged: where reading stopped
    ByteString logText;             // one line for the debug log; empty for Read and Missing
};

// Reads a profile file's bytes over `profiles`, which should hold the
// defaults. Profiles that the file holds completely replace the defaults;
// a damaged profile and those after it keep theirs. The list grows past its
// size only by profiles read completely. Never reads outside `bytes`.
ProfileFileReadResult DecodeProfilesFile(ByteView bytes, std::vector<ProfileRecord>& profiles);

enum class ProfileSaveError {
    None,
    TooManyProfiles,
    TooManyPlayers,
    TooManyMonitors,
    TooManyTracks,
    TrackCountMismatch,  // TrackCount differs from the size of the track list
    ProfileNameTooLong,
    PlayerNameTooLong,
    MonitorNameTooLong,
    TrackPathTooLong,
    CannotWrite,
};

struct ProfileSaveResult {
    ProfileSaveError error = ProfileSaveError::None;
    // The profile, player, monitor or track concerned (-1 when none).
    int profile = -1;
    int item = -1;
    // A sentence for the user and the log; empty on success.
    ByteString message;

    bool ok() const { return error == ProfileSaveError::None; }
};

// The version-9 file of the whole list, or the first limit it breaks (then
// the bytes are empty).
struct ProfileFileEncoding {
    ByteString bytes;
    ProfileSaveResult result;
};
ProfileFileEncoding EncodeProfilesFile(const std::vector<ProfileRecord>& profiles);

// Where a profile file name is kept: a plain name in the data folder (the
// -f name of the command line is taken the same way); an absolute path as
// given.
std::filesystem::path ProfileFilePath(std::string_view fileName);

// Resets profiles and the temporary profile to the defaults, then reads the
// file when it is a regular file. A damaged file keeps what was read and
// the defaults for the rest; a version above 9 keeps the defaults (the
// caller shows text 141).
ProfileFileReadResult LoadProfiles(std::vector<ProfileRecord>& profiles, ProfileRecord& tempProfile,
                                   const std::filesystem::path& file);

// Writes every profile as version 9. A list that breaks the format's limits
// is refused and the file stays as it was; the new file goes to a temporary
// name beside the old one and replaces it only once it is complete.
ProfileSaveResult SaveProfiles(const std::vector<ProfileRecord>& profiles,
                               const std::filesystem::path& file);

}  // namespace ostrel
