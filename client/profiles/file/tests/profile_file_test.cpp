/*
 * Pins the profile file format byte by byte and checks resetting, copying, encoding, decoding,
 * loading and saving of profile lists. Bytes assembles files by hand, so the decoder also meets
 * input the encoder does not write, such as older versions and impossible lengths. Decoding writes
 * over the list it is given, so those tests start from defaults() and then compare whole records.
 * Records that went through a file are compared with the output of withoutServers, because the
 * server fields are lost on the way. The disk tests share a fixture that gives each test its own
 * folder.
 */
#include "client/profiles/file/profile_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/data_folder.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// --- building file bytes by hand, field by field ---

class Bytes {
public:
    // Keeps only the low 8 bits, so callers can pass negative or wider values: -3 becomes FD, and
    // 0x1234 becomes 34.
    Bytes& u8(int v) {
        s_.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // Low byte first. The shift keeps the sign, so -3 gives FD FF, the two's complement form of a
    // signed 16-bit field.
    Bytes& i16(int v) { return u8(v).u8(v >> 8); }
    Bytes& i32(std::int32_t v) {
        // Shifting is done on the unsigned value, so a negative number is split by its bit
        // pattern: -10 gives F6 FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        return u8(static_cast<int>(u))
            .u8(static_cast<int>(u >> 8))
            .u8(static_cast<int>(u >> 16))
            .u8(static_cast<int>(u >> 24));
    }
    Bytes& text(const std::string& t) {
        s_ += t;
        return *this;
    }
    // The length goes through u8, so this holds only for texts of up to 255 bytes; a longer one
    // would get a wrapped length byte.
    Bytes& u8Text(const std::string& t) { return u8(static_cast<int>(t.size())).text(t); }
    Bytes& append(const ByteString& more) {
        s_ += more;
        return *this;
    }
    const ByteString& str() const { return s_; }

private:
    ByteString s_;
};

// The list that a decode starts from and falls back to. The temporary profile is needed only for
// the call and is dropped.
std::vector<ProfileRecord> defaults() {
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    ResetProfiles(profiles, temp);
    return profiles;
}

// A version 9 profile with a non-default value in nearly every stored field, so that a field
// skipped, swapped or read with the wrong sign shows up in a comparison. Negative positions, a
// lock and a source width of -1 cover the signed fields, and the second player covers an empty
// name and an empty track list.
ProfileRecord richProfile() {
    ProfileRecord profile;
    ClearProfile(profile);
    profile.Id = 3;
    profile.Name = "Kassa \xF5htul";  // a code-page byte in the name
    profile.SingleWindow = false;
    profile.GeneralMonitor = 2;
    profile.WindowLeft = -120;
    profile.WindowTop = 45;
    profile.WindowWidth = 15360;
    profile.WindowHeight = 11520;

    ProfilePlayerRecord player;
    player.Left = 1000;
    player.Top = -2000;
    player.Name = "Player A";
    player.LiveMode = true;
    player.ExtendedView = true;
    player.TSLock = -1;
    // Tracks already holds element 0, so these three land at positions 1 to 3 and TrackCount must
    // be 3. The encoder refuses a count that differs from the list.
    player.Tracks.push_back({kProfileSourceTrack, 17, ""});
    player.Tracks.push_back({kProfileFileTrack, 0, "archive/cam7_20261201.qmv"});
    // A negative source id checks that the 16-bit field keeps its sign.
    player.Tracks.push_back({kProfileSourceTrack, -5, ""});
    player.TrackCount = 3;
    profile.Players.push_back(player);

    ProfilePlayerRecord second;
    second.Name = "";
    // The lock is stored as a plain number: position 2 is kept although this player has no tracks.
    second.TSLock = 2;
    profile.Players.push_back(second);

    ProfileMonitorRecord live;
    live.Left = 0;
    live.Top = 0;
    live.Width = 320;
    live.Height = 240;
    live.Source = 4;
    live.Name = "Entrance";
    live.MonitorType = 2;
    live.SrcWidth = -1;
    live.TextAppendMode = 1;
    live.PlayerIndex = -1;
    profile.Monitors.push_back(live);

    ProfileMonitorRecord track;
    track.Left = 320;
    track.Width = 640;
    track.Height = 480;
    track.Source = 2;
    track.Player = 1;
    track.Name = "Playback";
    track.SrcLeft = 10;
    track.SrcTop = 20;
    track.SrcWidth = 300;
    track.SrcHeight = 200;
    track.TextAppendMode = 2;
    track.PlayerIndex = 1;
    profile.Monitors.push_back(track);
    return profile;
}

// What a read gives back for a written record: the server fields are not stored.
ProfileRecord withoutServers(ProfileRecord profile) {
    // Starts at 1 because element 0 is not stored; a decoded list has a default element there, and
    // so do the lists built in these tests.
    for (std::size_t p = 1; p < profile.Players.size(); ++p) {
        profile.Players[p].ServerAddress.clear();
        profile.Players[p].ServerPort = -1;
    }
    for (std::size_t m = 1; m < profile.Monitors.size(); ++m) {
        profile.Monitors[m].ServerAddress.clear();
        profile.Monitors[m].ServerPort = -1;
    }
    return profile;
}

// --- a temporary folder per test ---

class ProfileFileOnDisk : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name = "Profile.dat") const {
        return folder_ / name;
    }
    // Stream buffer iterators take the raw bytes; formatted extraction would skip bytes that count
    // as white space.
    static ByteString readAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeAll(const std::filesystem::path& path, const ByteString& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    test::TempFolder temp_;
    // Must stay declared after temp_: members are initialised in declaration order, and this
    // reference is taken from temp_.
    const std::filesystem::path& folder_ = temp_.path();
};

