/*
 * Checks DemoArchive directly, without a server, passing a fixed "today" to the constructor so
 * that names, dates and counts can be written out as constants. Recent recordings are listed by
 * source and have no folder; older ones are listed by month folder. Tests change an archive only
 * through apply(), which moves a recording into the newest folder or deletes it, and then read the
 * lists again to see the effect. Each test builds its own archive, so no change carries over to
 * another.
 */
#include "server/demo_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ostrel::server {
namespace {

// Ids 1 and 7 differ from the positions 0 and 1, so an id used as an index would show. Tests rely
// on the order: front() is Entrance, back() the other source.
std::vector<SourceConfig> twoSources() {
    SourceConfig a;
    a.id = 1;
    a.name = "Entrance";
    SourceConfig b;
    b.id = 7;
    b.name = "Alarm Panel";
    b.kind = SourceKind::EventList;
    return {a, b};
}

// Folders are named by month, newest first. From January 2026 both fall in the year before.
TEST(DemoArchive, FoldersAreTheTwoMonthsBeforeToday) {
    EXPECT_EQ(DemoArchive(twoSources(), 20260115).folders(),
              (std::vector<std::string>{"2025-12", "2025-11"}));
    EXPECT_EQ(DemoArchive(twoSources(), 20261217).folders(),
              (std::vector<std::string>{"2026-11", "2026-10"}));
}

// The two days are yesterday and today, hours 8 to 11, oldest first. With today at 1 March 2026,
// yesterday is 28 February, and files[6] is today's third, the one for 10:00.
TEST(DemoArchive, EachSourceHasFourHoursOnEachOfTheLastTwoDays) {
    const DemoArchive archive(twoSources(), 20260301);
    const std::vector<ArchiveFile> files = archive.sourceFiles(7);
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0].name, "00722808.AVI");
    EXPECT_EQ(files[0].start, (DateTimeCodes{20260228, 80000000}));
    // Time codes read as hours, minutes, seconds and milliseconds without a leading zero: 85959999
    // is 08:59:59.999, the last millisecond of the hour.
    EXPECT_EQ(files[0].end, (DateTimeCodes{20260228, 85959999}));
    EXPECT_EQ(files[6].name, "00730110.AVI");
    // The last recording of each source has a long name, so clients also meet one that does not
    // fit eight-dot-three.
    EXPECT_EQ(files[7].name, "00730111_continuous.avi");
    for (const ArchiveFile& f : files) {
        EXPECT_GT(f.size, 1024 * 1024);
        EXPECT_TRUE(f.folder.empty());
    }
    EXPECT_TRUE(archive.sourceFiles(3).empty());
}

TEST(DemoArchive, FoldersHoldOneOlderFilePerSource) {
    const DemoArchive archive(twoSources(), 20260301);
    const std::vector<ArchiveFile> files = archive.folderFiles("2026-02");
    ASSERT_EQ(files.size(), 2u);
    // Source 001, month 2, day 03, hour 10.
    EXPECT_EQ(files[0].name, "00120310.AVI");
    EXPECT_TRUE(archive.folderFiles("").empty());
    EXPECT_TRUE(archive.folderFiles("nope").empty());
}

TEST(DemoArchive, ArchivingMovesAFileIntoTheNewestFolder) {
    DemoArchive archive(twoSources(), 20260301);
    // The last argument holds rights as bits: 1 allows archiving, 2 allows deleting.
    const FileFunctionOutcome done =
        archive.apply("SRC\\Entrance\\00130109.AVI", kArchiveFunction, 1);
    EXPECT_EQ(done.result, FileFunctionResult::Done);
    // The file leaves one list and joins the other: 8 become 7, and 2 become 3.
    EXPECT_EQ(archive.sourceFiles(1).size(), 7u);
    EXPECT_EQ(archive.folderFiles("2026-02").size(), 3u);
    // No longer among the source's recordings, but in the newest folder.
    EXPECT_EQ(archive.apply("SRC\\Entrance\\00130109.AVI", kArchiveFunction, 1).result,
              FileFunctionResult::NotFound);
    EXPECT_EQ(archive.apply("ARC\\2026-02\\00130109.AVI", kArchiveFunction, 1).result,
              FileFunctionResult::AlreadyArchived);
    // A bare name is looked up in the folders as well as among the recordings, so it gives the
    // same result as the full path.
    EXPECT_EQ(archive.apply("00130109.AVI", kArchiveFunction, 1).result,
              FileFunctionResult::AlreadyArchived);
}

