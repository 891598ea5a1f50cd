/*
 * Converts lists of profiles to and from a versioned little-endian byte format and loads or saves
 * them as files. Loading resets the list to defaults, then decodes the bytes over it one complete
 * profile at a time, so damage costs only the profile it hits and those after it. Saving checks
 * the format's limits first, encodes in memory and only then replaces the file. Reader and writer
 * must keep the same field order, and player, track and monitor lists count from 1, with entry 0
 * never stored.
 */
#include "client/profiles/file/profile_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/file_replacer.h"

namespace ostrel {

namespace {

// Reads little-endian numbers and counted strings off the front of a view.
// A read past the end sets the sticky failure flag, returns zero and
// consumes nothing, so a caller may check once per record.
class ProfileByteReader {
public:
    explicit ProfileByteReader(ByteView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t offset() const { return offset_; }
    std::size_t left() const { return bytes_.size() - offset_; }
    // Failed reading at the current offset (a length or count that cannot be).
    void fail() { ok_ = false; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(little(1)); }
    std::int16_t i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(little(2))); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(4))); }
    // Moves only when all n bytes are there, so offset() still points at the start of the field
    // that failed.
    void skip(std::size_t n) {
        if (!take(n)) return;
        offset_ += n;
    }
    // Callers pass the length as in.u8(). If that read fails it yields 0, and the sticky flag
    // makes this return an empty string as well.
    ByteString text(std::size_t n) {
        if (!take(n)) return {};
        ByteString s(bytes_.substr(offset_, n));
        offset_ += n;
        return s;
    }
    // True when `count` items of at least `minSize` bytes each can still follow.
    bool roomFor(std::size_t count, std::size_t minSize) {
        // Counts come from a single byte, so the product stays small and cannot overflow. With 3
        // monitors of at least 42 bytes each, fewer than 126 bytes left fails here, before any
        // record is allocated.
        if (ok_ && count * minSize <= left()) return true;
        ok_ = false;
        return false;
    }

private:
    // Once the flag is down this refuses even a read that would fit, which keeps later fields from
    // being taken from the wrong place.
    bool take(std::size_t n) {
        if (ok_ && n <= left()) return true;
        ok_ = false;
        return false;
    }
    // The first byte is the lowest: 02 01 gives 0x0102. The signed readers cast the result through
    // the unsigned type of the same width, so FF FF becomes -1 in i16.
    std::uint32_t little(std::size_t n) {
        if (!take(n)) return 0;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i)
            value |= std::uint32_t{byteAt(bytes_, offset_ + i)} << (8 * i);
        offset_ += n;
        return value;
    }

    ByteView bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

// Which fields a file version holds. Version 0 reads like version 2.
struct VersionFields {
    // Only the layout treats 0 as 2; the version reported in the read result stays 0.
    explicit VersionFields(int version) : v(version == 0 ? 2 : version) {}
    bool singleWindowFlag() const { return v >= 2; }
    bool generalMonitor() const { return v >= 3; }
    bool windowRect() const { return v >= 4; }
    bool sourceRect() const { return v >= 5; }
    bool liveModeAndTextMode() const { return v >= 6; }
    bool idAndName() const { return v >= 7; }
    bool extendedViewAndLock() const { return v >= 8; }
    bool trackTypeAndPath() const { return v >= 9; }

    // The minimum sizes count a record with empty strings and no sub-records. A track is a 2-byte
    // source and 2 reserved bytes, then from version 9 a type byte and a path length byte, so 4 or
    // 6.
    std::size_t minTrackSize() const { return 4 + (trackTypeAndPath() ? 2 : 0); }
    std::size_t minPlayerSize() const {
        // The 10 is the track count, two 4-byte positions and the name length. Version 6 adds the
        // live flag, version 8 a flag and a 2-byte lock, so a version 9 player takes at least 14
        // bytes.
        return 10 + (liveModeAndTextMode() ? 1 : 0) + (extendedViewAndLock() ? 3 : 0);
    }
    std::size_t minMonitorSize() const {
        // The 23 is the type, five 4-byte numbers, the player and the name length. Four source
        // numbers add 16, the text mode and player index 3, so version 9 needs at least 42.
        return 23 + (sourceRect() ? 16 : 0) + (liveModeAndTextMode() ? 3 : 0);
    }

    int v;
};