// --- defaults ---

TEST(ProfileDefaults, SeventeenNumberedProfilesAndTheTemporaryOne) {
    // Too short a list and a temporary profile with three monitors, so the test proves that old
    // content is replaced and not merely extended.
    std::vector<ProfileRecord> profiles(3);
    ProfileRecord temp;
    temp.Monitors.resize(4);
    ResetProfiles(profiles, temp);
    ASSERT_EQ(profiles.size(), 17u);
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(profiles[i].Id, i);
        EXPECT_EQ(profiles[i].Name, "Profile " + std::to_string(i));
        EXPECT_TRUE(profiles[i].SingleWindow);
        EXPECT_EQ(profiles[i].MonitorCount(), 0u);
        EXPECT_EQ(profiles[i].PlayerCount(), 0u);
        EXPECT_EQ(profiles[i].WindowWidth, 0);
    }
    EXPECT_EQ(temp.Id, 255);
    EXPECT_EQ(temp.Name, "Temp Profile");
    EXPECT_EQ(temp.MonitorCount(), 0u);
}

TEST(ProfileDefaults, ClearKeepsIdAndName) {
    ProfileRecord profile = richProfile();
    ClearProfile(profile);
    // The values come from richProfile; only Id and Name may survive the clearing.
    EXPECT_EQ(profile.Id, 3);
    EXPECT_EQ(profile.Name, "Kassa \xF5htul");
    EXPECT_TRUE(profile.SingleWindow);
    EXPECT_EQ(profile.GeneralMonitor, 0);
    EXPECT_EQ(profile.Monitors.size(), 1u);
    EXPECT_EQ(profile.Players.size(), 1u);
    EXPECT_EQ(profile.WindowWidth, 0);
}

TEST(ProfileCopy, TargetTakesEverythingButIdAndName) {
    ProfileRecord source = richProfile();
    source.Monitors.push_back(source.Monitors[1]);  // 3 monitors
    source.Players[1].ServerAddress = "10.0.0.9";
    source.Players[1].ServerPort = 9000;
    ProfileRecord target;
    ClearProfile(target);
    target.Id = 7;
    target.Name = "Mine";
    // The target starts with more monitors than the source, so the copy has to shrink the list
    // from 5 to 3 and not just overwrite its front.
    target.Monitors.resize(6);  // 5 monitors
    CopyProfile(source, target);
    EXPECT_EQ(target.Id, 7);
    EXPECT_EQ(target.Name, "Mine");
    ASSERT_EQ(target.MonitorCount(), 3u);
    // Comparing whole records also covers the server address and port: an in-memory copy keeps
    // them, unlike a pass through the file.
    ProfileRecord expected = source;
    expected.Id = 7;
    expected.Name = "Mine";
    EXPECT_EQ(target, expected);

    // An independent copy: changing the source later leaves the target.
    source.Players[1].Tracks[2].FilePath = "other";
    EXPECT_EQ(target.Players[1].Tracks[2].FilePath, "archive/cam7_20261201.qmv");
}

// --- writing ---

TEST(ProfileFileWrite, DefaultProfilesGiveTheKnown571Bytes) {
    // The size adds up as 3 header bytes, 17 profiles of 24 fixed bytes (408), ten names of 9
    // characters (90) and seven of 10 (70), which makes 571.
    const ProfileFileEncoding encoding = EncodeProfilesFile(defaults());
    ASSERT_TRUE(encoding.result.ok());
    const ByteString& bytes = encoding.bytes;
    ASSERT_EQ(bytes.size(), 571u);

    Bytes expected;
    expected.u8(0xFF).u8(9).u8(17);
    for (int i = 0; i <= 16; ++i) {
        const std::string name = "Profile " + std::to_string(i);
        expected.u8(1).u8(i).i16(static_cast<int>(name.size())).text(name);
        // The 20 zero bytes are player count 1, monitor count 1, general monitor 2 and window
        // rectangle 16.
        expected.text(
            std::string(20, '\0'));  // no players, no monitors, general monitor, rectangle
    }
    EXPECT_EQ(bytes, expected.str());
    // The length is passed explicitly because the literal holds zero bytes, at which a plain C
    // string would end. The bytes are marker, version 9, count 17, flag 1, id 0 and name length 9.
    EXPECT_EQ(bytes.substr(0, 7), ByteString("\xFF\x09\x11\x01\x00\x09\x00", 7));
    EXPECT_EQ(bytes.substr(7, 9), "Profile 0");
    EXPECT_EQ(bytes.substr(16, 20), ByteString(20, '\0'));
    // The first profile takes 4 + 9 + 20 = 33 bytes after the header, so the second starts at 36
    // with flag 1, id 1 and name length 9.
    EXPECT_EQ(bytes.substr(36, 4), ByteString("\x01\x01\x09\x00", 4));
}

