/*
 * Checks the filter list and its file form: a 16-bit count, low byte first, then for each filter a
 * name and a definition, both with a 16-bit length in front. Sample() and kSampleBytes hold the
 * same three filters in memory and as bytes, so most tests convert one and compare it with the
 * other. Further tests cut or overwrite the bytes, delete records, and pass the list through a
 * file on disk.
 */
#include "client/session/state/filter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using namespace std::string_literals;

// The second filter has an empty definition and the third name starts with a non-ASCII byte, so a
// zero length and a byte above 0x7F both go through the format.
FilterRecordList Sample() {
    FilterRecordList list;
    list.Append({"Cash", "TEXT=cash"});
    list.Append({"Empty", ""});
    list.Append({"\xD5ige", "A&B"s});
    return list;
}

// The pieces are split because a hex escape takes in any hex digits after it: "\x00Cash" would
// swallow the C and a. The s suffix keeps the zero bytes, which would otherwise end the string.
const ByteString kSampleBytes =
    "\x03\x00"s
    "\x04\x00"
    "Cash"
    "\x09\x00"
    "TEXT=cash"s
    "\x05\x00"
    "Empty"
    "\x00\x00"s
    "\x04\x00"
    "\xD5ige"
    "\x03\x00"
    "A&B"s;

TEST(FiltersFile, LayoutByteForByte) {
    EXPECT_EQ(Sample().ToFileBytes(), kSampleBytes);
    EXPECT_EQ(FilterRecordList().ToFileBytes(), "\x00\x00"s);
}

TEST(FiltersFile, RoundTripKeepsEveryRecordInOrder) {
    const FilterRecordList read = FilterRecordList::FromFileBytes(kSampleBytes);
    EXPECT_EQ(read, Sample());
    // Positions count from 1 and at() returns a pointer, so null is ruled out before it is
    // dereferenced.
    ASSERT_NE(read.at(2), nullptr);
    EXPECT_EQ(read.at(2)->Definition, "");
}

// 0xFFFF reads as -1, and a single byte is too short to hold a count. The records that follow are
// ignored in both of the longer inputs.
TEST(FiltersFile, CountBelowOneIsEmpty) {
    EXPECT_EQ(FilterRecordList::FromFileBytes("\x00\x00\x01\x00x\x01\x00y"s).Count(), 0);
    EXPECT_EQ(FilterRecordList::FromFileBytes("\xFF\xFF\x01\x00x\x01\x00y"s).Count(), 0);
    EXPECT_EQ(FilterRecordList::FromFileBytes("\x01"s).Count(), 0);
}

TEST(FiltersFile, TruncatedAtEveryOffsetGivesTheWholeFiltersBeforeTheCut) {
    // Filters end at offsets 19, 28 and 39.
    for (std::size_t size = 0; size <= kSampleBytes.size(); ++size) {
        const FilterRecordList list =
            FilterRecordList::FromFileBytes(ByteView(kSampleBytes).substr(0, size));
        // At size 27 the second filter still lacks one byte of its definition length, so one
        // filter is expected; at 28 it is complete.
        const std::int16_t expected = size >= 39 ? 3 : size >= 28 ? 2 : size >= 19 ? 1 : 0;
        ASSERT_EQ(list.Count(), expected) << "size " << size;
        for (std::int16_t n = 1; n <= expected; ++n) EXPECT_EQ(*list.at(n), *Sample().at(n));
    }
}

TEST(FiltersFile, CorruptedLengthAtEveryOffsetNeverReadsPastTheEnd) {
    // Every byte in turn set to 0xFF and 0x7F: the reader must stop cleanly
    // with the filters it could read whole.
    for (std::size_t i = 0; i < kSampleBytes.size(); ++i) {
        // In the high byte of a length, 0xFF sets the sign bit and 0x7F makes a large positive
        // number. The expected count is a range because a changed text byte loses no filter, while
        // a changed length may.
        for (char value : {'\xFF', '\x7F'}) {
            ByteString bytes = kSampleBytes;
            bytes[i] = value;
            const FilterRecordList list = FilterRecordList::FromFileBytes(bytes);
            EXPECT_LE(list.Count(), 3);
            EXPECT_GE(list.Count(), 0);
        }
    }
}

// Positions 0, 4 and -1 lie outside 1 to 3 and leave the list as it was.
TEST(FilterList, DeleteMovesLaterRecordsDown) {
    FilterRecordList list = Sample();
    list.DeleteFilter(0);
    list.DeleteFilter(4);
    list.DeleteFilter(-1);
    EXPECT_EQ(list, Sample());
    list.DeleteFilter(2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.at(1)->Name, "Cash");
    EXPECT_EQ(list.at(2)->Name, "\xD5ige");
    FilterRecordList one;
    one.Append({FilterRecordList::kNewFilterName.data(), ""});
    one.DeleteFilter(1);
    EXPECT_EQ(one.Count(), 0);
    EXPECT_EQ(one.at(1), nullptr);
}

class FiltersFileOnDisk : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path path = folder.file("Filters.kf");
};

// Loading must not create the file as a side effect.
TEST_F(FiltersFileOnDisk, MissingFileGivesAnEmptyListAndNoFile) {
    EXPECT_EQ(LoadFilters(path).Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FiltersFileOnDisk, SaveThenLoad) {
    ASSERT_TRUE(SaveFilters(path, Sample()));
    EXPECT_EQ(LoadFilters(path), Sample());
    // Saving an empty list over three filters must leave just the two count bytes, with nothing of
    // the old content behind them.
    ASSERT_TRUE(SaveFilters(path, FilterRecordList()));
    EXPECT_EQ(LoadFilters(path).Count(), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
}

}  // namespace
}  // namespace ostrel