void readTrack(ProfileByteReader& in, const VersionFields& fields, ProfileTrackRecord& track) {
    track.SourceID = in.i16();
    in.skip(2);  // reserved
    if (fields.trackTypeAndPath()) {
        track.TrackType = in.u8();
        track.FilePath = in.text(in.u8());
    } else {
        track.TrackType = kProfileSourceTrack;
        track.FilePath.clear();
    }
}

void readPlayer(ProfileByteReader& in, const VersionFields& fields, ProfilePlayerRecord& player) {
    // The format holds no server address or port, so both are set to "none" here and do not
    // survive a save and load.
    player.ServerAddress.clear();
    player.ServerPort = -1;
    player.TrackCount = in.u8();
    player.Left = in.i32();
    player.Top = in.i32();
    player.Name = in.text(in.u8());
    // TrackCount is already set when this returns early, without matching Tracks. That is harmless
    // only because the reader has failed and the decoder drops the whole profile.
    if (!in.roomFor(player.TrackCount, fields.minTrackSize())) return;
    // One entry more than the count, since tracks are numbered from 1 and entry 0 stays blank.
    player.Tracks.assign(std::size_t{player.TrackCount} + 1, ProfileTrackRecord{});
    // The index is wider than the one-byte count, so a count of 255 still ends the loop; a
    // one-byte index would wrap to 0.
    for (std::size_t t = 1; t <= player.TrackCount && in.ok(); ++t)
        readTrack(in, fields, player.Tracks[t]);
    player.LiveMode = fields.liveModeAndTextMode() ? in.u8() != 0 : false;
    if (fields.extendedViewAndLock()) {
        player.ExtendedView = in.u8() != 0;
        player.TSLock = in.i16();
    } else {
        player.ExtendedView = false;
        player.TSLock = -1;
    }
}

void readMonitor(ProfileByteReader& in, const VersionFields& fields,
                 ProfileMonitorRecord& monitor) {
    monitor.ServerAddress.clear();
    monitor.ServerPort = -1;
    monitor.MonitorType = in.u8();
    monitor.Left = in.i32();
    monitor.Top = in.i32();
    monitor.Width = in.i32();
    monitor.Height = in.i32();
    monitor.Source = in.i32();
    monitor.Player = in.u8();
    monitor.Name = in.text(in.u8());
    // The record is freshly made, so in older versions these fields keep the defaults of
    // ProfileMonitorRecord, not values from the default profile being read over.
    if (fields.sourceRect()) {
        monitor.SrcLeft = in.i32();
        monitor.SrcTop = in.i32();
        monitor.SrcWidth = in.i32();
        monitor.SrcHeight = in.i32();
    }
    if (fields.liveModeAndTextMode()) {
        monitor.TextAppendMode = in.u8();
        monitor.PlayerIndex = in.i16();
    }
}

// Reads one profile over `profile` (which keeps the fields the version
// lacks). On failure `profile` is half-written: the caller reads into a copy.
void readProfile(ProfileByteReader& in, const VersionFields& fields, std::size_t index,
                 ProfileRecord& profile) {
    if (fields.singleWindowFlag()) {
        profile.SingleWindow = in.u8() != 0;
        if (fields.idAndName()) {
            profile.Id = in.u8();
            const std::int16_t nameLength = in.i16();
            // The length is signed in the file. A negative one cast to std::size_t would become
            // huge, so the damage is flagged at the offset just behind the length.
            if (nameLength < 0) {
                in.fail();
                return;
            }
            profile.Name = in.text(static_cast<std::size_t>(nameLength));
        } else {
            // Versions 2 to 6 store no id, so the position in the file stands in: the third
            // profile gets 2. Its name stays as it was in the copy.
            profile.Id = static_cast<std::uint8_t>(index);
        }
    } else {
        profile.SingleWindow = false;
    }

    const std::uint8_t playerCount = in.u8();
    if (!in.roomFor(playerCount, fields.minPlayerSize())) return;
    // Replaces the default profile's players altogether, even when the file announces none; only
    // entry 0 is left then.
    profile.Players.assign(std::size_t{playerCount} + 1, ProfilePlayerRecord{});
    for (std::size_t p = 1; p <= playerCount && in.ok(); ++p)
        readPlayer(in, fields, profile.Players[p]);

    const std::uint8_t monitorCount = in.u8();
    // GeneralMonitor lies between the monitor count and the monitors, so it has to be read before
    // the space check looks at what is left.
    if (fields.generalMonitor()) profile.GeneralMonitor = in.i16();
    if (!in.roomFor(monitorCount, fields.minMonitorSize())) return;
    profile.Monitors.assign(std::size_t{monitorCount} + 1, ProfileMonitorRecord{});
    for (std::size_t m = 1; m <= monitorCount && in.ok(); ++m)
        readMonitor(in, fields, profile.Monitors[m]);

    if (fields.windowRect()) {
        profile.WindowLeft = in.i32();
        profile.WindowTop = in.i32();
        profile.WindowWidth = in.i32();
        profile.WindowHeight = in.i32();
    }
}