TEST(ProfileFileWrite, ReservedTrackBytesAreZero) {
    // The profile's name is empty and so is the player's, which is why neither adds bytes to the
    // offset computed below.
    std::vector<ProfileRecord> profiles(1);
    ClearProfile(profiles[0]);
    ProfilePlayerRecord player;
    player.Tracks.push_back({kProfileSourceTrack, 0x1234, ""});
    player.TrackCount = 1;
    profiles[0].Players.push_back(player);
    const ByteString bytes = EncodeProfilesFile(profiles).bytes;
    // header 3, flag, id, name length 2, player count, track count, left, top, name length 0
    const std::size_t track = 3 + 1 + 1 + 2 + 1 + 1 + 4 + 4 + 1;
    // The offset comes to 18. Source id 0x1234 is stored low byte first, and the two reserved
    // bytes follow it.
    EXPECT_EQ(bytes.substr(track, 4), ByteString("\x34\x12\x00\x00", 4));
}

// One way to break a limit and the error it must give. breakIt is a plain function pointer, so the
// lambdas in the table cannot capture anything; they work on the default list they are handed.
struct LimitCase {
    const char* what;
    void (*breakIt)(std::vector<ProfileRecord>&);
    ProfileSaveError error;
};

// Each entry exceeds its limit by exactly one where there is a numeric limit. List sizes include
// element 0, so resize(257) means 256 entries. Profile 4 is changed in all but the first case, so
// the encoder has to look past the start of the list.
const LimitCase kLimitCases[] = {
    {"256 profiles", [](auto& p) { p.resize(256, p[0]); }, ProfileSaveError::TooManyProfiles},
    {"profile name of 32768", [](auto& p) { p[4].Name.assign(32768, 'n'); },
     ProfileSaveError::ProfileNameTooLong},
    {"256 players", [](auto& p) { p[4].Players.resize(257); }, ProfileSaveError::TooManyPlayers},
    {"256 monitors", [](auto& p) { p[4].Monitors.resize(257); }, ProfileSaveError::TooManyMonitors},
    {"player name of 256",
     [](auto& p) {
         p[4].Players.resize(2);
         p[4].Players[1].Name.assign(256, 'x');
     },
     ProfileSaveError::PlayerNameTooLong},
    {"monitor name of 256",
     [](auto& p) {
         p[4].Monitors.resize(2);
         p[4].Monitors[1].Name.assign(256, 'x');
     },
     ProfileSaveError::MonitorNameTooLong},
    {"256 tracks",
     [](auto& p) {
         p[4].Players.resize(2);
         // TrackCount is a single byte and cannot hold 256, so this player breaks two rules at
         // once: 256 tracks, and a count of 255 that disagrees with them. The expected error
         // requires the size limit to be reported ahead of the mismatch.
         p[4].Players[1].Tracks.resize(257);
         p[4].Players[1].TrackCount = 255;
     },
     ProfileSaveError::TooManyTracks},
    {"track count that disagrees with the track list",
     [](auto& p) {
         p[4].Players.resize(2);
         // The list still has only element 0, so it holds no tracks while the count claims two.
         p[4].Players[1].TrackCount = 2;
     },
     ProfileSaveError::TrackCountMismatch},
    {"track path of 256",
     [](auto& p) {
         p[4].Players.resize(2);
         p[4].Players[1].Tracks.resize(2);
         // The count has to match the one track, otherwise the mismatch would be a second broken
         // rule beside the path length.
         p[4].Players[1].TrackCount = 1;
         p[4].Players[1].Tracks[1] = {kProfileFileTrack, 0, std::string(256, 'p')};
     },
     ProfileSaveError::TrackPathTooLong},
};

TEST(ProfileFileWrite, ListsBeyondTheFieldWidthsAreRefused) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.what);
        // A new default list for each case, so that one broken limit cannot leak into the next.
        std::vector<ProfileRecord> profiles = defaults();
        c.breakIt(profiles);
        const ProfileFileEncoding encoding = EncodeProfilesFile(profiles);
        EXPECT_EQ(encoding.result.error, c.error);
        EXPECT_FALSE(encoding.result.message.empty());
        // A refused list must give no bytes at all, so a partial file cannot be mistaken for a
        // usable one.
        EXPECT_TRUE(encoding.bytes.empty());
    }
}