TEST(DemoArchive, FileFunctionsFailCleanly) {
    DemoArchive archive(twoSources(), 20260301);
    struct Case {
        const char* name;
        std::uint8_t function;
        std::int32_t rights;
        FileFunctionResult result;
    };
    // 00130108.AVI exists, so the NotFound rows that use it fail on the path alone, and their
    // right to delete rules out a refusal. The last three rows use the bare name, which is found,
    // so the function and the rights decide: 9 is unknown even with both rights.
    const Case cases[] = {
        {"missing.avi", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"SRC\\Entrance\\missing.avi", kDeleteFunction, 2, FileFunctionResult::NotFound},
        // Another source's folder, an archive folder, unknown prefixes and
        // cut paths do not find the source's file.
        {"SRC\\Alarm Panel\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"SRC\\Nobody\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"ARC\\2026-02\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"XYZ\\Entrance\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"SRC\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"ARC\\\\00130108.AVI", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"SRC\\Entrance\\", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"\\", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"00130108.AVI", 9, 3, FileFunctionResult::UnknownFunction},
        {"00130108.AVI", kDeleteFunction, 1, FileFunctionResult::NotAllowed},
        {"00130108.AVI", kArchiveFunction, 2, FileFunctionResult::NotAllowed},
    };
    for (const Case& c : cases) {
        const FileFunctionOutcome o = archive.apply(c.name, c.function, c.rights);
        // The function is a std::uint8_t, which a stream would print as a character, hence the
        // int().
        EXPECT_EQ(o.result, c.result) << c.name << " " << int(c.function);
        EXPECT_FALSE(o.message.empty());
    }
    // None of the failed calls may have changed the archive.
    EXPECT_EQ(archive.sourceFiles(1).size(), 8u);
}

TEST(DemoArchive, DeletingRemovesTheFileWhereverItIs) {
    DemoArchive archive(twoSources(), 20260301);
    EXPECT_EQ(archive.apply("ARC\\2026-01\\00710514.AVI", kDeleteFunction, 2).result,
              FileFunctionResult::Done);
    // Each folder began with one file for each of the two sources.
    EXPECT_EQ(archive.folderFiles("2026-01").size(), 1u);
    EXPECT_EQ(archive.apply("SRC\\Alarm Panel\\00730108.AVI", kDeleteFunction, 2).result,
              FileFunctionResult::Done);
    EXPECT_EQ(archive.sourceFiles(7).size(), 7u);
    EXPECT_EQ(archive.apply("ARC\\2026-01\\00710514.AVI", kDeleteFunction, 2).result,
              FileFunctionResult::NotFound);
}

TEST(DemoArchive, DaysRollOverMonthsAndYears) {
    const DemoArchive archive(twoSources(), 20260101);
    // Yesterday is 31 December 2025, so the month digit is C, for 12.
    EXPECT_EQ(archive.sourceFiles(1).front().name, "001C3108.AVI");
}

// A name is the source id as three base-36 digits, the month as one hexadecimal digit, then two
// digits each for day and hour. 32767 is 25 * 1296 + 10 * 36 + 7, which gives PA7, so the largest
// 16-bit id still fits; October becomes A.
TEST(DemoArchive, ShortNamesAreEightDotThree) {
    struct Case {
        std::int16_t source;
        std::int32_t date;
        int hour;
        const char* name;
    };
    const Case cases[] = {
        {1, 20260301, 8, "00130108.AVI"},
        {35, 20261005, 23, "00ZA0523.AVI"},
        {36, 20261231, 0, "010C3100.AVI"},
        {32767, 20260115, 14, "PA711514.AVI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DemoArchive::ShortFileName(c.source, c.date, c.hour), c.name) << c.source;
    }
}

TEST(DemoArchive, NamesAreUniqueAndAllButOneASourceFitTwelveCharacters) {
    std::vector<SourceConfig> sources = twoSources();
    sources.push_back(sources.front());
    // Id 36 is written 010, the first to carry into the second digit, and so has the same digits
    // as 001 in another order.
    sources.back().id = 36;
    // The 3rd: today's and last month's files share a day of the month.
    const DemoArchive archive(sources, 20260303);
    std::vector<ArchiveFile> all;
    for (const SourceConfig& s : sources) {
        const std::vector<ArchiveFile> files = archive.sourceFiles(s.id);
        all.insert(all.end(), files.begin(), files.end());
        // Eight characters, a dot and three more make 12.
        const auto longer = std::count_if(files.begin(), files.end(),
                                          [](const ArchiveFile& f) { return f.name.size() > 12; });
        EXPECT_EQ(longer, 1) << s.id;
    }
    for (const std::string& folder : archive.folders()) {
        const std::vector<ArchiveFile> files = archive.folderFiles(folder);
        all.insert(all.end(), files.begin(), files.end());
        for (const ArchiveFile& f : files) EXPECT_EQ(f.name.size(), 12u) << f.name;
    }
    // 3 sources with 8 recordings are 24, and 2 folders with 3 files add 6.
    ASSERT_EQ(all.size(), 30u);
    std::set<std::string> names;
    for (const ArchiveFile& f : all) names.insert(f.name);
    // A set keeps equal names once, so equal sizes mean that no name repeats.
    EXPECT_EQ(names.size(), all.size());
}

TEST(DemoArchive, SourceNamesMayRepeat) {
    std::vector<SourceConfig> sources = twoSources();
    sources.back().name = sources.front().name;  // both "Entrance"
    DemoArchive archive(sources, 20260301);
    // "Entrance" now fits two sources and the file belongs to the second, so a lookup that stopped
    // at the first source of that name would miss it.
    EXPECT_EQ(archive.apply("SRC\\Entrance\\00730108.AVI", kArchiveFunction, 1).result,
              FileFunctionResult::Done);
    EXPECT_EQ(archive.sourceFiles(7).size(), 7u);
}

}  // namespace
}  // namespace ostrel::server