// Builds the bytes in memory with no checks of its own: lengths and counts must have passed
// checkLimits before they are narrowed for it.
class ProfileByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void i16(std::int16_t v) { little(static_cast<std::uint16_t>(v), 2); }
    void i32(std::int32_t v) { little(static_cast<std::uint32_t>(v), 4); }
    // Writes the characters only; the caller puts the length in front, in the width the reader
    // expects.
    void text(ByteView s) { bytes_.append(s); }
    // Moves the buffer out, so the writer is finished after this call.
    ByteString take() { return std::move(bytes_); }

private:
    // Lowest byte first, as the reader expects: 0x0102 in two bytes is 02 01, and -1 through i16
    // is FF FF.
    void little(std::uint32_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    ByteString bytes_;
};

// An index of -1 means the refusal concerns no single profile or item. For a track, item is the
// player's number and the track is named only in the message.
ProfileSaveResult refused(ProfileSaveError error, int profile, int item, const std::string& what) {
    ProfileSaveResult result;
    result.error = error;
    result.profile = profile;
    result.item = item;
    result.message = "Profiles not saved: " + what + ".";
    return result;
}

// The first limit of the format that the list breaks; None when it fits.
ProfileSaveResult checkLimits(const std::vector<ProfileRecord>& profiles) {
    using E = ProfileSaveError;
    // The sizes checked in this function are later cast to one byte, or to a signed two-byte
    // number for profile names. Unchecked, 256 players would be written as 0, and a name of 32768
    // characters as a negative length that the reader rejects.
    if (profiles.size() > kMaxProfilesInFile) {
        return refused(E::TooManyProfiles, -1, -1,
                       std::to_string(profiles.size()) + " profiles, the file holds at most 255");
    }
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const ProfileRecord& profile = profiles[i];
        const int pi = static_cast<int>(i);
        const std::string where = "profile " + std::to_string(i);
        if (profile.Name.size() > kMaxProfileNameLength) {
            return refused(E::ProfileNameTooLong, pi, -1,
                           where + " has a name longer than 32767 characters");
        }
        if (profile.PlayerCount() > kMaxProfileListEntries) {
            return refused(E::TooManyPlayers, pi, -1, where + " has more than 255 players");
        }
        if (profile.MonitorCount() > kMaxProfileListEntries) {
            return refused(E::TooManyMonitors, pi, -1, where + " has more than 255 monitors");
        }
        for (std::size_t p = 1; p <= profile.PlayerCount(); ++p) {
            const ProfilePlayerRecord& player = profile.Players[p];
            const int item = static_cast<int>(p);
            const std::string who = where + ", player " + std::to_string(p);
            if (player.Name.size() > kMaxProfileShortText) {
                return refused(E::PlayerNameTooLong, pi, item,
                               who + " has a name longer than 255 characters");
            }
            // Entry 0 is not counted, so four entries hold three tracks. The test for an empty
            // vector keeps the unsigned subtraction from wrapping.
            const std::size_t tracksHeld = player.Tracks.empty() ? 0 : player.Tracks.size() - 1;
            if (tracksHeld > kMaxProfileListEntries) {
                return refused(E::TooManyTracks, pi, item, who + " has more than 255 tracks");
            }
            // writeProfile loops up to TrackCount and indexes Tracks with it, so a count above
            // what is held would read past the end of the vector.
            if (tracksHeld != player.TrackCount) {
                return refused(E::TrackCountMismatch, pi, item,
                               who + " counts " + std::to_string(player.TrackCount) +
                                   " tracks but holds " + std::to_string(tracksHeld));
            }
            for (std::size_t t = 1; t <= tracksHeld; ++t) {
                if (player.Tracks[t].FilePath.size() > kMaxProfileShortText) {
                    return refused(E::TrackPathTooLong, pi, item,
                                   who + ", track " + std::to_string(t) +
                                       " has a path longer than 255 characters");
                }
            }
        }
        for (std::size_t m = 1; m <= profile.MonitorCount(); ++m) {
            if (profile.Monitors[m].Name.size() > kMaxProfileShortText) {
                return refused(E::MonitorNameTooLong, pi, static_cast<int>(m),
                               where + ", monitor " + std::to_string(m) +
                                   " has a name longer than 255 characters");
            }
        }
    }
    return {};
}