// The counterpart of the refusals above: each limit is met exactly, at 255 profiles, a name of
// 32767, 255 monitors, 255 tracks and short texts of 255. Reading the file back shows that the
// counts and lengths do not wrap.
TEST(ProfileFileWrite, LargestValuesThatFitAreWritten) {
    std::vector<ProfileRecord> profiles = defaults();
    profiles.resize(255, profiles[0]);
    profiles[1].Name.assign(32767, 'n');
    // 256 elements are element 0 plus 255 monitors, so the long name at index 255 sits on the last
    // one.
    profiles[1].Monitors.resize(256);
    profiles[1].Monitors[255].Name.assign(255, 'm');
    profiles[1].Players.resize(2);
    // The resize fills only the new elements 1 to 255 and leaves element 0 at its default. The
    // decoded list has a default element 0 too, so the comparison at the end holds.
    profiles[1].Players[1].Tracks.resize(256, {kProfileFileTrack, 1, std::string(255, 'p')});
    profiles[1].Players[1].TrackCount = 255;
    const ProfileFileEncoding encoding = EncodeProfilesFile(profiles);
    ASSERT_TRUE(encoding.result.ok()) << encoding.result.message;
    std::vector<ProfileRecord> back = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(encoding.bytes, back);
    EXPECT_EQ(read.status, ProfileFileStatus::Read);
    ASSERT_EQ(back.size(), 255u);
    EXPECT_EQ(back[1], withoutServers(profiles[1]));
}

// --- reading ---

TEST(ProfileFileRead, RoundTripKeepsEveryStoredField) {
    std::vector<ProfileRecord> profiles = defaults();
    profiles[3] = richProfile();
    // Server fields are set on purpose, to show that they do not come back from the file.
    profiles[3].Players[1].ServerAddress = "corp.example";
    profiles[3].Players[1].ServerPort = 8766;
    profiles[3].Monitors[1].ServerPort = 8766;
    const ProfileFileEncoding encoding = EncodeProfilesFile(profiles);
    ASSERT_TRUE(encoding.result.ok());

    std::vector<ProfileRecord> back = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(encoding.bytes, back);
    EXPECT_EQ(read.status, ProfileFileStatus::Read);
    EXPECT_EQ(read.version, 9);
    EXPECT_EQ(read.profilesRead, 17u);
    ASSERT_EQ(back.size(), 17u);
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i], withoutServers(profiles[i])) << i;
    // -1 has a meaning of its own in both this field and the lock, so it must come back signed and
    // not as a large positive number.
    EXPECT_EQ(back[3].Monitors[1].SrcWidth, -1);
    EXPECT_EQ(back[3].Players[1].TSLock, -1);
    EXPECT_EQ(back[3].Players[1].Tracks[2].TrackType, kProfileFileTrack);
}

TEST(ProfileFileRead, VersionOneHasNoHeader) {
    // First byte 3: three profiles. Profile 1 has one player with one track
    // and one monitor; there is no flag, id, name, general monitor or rectangle.
    Bytes file;
    file.u8(3);
    file.u8(0).u8(0);  // profile 0: no players, no monitors
    file.u8(1);        // profile 1: one player
    // The last four bytes are source id 42 and the reserved pair. A nonzero pair shows that the
    // decoder skips it without looking at the value.
    file.u8(1).i32(100).i32(200).u8Text("Old player").i16(42).i16(0x7777);
    file.u8(1);  // one monitor
    file.u8(2).i32(1).i32(2).i32(3).i32(4).i32(42).u8(0).u8Text("Old monitor");
    file.u8(0).u8(0);  // profile 2
    std::vector<ProfileRecord> profiles = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(file.str(), profiles);
    ASSERT_EQ(read.status, ProfileFileStatus::Read);
    EXPECT_EQ(read.version, 1);
    for (int i = 0; i < 3; ++i) {
        // With no flag in the file the mode becomes false, although the default is true. Id and
        // name are missing too, but those keep their defaults.
        EXPECT_FALSE(profiles[i].SingleWindow);
        EXPECT_EQ(profiles[i].Id, i);
        EXPECT_EQ(profiles[i].Name, "Profile " + std::to_string(i));
    }
    EXPECT_TRUE(profiles[3].SingleWindow);  // beyond the count: defaults
    const ProfilePlayerRecord& player = profiles[1].Players.at(1);
    EXPECT_EQ(player.Name, "Old player");
    EXPECT_EQ(player.Left, 100);
    EXPECT_EQ(player.TrackCount, 1);
    // Version 1 stores neither track type nor path, so the track must come out as a source track
    // with an empty path.
    EXPECT_EQ(player.Tracks.at(1), (ProfileTrackRecord{kProfileSourceTrack, 42, ""}));
    EXPECT_FALSE(player.LiveMode);
    EXPECT_FALSE(player.ExtendedView);
    EXPECT_EQ(player.TSLock, -1);
    EXPECT_EQ(player.ServerPort, -1);
    const ProfileMonitorRecord& monitor = profiles[1].Monitors.at(1);
    EXPECT_EQ(monitor.Name, "Old monitor");
    EXPECT_EQ(monitor.MonitorType, 2);
    EXPECT_EQ(monitor.Height, 4);
    EXPECT_EQ(monitor.Source, 42);
    EXPECT_EQ(monitor.SrcWidth, 0);
    EXPECT_EQ(monitor.TextAppendMode, 0);
    EXPECT_EQ(monitor.PlayerIndex, 0);
    EXPECT_EQ(profiles[1].GeneralMonitor, 0);
    EXPECT_EQ(profiles[1].WindowWidth, 0);

    // The same profiles behind a header with version 1 read alike.
    std::vector<ProfileRecord> withHeader = defaults();
    Bytes headed;
    // The appended bytes still begin with the profile count 3, which is where the header expects
    // its third byte.
    headed.u8(255).u8(1).append(file.str());
    EXPECT_EQ(DecodeProfilesFile(headed.str(), withHeader).status, ProfileFileStatus::Read);
    EXPECT_EQ(withHeader, profiles);
}

