/*
 * Checks the list of recent servers, kept newest first, and its file form: a 16-bit count, low
 * byte first, then each entry as a 16-bit length and its text. ListOf() encodes entries and parses
 * them, so a test can start from a list that AddRecentServer would not build, such as one with
 * twelve entries. Damaged input must yield the whole entries before the damage. The disk tests
 * cover creating, replacing and failing to replace the file.
 */
#include "client/session/state/recent_servers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "client/session/state/whole_file.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using namespace std::string_literals;

std::vector<ByteString> Entries(const RecentServerList& list) { return list.entries(); }

// Lengths are written low byte first, so twelve entries start with 0x0C 0x00. Going through the
// parser skips the duplicate check and the limit of ten that apply when servers are added one by
// one.
RecentServerList ListOf(const std::vector<ByteString>& entries) {
    ByteString bytes;
    bytes.push_back(static_cast<char>(entries.size() & 0xFF));
    bytes.push_back(static_cast<char>(entries.size() >> 8));
    for (const ByteString& e : entries) {
        bytes.push_back(static_cast<char>(e.size() & 0xFF));
        bytes.push_back(static_cast<char>(e.size() >> 8));
        bytes += e;
    }
    return RecentServerList::FromFileBytes(bytes);
}

// The first entry ends at 2 + 2 + 13 = 17 and the whole is 22 bytes long. The literal is split so
// that the hex escapes do not take in the digits and the "a" that follow them.
const ByteString kTwoEntries =
    "\x02\x00"s
    "\x0D\x00"
    "10.1.2.3:9000"s
    "\x03\x00"
    "a:1"s;

// The entry added last comes first in the file, so the file order is the list order.
TEST(ServersFile, TwoEntriesByteForByte) {
    RecentServerList list;
    list.AddRecentServer("a:1");
    list.AddRecentServer("10.1.2.3:9000");
    EXPECT_EQ(list.ToFileBytes(), kTwoEntries);
    EXPECT_EQ(Entries(RecentServerList::FromFileBytes(kTwoEntries)),
              (std::vector<ByteString>{"10.1.2.3:9000", "a:1"}));
}

// Input of no bytes at all must read as empty as well, because LoadServers leaves such a file
// behind when there was none.
TEST(ServersFile, EmptyListIsACountOfZero) {
    EXPECT_EQ(RecentServerList().ToFileBytes(), "\x00\x00"s);
    EXPECT_EQ(RecentServerList::FromFileBytes("").Count(), 0);
}

// The count decides, not the length of the input: a complete entry follows but is not read.
TEST(ServersFile, CountZeroIgnoresOldEntriesAfterIt) {
    EXPECT_EQ(RecentServerList::FromFileBytes("\x00\x00\x03\x00"
                                              "a:1"s)
                  .Count(),
              0);
}

// 0xFFFF is taken as the signed value -1, not as 65535 entries.
TEST(ServersFile, NegativeCountReadsAsEmpty) {
    EXPECT_EQ(RecentServerList::FromFileBytes("\xFF\xFF\x03\x00"
                                              "a:1"s)
                  .Count(),
              0);
}

TEST(ServersFile, BytesAfterTheLastEntryAreIgnored) {
    EXPECT_EQ(Entries(RecentServerList::FromFileBytes(kTwoEntries + "\x05\x00stale"s)),
              (std::vector<ByteString>{"10.1.2.3:9000", "a:1"}));
}

TEST(ServersFile, TruncatedAtEveryOffsetGivesTheWholeEntriesBeforeTheCut) {
    for (std::size_t size = 0; size < kTwoEntries.size(); ++size) {
        const RecentServerList list =
            RecentServerList::FromFileBytes(ByteView(kTwoEntries).substr(0, size));
        // The loop stops before the full size, so two entries are never expected. At 21 bytes the
        // second entry lacks its last character and is dropped whole.
        const std::size_t expected = size < 17 ? 0 : 1;  // entry 1 ends at offset 17
        ASSERT_EQ(static_cast<std::size_t>(list.Count()), expected) << "size " << size;
        if (expected == 1) {
            EXPECT_EQ(list.at(1), "10.1.2.3:9000");
        }
    }
}