// Mirrors readProfile with every optional field present, whatever version the list was loaded
// from. A change in order or width here must be made there too, under a new version.
void writeProfile(ProfileByteWriter& out, const ProfileRecord& profile) {
    out.u8(profile.SingleWindow ? 1 : 0);
    out.u8(profile.Id);
    out.i16(static_cast<std::int16_t>(profile.Name.size()));
    out.text(profile.Name);
    out.u8(static_cast<std::uint8_t>(profile.PlayerCount()));
    for (std::size_t p = 1; p <= profile.PlayerCount(); ++p) {
        const ProfilePlayerRecord& player = profile.Players[p];
        out.u8(player.TrackCount);
        out.i32(player.Left);
        out.i32(player.Top);
        out.u8(static_cast<std::uint8_t>(player.Name.size()));
        out.text(player.Name);
        for (std::size_t t = 1; t <= player.TrackCount; ++t) {
            const ProfileTrackRecord& track = player.Tracks[t];
            out.i16(track.SourceID);
            // Fills the two bytes that readTrack skips.
            out.i16(0);  // reserved
            out.u8(track.TrackType);
            out.u8(static_cast<std::uint8_t>(track.FilePath.size()));
            out.text(track.FilePath);
        }
        out.u8(player.LiveMode ? 1 : 0);
        out.u8(player.ExtendedView ? 1 : 0);
        out.i16(player.TSLock);
    }
    out.u8(static_cast<std::uint8_t>(profile.MonitorCount()));
    out.i16(profile.GeneralMonitor);
    for (std::size_t m = 1; m <= profile.MonitorCount(); ++m) {
        const ProfileMonitorRecord& monitor = profile.Monitors[m];
        out.u8(monitor.MonitorType);
        out.i32(monitor.Left);
        out.i32(monitor.Top);
        out.i32(monitor.Width);
        out.i32(monitor.Height);
        out.i32(monitor.Source);
        out.u8(monitor.Player);
        out.u8(static_cast<std::uint8_t>(monitor.Name.size()));
        out.text(monitor.Name);
        out.i32(monitor.SrcLeft);
        out.i32(monitor.SrcTop);
        out.i32(monitor.SrcWidth);
        out.i32(monitor.SrcHeight);
        out.u8(monitor.TextAppendMode);
        out.i16(monitor.PlayerIndex);
    }
    out.i32(profile.WindowLeft);
    out.i32(profile.WindowTop);
    out.i32(profile.WindowWidth);
    out.i32(profile.WindowHeight);
}

// Writes the bytes to a fresh file beside `file` and renames it over
// `file`; the old file stays whole until the new one is. 0 or an errno.
int writeFileReplacing(const std::filesystem::path& file, ByteView bytes) {
    FileReplaceOptions options;
    options.createFolder = true;
    options.mode = 0644;
    return ReplaceFile(file, bytes, options).error;
}

}  // namespace