// One profile with one player (one track) and one monitor, as version v writes it.
ByteString profileOfVersion(int v, int index) {
    Bytes b;
    if (v != 1) {
        // Version 3 alone writes 0 here, so the test can tell a flag that was read from one that
        // was assumed.
        b.u8(v == 3 ? 0 : 1);  // single-window flag
        // The id depends on the index and never equals the list index: profile 1 gets 41. A
        // decoder that filled in the index itself would fail.
        if (v >= 7) b.u8(40 + index).i16(5).text("Named");
    }
    b.u8(1);  // players
    b.u8(1).i32(-10).i32(-20).u8Text("P");
    // The reserved pair is nonzero here as well, and must leave no trace in the record.
    b.i16(7).i16(0x5A5A);
    if (v >= 9) b.u8(kProfileFileTrack).u8Text("f.qmv");
    // The record keeps only a bool, so a 3 must be read as true; a decoder comparing with 1 would
    // fail.
    if (v >= 6) b.u8(3);  // live mode, any nonzero byte
    if (v >= 8) b.u8(1).i16(1);
    b.u8(1);  // monitors
    // The general monitor sits between the monitor count and the monitors, not before the count.
    if (v >= 3) b.i16(1);
    b.u8(1).i32(5).i32(6).i32(7).i32(8).i32(1).u8(1).u8Text("M");
    if (v >= 5) b.i32(1).i32(2).i32(-1).i32(4);
    if (v >= 6) b.u8(2).i16(1);
    // The window rectangle closes the profile, after all monitors. Its four values differ, so
    // height 14 proves the order as well.
    if (v >= 4) b.i32(11).i32(12).i32(13).i32(14);
    return b.str();
}

// Version 1 has its own test because it lacks the single-window flag. Version 0 is included with
// the fields of version 2.
TEST(ProfileFileRead, EveryVersionGivesItsFieldsAndTheDefaultsForTheRest) {
    for (int v : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE("version " + std::to_string(v));
        const int fieldsOf = v == 0 ? 2 : v;
        Bytes file;
        file.u8(255)
            .u8(v)
            .u8(2)
            .append(profileOfVersion(fieldsOf, 0))
            .append(profileOfVersion(fieldsOf, 1));
        std::vector<ProfileRecord> profiles = defaults();
        const ProfileFileReadResult read = DecodeProfilesFile(file.str(), profiles);
        ASSERT_EQ(read.status, ProfileFileStatus::Read) << read.logText;
        EXPECT_EQ(read.version, v);
        // The second profile is the one examined: it comes out right only if the decoder took
        // exactly the right number of bytes for the first.
        const ProfileRecord& p = profiles[1];
        EXPECT_EQ(p.SingleWindow, fieldsOf != 3);
        EXPECT_EQ(p.Id, fieldsOf >= 7 ? 41 : 1);
        EXPECT_EQ(p.Name, fieldsOf >= 7 ? "Named" : "Profile 1");
        EXPECT_EQ(p.GeneralMonitor, fieldsOf >= 3 ? 1 : 0);
        EXPECT_EQ(p.WindowHeight, fieldsOf >= 4 ? 14 : 0);
        const ProfilePlayerRecord& player = p.Players.at(1);
        EXPECT_EQ(player.Left, -10);
        EXPECT_EQ(player.Tracks.at(1).SourceID, 7);
        EXPECT_EQ(player.Tracks.at(1).TrackType,
                  fieldsOf >= 9 ? kProfileFileTrack : kProfileSourceTrack);
        EXPECT_EQ(player.Tracks.at(1).FilePath, fieldsOf >= 9 ? "f.qmv" : "");
        EXPECT_EQ(player.LiveMode, fieldsOf >= 6);
        EXPECT_EQ(player.ExtendedView, fieldsOf >= 8);
        EXPECT_EQ(player.TSLock, fieldsOf >= 8 ? 1 : -1);
        const ProfileMonitorRecord& monitor = p.Monitors.at(1);
        EXPECT_EQ(monitor.Name, "M");
        EXPECT_EQ(monitor.Player, 1);
        EXPECT_EQ(monitor.SrcWidth, fieldsOf >= 5 ? -1 : 0);
        EXPECT_EQ(monitor.TextAppendMode, fieldsOf >= 6 ? 2 : 0);
        EXPECT_EQ(monitor.PlayerIndex, fieldsOf >= 6 ? 1 : 0);
        // The file declares two profiles, so the third must be untouched. Bytes read past the
        // second would spoil it.
        EXPECT_EQ(profiles[2], defaults()[2]);
    }
}