// The first count is 0x7FFF = 32767 with one entry present, and reading ends when the bytes do. In
// the second input the length 0xFFFE is -2, so the entry before it is kept and "b:2" is not
// reached. In the third a length of 32767 meets three remaining bytes and gives nothing.
TEST(ServersFile, CorruptLengthsStopTheReading) {
    // A count far beyond the entries, a negative length, a length past the end.
    EXPECT_EQ(Entries(RecentServerList::FromFileBytes("\xFF\x7F\x03\x00"
                                                      "a:1"s)),
              (std::vector<ByteString>{"a:1"}));
    EXPECT_EQ(Entries(RecentServerList::FromFileBytes("\x02\x00\x03\x00"
                                                      "a:1"
                                                      "\xFE\xFF"
                                                      "b:2"s)),
              (std::vector<ByteString>{"a:1"}));
    EXPECT_EQ(RecentServerList::FromFileBytes("\x01\x00\xFF\x7F"
                                              "a:1"s)
                  .Count(),
              0);
}

TEST(RecentServers, ALoggedInServerIsListedOnce) {
    RecentServerList list;
    for (int i = 0; i < 3; ++i) list.AddRecentServer("host:8765");
    EXPECT_EQ(Entries(list), (std::vector<ByteString>{"host:8765"}));
}

// Adding a server that is already listed changes nothing: after A and B the list is B, A, and
// adding A again does not move it to the front.
TEST(RecentServers, ARepeatedServerKeepsItsPlace) {
    RecentServerList list;
    list.AddRecentServer("A:1");
    list.AddRecentServer("B:1");
    list.AddRecentServer("A:1");
    EXPECT_EQ(Entries(list), (std::vector<ByteString>{"B:1", "A:1"}));
}

// The eleventh server goes in at the front and pushes out the oldest, s1, which leaves s11 down to
// s2.
TEST(RecentServers, ElevenServersKeepTheTenNewest) {
    RecentServerList list;
    for (int i = 1; i <= 11; ++i) list.AddRecentServer("s" + std::to_string(i) + ":1");
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.at(1), "s11:1");
    EXPECT_EQ(list.at(10), "s2:1");
    EXPECT_EQ(list.FindRecentServer("s1:1"), -1);
}

// Positions count from 1 and -1 means not found. Asking for position 0 or one past the end gives
// an empty text instead of failing.
TEST(RecentServers, FindIsExactAndCaseSensitive) {
    RecentServerList list = ListOf({"Host:1", "host:1"});
    EXPECT_EQ(list.FindRecentServer("host:1"), 2);
    EXPECT_EQ(list.FindRecentServer("Host:1"), 1);
    EXPECT_EQ(list.FindRecentServer("HOST:1"), -1);
    EXPECT_EQ(RecentServerList().FindRecentServer("x"), -1);
    EXPECT_EQ(list.at(0), "");
    EXPECT_EQ(list.at(3), "");
}

// Adding shifts the first ten places alone: e1 to e9 move down by one, e10 drops out, and e11 and
// e12 stay where they were. The list keeps its length of twelve and is not cut to ten.
TEST(RecentServers, AListLongerThanTenKeepsItsTail) {
    std::vector<ByteString> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back("e" + std::to_string(i));
    RecentServerList list = ListOf(twelve);
    list.AddRecentServer("new");
    std::vector<ByteString> expected{"new"};
    for (int i = 1; i <= 9; ++i) expected.push_back("e" + std::to_string(i));
    expected.push_back("e11");
    expected.push_back("e12");
    EXPECT_EQ(Entries(list), expected);
}

// The path is built from folder in its initialiser, so folder has to be declared first.
class ServersFileOnDisk : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path path = folder.file("Servers.dat");
};

// Loading a missing file creates it with no bytes, not with a zero count. The next load must
// accept that as an empty list.
TEST_F(ServersFileOnDisk, MissingFileGivesAnEmptyListAndAnEmptyFile) {
    EXPECT_EQ(LoadServers(path).Count(), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(ServersFileOnDisk, ThreeWrittenOverFiveReadBackAsThree) {
    ASSERT_TRUE(SaveServers(path, ListOf({"1", "2", "3", "4", "5"})));
    ASSERT_TRUE(SaveServers(path, ListOf({"x", "y", "z"})));
    EXPECT_EQ(Entries(LoadServers(path)), (std::vector<ByteString>{"x", "y", "z"}));
    // The file is cut to its new length, and no temporary file is left.
    EXPECT_EQ(std::filesystem::file_size(path), 2u + 3u * 3u);
    // A default-constructed directory iterator marks the end, so the distance is the number of
    // items in the folder: just the saved file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ServersFileOnDisk, UnwritableTargetIsReportedAndKept) {
    // A folder in the file's place makes the rename fail; the folder and what
    // it holds stay, and no temporary file is left. (The file replacer's own
    // tests show an old file surviving a full disk byte for byte.)
    std::filesystem::create_directories(path / "inside");
    EXPECT_FALSE(SaveServers(path, ListOf({"new"})));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    // The one item counted is the folder standing in the file's place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace ostrel
