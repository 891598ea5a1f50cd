#include "server/demo_archive.h"

#include <gtest/gtest.h>

namespace ostrel::server {
namespace {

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

TEST(DemoArchive, FoldersAreTheTwoMonthsBeforeToday) {
    EXPECT_EQ(DemoArchive(twoSources(), 20260115).folders(),
              (std::vector<std::string>{"2025-12", "2025-11"}));
    EXPECT_EQ(DemoArchive(twoSources(), 20261217).folders(),
              (std::vector<std::string>{"2026-11", "2026-10"}));
}

TEST(DemoArchive, EachSourceHasFourHoursOnEachOfTheLastTwoDays) {
    const DemoArchive archive(twoSources(), 20260301);
    const std::vector<ArchiveFile> files = archive.sourceFiles(7);
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0].name, "cam7_20260228_0800.avi");
    EXPECT_EQ(files[0].start, (DateTimeCodes{20260228, 80000000}));
    EXPECT_EQ(files[0].end, (DateTimeCodes{20260228, 85959999}));
    EXPECT_EQ(files[7].name, "cam7_20260301_1100.avi");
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
    EXPECT_EQ(files[0].name, "cam1_20260203_1000.avi");
    EXPECT_TRUE(archive.folderFiles("").empty());
    EXPECT_TRUE(archive.folderFiles("nope").empty());
}

TEST(DemoArchive, ArchivingMovesAFileIntoTheNewestFolder) {
    DemoArchive archive(twoSources(), 20260301);
    const FileFunctionOutcome done = archive.apply("cam1_20260301_0900.avi", kArchiveFunction, 1);
    EXPECT_EQ(done.result, FileFunctionResult::Done);
    EXPECT_EQ(archive.sourceFiles(1).size(), 7u);
    EXPECT_EQ(archive.folderFiles("2026-02").size(), 3u);
    EXPECT_EQ(archive.apply("cam1_20260301_0900.avi", kArchiveFunction, 1).result,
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
    const Case cases[] = {
        {"missing.avi", kDeleteFunction, 2, FileFunctionResult::NotFound},
        {"cam1_20260301_0800.avi", 9, 3, FileFunctionResult::UnknownFunction},
        {"cam1_20260301_0800.avi", kDeleteFunction, 1, FileFunctionResult::NotAllowed},
        {"cam1_20260301_0800.avi", kArchiveFunction, 2, FileFunctionResult::NotAllowed},
    };
    for (const Case& c : cases) {
        const FileFunctionOutcome o = archive.apply(c.name, c.function, c.rights);
        EXPECT_EQ(o.result, c.result) << c.name << " " << int(c.function);
        EXPECT_FALSE(o.message.empty());
    }
    EXPECT_EQ(archive.sourceFiles(1).size(), 8u);
}

TEST(DemoArchive, DeletingRemovesTheFileWhereverItIs) {
    DemoArchive archive(twoSources(), 20260301);
    EXPECT_EQ(archive.apply("cam7_20260105_1400.avi", kDeleteFunction, 2).result,
              FileFunctionResult::Done);
    EXPECT_EQ(archive.folderFiles("2026-01").size(), 1u);
    EXPECT_EQ(archive.apply("cam7_20260105_1400.avi", kDeleteFunction, 2).result,
              FileFunctionResult::NotFound);
}

TEST(DemoArchive, DaysRollOverMonthsAndYears) {
    const DemoArchive archive(twoSources(), 20260101);
    EXPECT_EQ(archive.sourceFiles(1).front().name, "cam1_20251231_0800.avi");
}

}  // namespace
}  // namespace ostrel::server