TEST(ProfileFileRead, VersionAboveNineKeepsTheDefaults) {
    const ByteString good = EncodeProfilesFile(std::vector<ProfileRecord>(1, richProfile())).bytes;
    ByteString newer = good;
    // Only the version byte at offset 1 changes. The rest stays a valid version 9 file, so nothing
    // but the number can cause the refusal.
    newer[1] = 10;
    std::vector<ProfileRecord> profiles = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(newer, profiles);
    EXPECT_EQ(read.status, ProfileFileStatus::VersionTooHigh);
    EXPECT_EQ(read.version, 10);
    EXPECT_EQ(profiles, defaults());
}

TEST(ProfileFileRead, MoreThanSeventeenProfilesGrowTheList) {
    std::vector<ProfileRecord> twenty = defaults();
    // The added records are default-constructed, with SingleWindow false and no name, so the loop
    // brings them to the state of a cleared profile.
    twenty.resize(20);
    for (std::size_t i = 17; i < 20; ++i) {
        ClearProfile(twenty[i]);
        twenty[i].Id = static_cast<std::uint8_t>(i);
        twenty[i].Name = "Extra";
    }
    std::vector<ProfileRecord> back = defaults();
    ASSERT_EQ(DecodeProfilesFile(EncodeProfilesFile(twenty).bytes, back).status,
              ProfileFileStatus::Read);
    EXPECT_EQ(back, twenty);
    // And a later save writes all twenty.
    EXPECT_EQ(static_cast<unsigned char>(EncodeProfilesFile(back).bytes[2]), 20);
}

TEST(ProfileFileRead, FewerProfilesKeepTheDefaultsForTheRest) {
    std::vector<ProfileRecord> five = defaults();
    five.resize(5);
    five[2] = richProfile();
    std::vector<ProfileRecord> back = defaults();
    ASSERT_EQ(DecodeProfilesFile(EncodeProfilesFile(five).bytes, back).status,
              ProfileFileStatus::Read);
    ASSERT_EQ(back.size(), 17u);
    // The record carries id 3 at list index 2, so this also shows that the stored id is taken over
    // as it is.
    EXPECT_EQ(back[2], withoutServers(richProfile()));
    for (std::size_t i = 5; i < 17; ++i) EXPECT_EQ(back[i], defaults()[i]);
}

TEST(ProfileFileRead, TrailingBytesAndReservedBytesDoNotMatter) {
    std::vector<ProfileRecord> profiles = defaults();
    profiles[0] = richProfile();
    const ByteString bytes = EncodeProfilesFile(profiles).bytes;
    ByteString noisy = bytes + "trailing garbage";
    // Reserved bytes of player 1's first track.
    const std::size_t track = 3 + 1 + 1 + 2 + profiles[0].Name.size() + 1 + 1 + 4 + 4 + 1 + 8;
    // Guards the offset sum itself: if the layout or the names change, the test stops here and
    // does not overwrite some other field.
    ASSERT_EQ(noisy.substr(track + 2, 2), ByteString(2, '\0'));
    noisy[track + 2] = '\xAB';
    noisy[track + 3] = '\xCD';
    std::vector<ProfileRecord> a = defaults();
    std::vector<ProfileRecord> b = defaults();
    EXPECT_EQ(DecodeProfilesFile(bytes, a).status, ProfileFileStatus::Read);
    EXPECT_EQ(DecodeProfilesFile(noisy, b).status, ProfileFileStatus::Read);
    EXPECT_EQ(a, b);
}

// A small valid file: two profiles with a player, tracks and monitors.
ByteString smallValidFile() {
    std::vector<ProfileRecord> profiles(2, richProfile());
    profiles[1].Name = "B";
    // The second profile keeps its two monitors but has no players, so its player count is 0 and
    // the cut-off and corruption tests pass through that branch too.
    profiles[1].Players.resize(1);
    return EncodeProfilesFile(profiles).bytes;
}