ProfileFileReadResult DecodeProfilesFile(ByteView bytes, std::vector<ProfileRecord>& profiles) {
    ProfileFileReadResult result;
    ProfileByteReader in(bytes);
    // Captures by reference, so the report shows the offset, version and count reached at the
    // moment of the call. Empty input, for example, is damaged at byte 0.
    const auto damaged = [&]() {
        result.status = ProfileFileStatus::Damaged;
        result.damageOffset = in.offset();
        result.logText = "Profile file damaged at byte " + std::to_string(in.offset()) +
                         " (version " + std::to_string(result.version) + ", " +
                         std::to_string(result.declaredCount) + " profiles announced): kept " +
                         std::to_string(result.profilesRead) +
                         " profiles read, defaults for the rest";
        return result;
    };

    const std::uint8_t first = in.u8();
    if (!in.ok()) return damaged();
    // With the marker, version and count follow. Without it the file is version 1 and this byte is
    // itself the count: a 4 announces four profiles.
    if (first == kProfileFileMarker) {
        result.version = in.u8();
        result.declaredCount = in.u8();
        if (!in.ok()) return damaged();
    } else {
        result.version = 1;
        result.declaredCount = first;
    }
    // Tested before any profile is read, since the layout of a newer version is not known here;
    // the caller's list stays untouched.
    if (result.version > kProfileFileVersion) {
        result.status = ProfileFileStatus::VersionTooHigh;
        result.logText = "Profile file version " + std::to_string(result.version) +
                         " is higher than " + std::to_string(kProfileFileVersion) +
                         ": using default profiles";
        return result;
    }

    const VersionFields fields(result.version);
    for (std::size_t i = 0; i < result.declaredCount; ++i) {
        // Beyond the defaults a profile starts empty; it joins the list only
        // once it has been read completely.
        ProfileRecord profile = i < profiles.size() ? profiles[i] : ProfileRecord{};
        // Works on a copy of the entry at the same index, so fields the version lacks keep their
        // default and a failure leaves the list as it was. If the third of five profiles is cut
        // short, two are kept and the other entries stay as passed in.
        readProfile(in, fields, i, profile);
        if (!in.ok()) return damaged();
        if (i < profiles.size()) {
            profiles[i] = std::move(profile);
        } else {
            // Reached only with i equal to the list's size, because earlier rounds filled or added
            // each entry before it; positions therefore match the file.
            profiles.push_back(std::move(profile));
        }
        ++result.profilesRead;
    }
    // Entries beyond the declared count stay in the list, and bytes behind the last profile are
    // not looked at.
    return result;
}

ProfileFileEncoding EncodeProfilesFile(const std::vector<ProfileRecord>& profiles) {
    ProfileFileEncoding encoding;
    // Nothing is written before the whole list has passed, so a refusal returns without bytes.
    encoding.result = checkLimits(profiles);
    if (!encoding.result.ok()) return encoding;
    ProfileByteWriter out;
    out.u8(kProfileFileMarker);
    out.u8(kProfileFileVersion);
    out.u8(static_cast<std::uint8_t>(profiles.size()));
    for (const ProfileRecord& profile : profiles) writeProfile(out, profile);
    encoding.bytes = out.take();
    return encoding;
}

std::filesystem::path ProfileFilePath(std::string_view fileName) {
    const std::filesystem::path given(fileName);
    // An absolute path is used as given; other names are looked up through the data folder.
    if (given.is_absolute()) return given;
    return dataFilePath(fileName);
}

ProfileFileReadResult LoadProfiles(std::vector<ProfileRecord>& profiles, ProfileRecord& tempProfile,
                                   const std::filesystem::path& file) {
    // Done before the file is touched, so the list holds the defaults on every early return and
    // the decoder has something to read over.
    ResetProfiles(profiles, tempProfile);
    ProfileFileReadResult result;
    std::error_code error;
    // The error_code overload does not throw. A folder, or a path that cannot be examined, also
    // counts as Missing, which sets no log text.
    if (!std::filesystem::is_regular_file(file, error)) {
        result.status = ProfileFileStatus::Missing;
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    ByteString bytes;
    if (in.is_open())
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        result.status = ProfileFileStatus::Unreadable;
        result.logText =
            "Profile file " + file.string() + " could not be read: using default profiles";
        return result;
    }
    result = DecodeProfilesFile(bytes, profiles);
    // The decoder sees only bytes, so the file name is added here; an empty text stays empty and
    // gives the caller nothing to log.
    if (!result.logText.empty()) result.logText = file.string() + ": " + result.logText;
    return result;
}

ProfileSaveResult SaveProfiles(const std::vector<ProfileRecord>& profiles,
                               const std::filesystem::path& file) {
    ProfileFileEncoding encoding = EncodeProfilesFile(profiles);
    // Refused before the disk is touched, so the file saved earlier remains.
    if (!encoding.result.ok()) return encoding.result;
    if (const int error = writeFileReplacing(file, encoding.bytes); error != 0) {
        ProfileSaveResult result;
        result.error = ProfileSaveError::CannotWrite;
        // The error is an errno value, which generic_category turns into readable text.
        result.message = "Profiles not saved: " + file.string() + " could not be written (" +
                         std::generic_category().message(error) + ").";
        return result;
    }
    return {};
}

}  // namespace ostrel