TEST(ProfileFileRead, TruncatedAtEveryOffsetKeepsWholeProfilesOnly) {
    const ByteString full = smallValidFile();
    std::vector<ProfileRecord> complete = defaults();
    ASSERT_EQ(DecodeProfilesFile(full, complete).status, ProfileFileStatus::Read);
    std::vector<ProfileRecord> firstOnly = defaults();
    // The only two acceptable outcomes of a cut are this list and the plain defaults. By the
    // layout the first profile takes 214 bytes after the 3-byte header, so it is whole from size
    // 217 on.
    firstOnly[0] = complete[0];

    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Exactly `size` bytes on the heap, so ASan sees any read past them.
        auto heap = std::make_unique<char[]>(size == 0 ? 1 : size);
        std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size), heap.get());
        std::vector<ProfileRecord> profiles = defaults();
        const ProfileFileReadResult read = DecodeProfilesFile(ByteView(heap.get(), size), profiles);
        EXPECT_EQ(read.status, ProfileFileStatus::Damaged);
        EXPECT_LE(read.damageOffset, size);
        EXPECT_FALSE(read.logText.empty());
        ASSERT_EQ(profiles.size(), 17u);
        // The second profile ends with the file, so every cut damages it and profilesRead can be
        // only 0 or 1. A half-read profile would make the comparison fail, because it must not
        // reach the list.
        EXPECT_EQ(profiles, read.profilesRead == 1 ? firstOnly : defaults());
    }
}

// Each byte is replaced by boundary values for counts and signed lengths. The status is left open:
// a new byte may equal the old one, give another valid value, select another version, or turn the
// file into version 1 when the marker changes.
TEST(ProfileFileRead, CorruptByteAtEveryOffsetNeverOverReads) {
    const ByteString full = smallValidFile();
    for (std::size_t at = 0; at < full.size(); ++at) {
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            ByteString corrupt = full;
            corrupt[at] = static_cast<char>(value);
            auto heap = std::make_unique<char[]>(corrupt.size());
            std::copy(corrupt.begin(), corrupt.end(), heap.get());
            std::vector<ProfileRecord> profiles = defaults();
            const ProfileFileReadResult read =
                DecodeProfilesFile(ByteView(heap.get(), corrupt.size()), profiles);
            EXPECT_LE(read.profilesRead, 255u);
            // Whatever the profile count byte says, the list may grow but must not lose any of the
            // 17 defaults.
            EXPECT_GE(profiles.size(), 17u);
            if (read.status == ProfileFileStatus::Damaged) {
                EXPECT_LE(read.damageOffset, corrupt.size());
            }
        }
    }
}

TEST(ProfileFileRead, NegativeProfileNameLengthIsDamage) {
    Bytes file;
    // Three bytes follow the length -3, so a decoder that dropped the sign of the length would
    // find the text present and miss the damage.
    file.u8(255).u8(9).u8(1).u8(1).u8(0).i16(-3).text("abc");
    std::vector<ProfileRecord> profiles = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(file.str(), profiles);
    EXPECT_EQ(read.status, ProfileFileStatus::Damaged);
    EXPECT_EQ(profiles, defaults());
}

TEST(ProfileFileRead, CountsBeyondTheBytesLeftAreCaughtBeforeAllocating) {
    Bytes file;
    file.u8(255).u8(9).u8(1).u8(1).u8(0).i16(0).u8(255);  // 255 players, no bytes for them
    std::vector<ProfileRecord> profiles = defaults();
    const ProfileFileReadResult read = DecodeProfilesFile(file.str(), profiles);
    EXPECT_EQ(read.status, ProfileFileStatus::Damaged);
    // The offset is 8: header 3, flag 1, id 1, name length 2 and the player count 1. The count has
    // been consumed and reading stops there.
    EXPECT_EQ(read.damageOffset, file.str().size());
    EXPECT_EQ(profiles, defaults());
}

// --- the file on disk ---

TEST_F(ProfileFileOnDisk, SaveThenLoadRoundTrips) {
    std::vector<ProfileRecord> profiles = defaults();
    profiles[0] = richProfile();
    ASSERT_TRUE(SaveProfiles(profiles, file()).ok());
    // The file holds the encoded bytes and nothing more.
    EXPECT_EQ(std::filesystem::file_size(file()), EncodeProfilesFile(profiles).bytes.size());

    // Both arguments start out stale. Loading has to reset the list to 17 profiles and the
    // temporary profile to its default before it reads.
    std::vector<ProfileRecord> loaded(2);
    ProfileRecord temp;
    temp.Name = "stale";
    const ProfileFileReadResult read = LoadProfiles(loaded, temp, file());
    EXPECT_EQ(read.status, ProfileFileStatus::Read);
    EXPECT_EQ(loaded[0], withoutServers(profiles[0]));
    EXPECT_EQ(temp, DefaultTempProfile());
}

TEST_F(ProfileFileOnDisk, MissingFileOrFolderKeepsTheDefaults) {
    std::vector<ProfileRecord> profiles(2);
    ProfileRecord temp;
    EXPECT_EQ(LoadProfiles(profiles, temp, file("none.dat")).status, ProfileFileStatus::Missing);
    EXPECT_EQ(profiles, defaults());
    // A folder under the file's name exists but is not a regular file, so it counts as missing and
    // not as unreadable.
    std::filesystem::create_directory(file("folder.dat"));
    EXPECT_EQ(LoadProfiles(profiles, temp, file("folder.dat")).status, ProfileFileStatus::Missing);
    EXPECT_EQ(profiles, defaults());
}

TEST_F(ProfileFileOnDisk, DamagedFileIsReportedWithItsName) {
    // The first track starts at offset 37 and takes 6 bytes, so 40 bytes end inside it. No profile
    // is complete and the defaults stay.
    writeAll(file(), smallValidFile().substr(0, 40));
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    const ProfileFileReadResult read = LoadProfiles(profiles, temp, file());
    EXPECT_EQ(read.status, ProfileFileStatus::Damaged);
    // The decoder sees only bytes and cannot know the path, so the file name has to be added to
    // the log text on the loading side.
    EXPECT_NE(read.logText.find(file().string()), std::string::npos);
    EXPECT_EQ(profiles, defaults());
}

TEST_F(ProfileFileOnDisk, SavingAShorterListTruncatesTheFile) {
    std::vector<ProfileRecord> big = defaults();
    big[0] = richProfile();
    // 30 rich profiles make a file much longer than 571 bytes, so old bytes left at its end would
    // be noticed.
    big.resize(30, big[0]);
    ASSERT_TRUE(SaveProfiles(big, file()).ok());
    ASSERT_TRUE(SaveProfiles(defaults(), file()).ok());
    EXPECT_EQ(readAll(file()), EncodeProfilesFile(defaults()).bytes);
    EXPECT_EQ(readAll(file()).size(), 571u);
}

TEST_F(ProfileFileOnDisk, SaveReplacesTheFileInsteadOfWritingIntoIt) {
    // A second name for the old file sees the old bytes only when the save
    // wrote a new file and renamed it over the old one: a crash half-way
    // would then leave the old file whole.
    ASSERT_TRUE(SaveProfiles(defaults(), file()).ok());
    const ByteString before = readAll(file());
    std::filesystem::create_hard_link(file(), file("old-link.dat"));
    std::vector<ProfileRecord> changed = defaults();
    changed[1] = richProfile();
    ASSERT_TRUE(SaveProfiles(changed, file()).ok());
    EXPECT_EQ(readAll(file()), EncodeProfilesFile(changed).bytes);
    // Both names pointed at the same file on disk, so writing into it would have changed the
    // content seen through the link.
    EXPECT_EQ(readAll(file("old-link.dat")), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
        ++entries;
    EXPECT_EQ(entries, 2u);  // the file and the link: no temporary left
}

TEST_F(ProfileFileOnDisk, RefusedSaveLeavesTheOldFile) {
    ASSERT_TRUE(SaveProfiles(defaults(), file()).ok());
    const ByteString before = readAll(file());
    std::vector<ProfileRecord> tooBig = defaults();
    // 300 elements are 299 monitors, above the limit of 255.
    tooBig[2].Monitors.resize(300);
    const ProfileSaveResult result = SaveProfiles(tooBig, file());
    EXPECT_EQ(result.error, ProfileSaveError::TooManyMonitors);
    // The index identifies the profile at fault, so a message can point to it.
    EXPECT_EQ(result.profile, 2);
    EXPECT_EQ(readAll(file()), before);
    // No temporary file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ProfileFileOnDisk, UnwritableTargetIsReported) {
    // A folder in the way of the file: the rename fails, the folder stays.
    std::filesystem::create_directory(file());
    // The folder is given content, so that it cannot simply be replaced as an empty one could be.
    std::filesystem::create_directory(file() / "inside");
    const ProfileSaveResult result = SaveProfiles(defaults(), file());
    EXPECT_EQ(result.error, ProfileSaveError::CannotWrite);
    EXPECT_NE(result.message.find("could not be written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
        ++entries;
    // Only the top level is counted: the folder standing in the way is the one entry, and the
    // temporary file is gone after the failed rename.
    EXPECT_EQ(entries, 1u);
}

TEST_F(ProfileFileOnDisk, PlainNamesLiveInTheDataFolder) {
    // Points the data folder at the test's own folder for as long as this object lives, so the
    // paths below do not depend on the machine.
    test::ScopedEnv home("OSTREL2_HOME", folder_.string());
    EXPECT_EQ(ProfileFilePath("Profile.dat"), folder_ / "Profile.dat");
    EXPECT_EQ(ProfileFilePath(kDefaultProfileFileName), dataFilePath("Profile.dat"));
    EXPECT_EQ(ProfileFilePath("demo.dat").parent_path(), dataFilePath("demo.dat").parent_path());
    // An absolute path must come back unchanged, without the data folder in front.
    EXPECT_EQ(ProfileFilePath("/tmp/x/demo.dat"), std::filesystem::path("/tmp/x/demo.dat"));
}

}  // namespace
}  // namespace ostrel
