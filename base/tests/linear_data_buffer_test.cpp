/*
 * Drives LinearDataBuffer as a byte queue: data is appended behind, taken or dropped at the front,
 * and searched or overwritten in between. Besides the contents, the tests watch the capacity and
 * the offset at which the data starts in its storage, since these tell whether an append wrote
 * behind the data, moved it to the front or grew the storage. Fixed cases cover these paths and
 * the refusals. A seeded random run then compares the contents with a plain string after each
 * step.
 */
#include "base/linear_data_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace ostrel {
namespace {

// The letters repeat after 26 bytes. The growth tests build the data already held from 'a' and the
// appended data from 'A', which keeps the two apart in a comparison.
ByteString pattern(std::int32_t length, char first = 'a') {
    ByteString bytes(static_cast<std::size_t>(length), '\0');
    for (std::int32_t i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(first + i % 26);
    return bytes;
}

// A buffer of the given capacity whose data (length bytes) begins at offset
// start: appended from an empty buffer, then the front dropped.
LinearDataBuffer bufferAt(std::int32_t capacity, std::int32_t start, std::int32_t length,
                          std::int32_t maximum = 1048576) {
    // start + length must fit in the capacity, or the append would grow the storage and spoil the
    // offsets asked for. With both 0 the append is refused and the buffer just stays empty.
    LinearDataBuffer buffer(capacity, maximum);
    buffer.AppendStr(pattern(start + length));
    buffer.DiscardBytes(start);
    return buffer;
}

// Valid only while the buffer still uses that storage, as pointers into different arrays cannot be
// subtracted; the growth test therefore skips it once the storage has grown.
std::int32_t startOffset(const LinearDataBuffer& buffer, const std::uint8_t* storageBefore) {
    return static_cast<std::int32_t>(buffer.getDataStartPtr() - storageBefore);
}

TEST(LinearDataBuffer, NewBufferHasDefaultSizes) {
    LinearDataBuffer buffer;
    EXPECT_EQ(buffer.getBufferSize(), 1024);
    EXPECT_EQ(buffer.getMaxBufferSize(), 1048576);
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.getDataLen(), 0);
    // An empty buffer gives a null view, whatever its capacity.
    MemoryChunkPtr view = buffer.getMemoryChunkPtr();
    EXPECT_TRUE(view.isNULL());
    EXPECT_EQ(view.getLength(), 0);
}

TEST(LinearDataBuffer, InitLimitsTheCapacityToTheMaximum) {
    LinearDataBuffer buffer;
    buffer.AppendStr("abc");
    // The 5000 asked for is cut to the maximum of 2000, and the three bytes held are dropped.
    buffer.init(5000, 2000);
    EXPECT_EQ(buffer.getBufferSize(), 2000);
    EXPECT_EQ(buffer.getMaxBufferSize(), 2000);
    EXPECT_TRUE(buffer.isEmpty());

    // Negative sizes count as 0, and under a maximum of 0 not even one byte fits.
    buffer.init(-3, -3);
    EXPECT_EQ(buffer.getBufferSize(), 0);
    EXPECT_EQ(buffer.AppendStr("a"), AppendResult::Refused);
}

// One append to a buffer in the given state. startAfter is compared only when the storage stays
// the same, so the 0 in the Grown rows is not checked.
struct GrowthCase {
    const char* name;
    std::int32_t capacity, start, length, append;
    AppendResult result;
    std::int32_t capacityAfter;
    std::int32_t startAfter;
};

class LinearDataBufferGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LinearDataBufferGrowth, FollowsTheGrowthRule) {
    const GrowthCase& c = GetParam();
    LinearDataBuffer buffer = bufferAt(c.capacity, c.start, c.length);
    ASSERT_EQ(buffer.getBufferSize(), c.capacity);
    // Steps back from the data to offset 0 of the storage. This must be taken before the append,
    // which may move the data.
    const std::uint8_t* storage = buffer.getDataStartPtr() - c.start;
    const ByteString before = buffer.ShowDataStr(-1, 0);

    const ByteString added = pattern(c.append, 'A');
    EXPECT_EQ(buffer.AppendStr(added), c.result);
    EXPECT_EQ(buffer.getBufferSize(), c.capacityAfter);
    EXPECT_EQ(buffer.getDataLen(), c.length + c.append);
    EXPECT_EQ(buffer.ShowDataStr(-1, 0), before + added);
    if (c.capacityAfter == c.capacity && c.result != AppendResult::Grown) {
        EXPECT_EQ(startOffset(buffer, storage), c.startAfter);
    }
}

// Holding 1000 bytes and adding 100 needs 1100, too much for 1024 even from the front, so the
// capacity becomes 2 x 1100 = 2200; from empty, 2 x 40 = 80. With 400 bytes at offset 500, adding
// 200 would end at 1100, and the capacity becomes 500 + 400 + 2 x 200 = 1300. With just 100 bytes
// at offset 900, the data moves to the front and the capacity stays.
INSTANTIATE_TEST_SUITE_P(
    Table, LinearDataBufferGrowth,
    ::testing::Values(
        GrowthCase{"FitsBehind", 1024, 0, 100, 50, AppendResult::Appended, 1024, 0},
        GrowthCase{"FitsBehindAfterStart", 1024, 500, 100, 50, AppendResult::Appended, 1024, 500},
        GrowthCase{"FillsExactly", 1024, 0, 1000, 24, AppendResult::Appended, 1024, 0},
        GrowthCase{"DoublesWhatIsNeeded", 1024, 0, 1000, 100, AppendResult::Grown, 2200, 0},
        GrowthCase{"SmallDataIsCompacted", 1024, 900, 100, 50, AppendResult::Appended, 1024, 0},
        GrowthCase{"LargeDataGrowsByTwiceTheAppend", 1024, 500, 400, 200, AppendResult::Grown, 1300,
                   0},
        GrowthCase{"EmptyBufferGrows", 16, 0, 0, 40, AppendResult::Grown, 80, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinearDataBuffer, GrowthStopsAtTheMaximum) {
    LinearDataBuffer buffer(1024, 10000000);
    ASSERT_EQ(buffer.AppendStr(pattern(10000000 - 10)), AppendResult::Grown);
    EXPECT_EQ(buffer.getBufferSize(), 10000000) << "twice the need is limited to the maximum";
    // The 9999990 bytes held leave room for 10. An append of 11 is refused whole, with no part of
    // it written, and 10 then fill the buffer to its last byte.
    EXPECT_EQ(buffer.AppendStr(pattern(11)), AppendResult::Refused);
    EXPECT_EQ(buffer.getDataLen(), 10000000 - 10);
    EXPECT_EQ(buffer.AppendStr(pattern(10)), AppendResult::Appended);
    EXPECT_EQ(buffer.getDataLen(), 10000000);
}

TEST(LinearDataBuffer, CompactsWhenGrowingWouldPassTheMaximum) {
    // 600 of 1000 bytes in use from offset 300: growing to 300 + 600 + 2 x 200
    // passes the maximum of 1000, so the data moves to the front instead.
    LinearDataBuffer buffer = bufferAt(1000, 300, 600, 1000);
    const std::uint8_t* storage = buffer.getDataStartPtr() - 300;
    EXPECT_EQ(buffer.AppendStr(pattern(200, 'A')), AppendResult::Appended);
    EXPECT_EQ(buffer.getBufferSize(), 1000);
    // The data now starts at offset 0 of the same storage: 600 + 200 bytes fit in 1000 there,
    // while from offset 300 they would end at 1100.
    EXPECT_EQ(buffer.getDataStartPtr(), storage);
    // The first 300 letters were dropped, so the data kept begins at letter 300 % 26 = 14, an 'o',
    // and not at 'a'.
    EXPECT_EQ(buffer.ShowDataStr(-1, 0), pattern(900).substr(300) + pattern(200, 'A'));
}

TEST(LinearDataBuffer, RefusesEmptyNegativeAndNullAppends) {
    LinearDataBuffer buffer;
    buffer.AppendStr("abc");
    // Refused stands for nothing to append as well as for no room, so a caller that may pass an
    // empty text must not take it for a full buffer.
    EXPECT_EQ(buffer.AppendStr(""), AppendResult::Refused);
    EXPECT_EQ(buffer.Append("x", 0), AppendResult::Refused);
    EXPECT_EQ(buffer.Append("x", -1), AppendResult::Refused);
    EXPECT_EQ(buffer.Append(nullptr, 4), AppendResult::Refused);
    EXPECT_EQ(buffer.AppendMemoryChunk(MemoryChunkPtr()), AppendResult::Refused);
    EXPECT_EQ(buffer.view(), "abc");
}

TEST(LinearDataBuffer, AppendMemoryChunkCopiesTheViewBytes) {
    LinearDataBuffer buffer;
    // The explicit length is needed because the first byte is 0, which would end a C string at
    // once.
    const ByteString raw("\x00\xff\x80", 3);
    EXPECT_EQ(buffer.AppendMemoryChunk(MemoryChunkPtr::overBytes(raw)), AppendResult::Appended);
    EXPECT_EQ(buffer.view(), raw);
    MemoryChunkPtr view = buffer.getMemoryChunkPtr();
    EXPECT_EQ(view.getPointer(), buffer.getDataStartPtr());
    EXPECT_EQ(view.getLength(), 3);
}

TEST(LinearDataBuffer, PopDataStrTakesFromTheFront) {
    LinearDataBuffer buffer;
    buffer.AppendStr("hello");
    // A count of 0 or -7 takes nothing, while -1 has a meaning of its own and takes all that is
    // left.
    EXPECT_EQ(buffer.PopDataStr(0), "");
    EXPECT_EQ(buffer.PopDataStr(-7), "");
    EXPECT_EQ(buffer.getDataLen(), 5);
    EXPECT_EQ(buffer.PopDataStr(2), "he");
    EXPECT_EQ(buffer.view(), "llo");
    EXPECT_EQ(buffer.PopDataStr(-1), "llo");
    EXPECT_TRUE(buffer.isEmpty());

    buffer.AppendStr("hello");
    const std::uint8_t* storage = buffer.getDataStartPtr();
    // The count is cut to the five bytes held, so the caller learns from the result how much was
    // taken.
    EXPECT_EQ(buffer.PopDataStr(99), "hello");
    EXPECT_EQ(buffer.getDataStartPtr(), storage) << "an emptied buffer starts at 0 again";
}

struct ShowCase {
    std::int32_t byteCount, offset;
    const char* expected;
};

TEST(LinearDataBuffer, ShowDataStrClampsWithoutTaking) {
    // A count of -1 means up to the end, and an offset outside the data gives an empty text.
    // INT32_MAX from offset 1 must be cut to the 4 bytes left without adding the two, as that sum
    // would overflow.
    const ShowCase cases[] = {
        {10, 3, "de"}, {2, -1, ""}, {-1, 0, "abcde"}, {-1, 2, "cde"},
        {2, 1, "bc"},  {0, 0, ""},  {-5, 0, ""},      {1, 5, ""},
        {-1, 5, ""},   {-1, 9, ""}, {3, 9, ""},       {INT32_MAX, 1, "bcde"},
    };
    LinearDataBuffer buffer;
    buffer.AppendStr("abcde");
    for (const ShowCase& c : cases) {
        EXPECT_EQ(buffer.ShowDataStr(c.byteCount, c.offset), c.expected)
            << c.byteCount << ", " << c.offset;
    }
    EXPECT_EQ(buffer.view(), "abcde");
}

TEST(LinearDataBuffer, DiscardBytesDropsAtMostTheData) {
    LinearDataBuffer buffer;
    buffer.AppendStr("abcde");
    buffer.DiscardBytes(-3);
    buffer.DiscardBytes(0);
    EXPECT_EQ(buffer.view(), "abcde");
    buffer.DiscardBytes(2);
    EXPECT_EQ(buffer.view(), "cde");
    buffer.DiscardBytes(100);
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.getMemoryChunkPtr().getLength(), 0);
}

TEST(LinearDataBuffer, DroppedBytesStayReadableUntilTheNextAppend) {
    LinearDataBuffer buffer;
    buffer.AppendStr("frame-one|rest");
    // The view points into the buffer's storage and holds no copy. Discarding moves only the start
    // of the data, so a frame can be dropped first and its fields read afterwards, but not past an
    // append, which may move or replace the bytes.
    MemoryChunkPtr field(buffer.getDataStartPtr(), 9);
    buffer.DiscardBytes(10);
    EXPECT_TRUE(field.equalsString("frame-one"));
}

TEST(LinearDataBuffer, ResizeBufferNeverDropsData) {
    LinearDataBuffer buffer(64, 1000);
    buffer.AppendStr(pattern(30));
    buffer.DiscardBytes(10);
    // Twenty bytes are held, so a request for 10 is raised to 20, as is the later -1, while 5000
    // is cut to the maximum of 1000.
    buffer.ResizeBuffer(10);
    EXPECT_EQ(buffer.getBufferSize(), 20);
    EXPECT_EQ(buffer.view(), pattern(30).substr(10));

    buffer.ResizeBuffer(5000);
    EXPECT_EQ(buffer.getBufferSize(), 1000);
    buffer.ResizeBuffer(-1);
    EXPECT_EQ(buffer.getBufferSize(), 20);
    EXPECT_EQ(buffer.view(), pattern(30).substr(10));
}

TEST(LinearDataBuffer, ResizeToTheSameCapacityKeepsTheStart) {
    LinearDataBuffer buffer = bufferAt(100, 40, 10);
    const std::uint8_t* data = buffer.getDataStartPtr();
    buffer.ResizeBuffer(100);
    // An equal address shows that the data stayed at offset 40 and was not moved to the front.
    EXPECT_EQ(buffer.getDataStartPtr(), data);
}

TEST(LinearDataBuffer, ClearKeepsTheStorage) {
    LinearDataBuffer buffer(16, 1000);
    buffer.AppendStr(pattern(100));
    // The 100 bytes did not fit in 16, so the storage has grown; clear keeps the grown capacity
    // and does not go back to 16.
    const std::int32_t capacity = buffer.getBufferSize();
    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.getBufferSize(), capacity);
}

TEST(LinearDataBuffer, SearchStrFindsBytes) {
    LinearDataBuffer buffer;
    buffer.AppendStr("xxabcab");
    buffer.DiscardBytes(1);
    // Positions count from the first byte held, not from the start of the storage: the data is now
    // xabcab, with ab at 1.
    EXPECT_EQ(buffer.SearchStr("ab"), 1);
    EXPECT_EQ(buffer.SearchStr("abd"), -1);
    // One byte longer than the data, so it cannot match.
    EXPECT_EQ(buffer.SearchStr("xabcabx"), -1);
}

TEST(LinearDataBuffer, OverwriteAtStaysInsideTheData) {
    LinearDataBuffer buffer;
    buffer.AppendStr("abcdef");
    buffer.DiscardBytes(1);
    EXPECT_TRUE(buffer.overwriteAt(1, "XY"));
    EXPECT_EQ(buffer.view(), "bXYef");
    // 4 + 2 passes the five bytes held, so nothing is written, not even the X that would fit. An
    // empty text at 5, the very end, is accepted.
    EXPECT_FALSE(buffer.overwriteAt(4, "XY"));
    EXPECT_FALSE(buffer.overwriteAt(-1, "X"));
    EXPECT_TRUE(buffer.overwriteAt(5, ""));
    EXPECT_EQ(buffer.view(), "bXYef");
}

TEST(LinearDataBuffer, MovedFromBufferIsEmptyAndRefusesAppends) {
    LinearDataBuffer buffer;
    buffer.AppendStr("abc");
    LinearDataBuffer other(std::move(buffer));
    EXPECT_EQ(other.view(), "abc");
    EXPECT_TRUE(buffer.isEmpty());  // NOLINT(bugprone-use-after-move)
    // A moved-from buffer takes no more data, so an append to it by mistake is reported and does
    // not start a second queue.
    EXPECT_EQ(buffer.AppendStr("x"), AppendResult::Refused);
}

// Random appends and removals against a plain string: the contents must
// always match and the invariants must hold.
TEST(LinearDataBuffer, RandomTrafficKeepsTheBytesInOrder) {
    // The fixed seed draws the same sequence on each run, so a failing step can be replayed.
    std::mt19937 random(12345);
    LinearDataBuffer buffer(8, 5000);
    ByteString model;
    char next = 0;
    for (int step = 0; step < 20000; ++step) {
        const int action = static_cast<int>(random() % 4);
        if (action < 2) {
            const auto count = static_cast<std::int32_t>(random() % 300);
            ByteString chunk;
            // The byte values count on from chunk to chunk, which makes lost or swapped stretches
            // show up.
            for (std::int32_t i = 0; i < count; ++i) chunk.push_back(next++);
            const AppendResult result = buffer.AppendStr(chunk);
            // An append must succeed whenever it has bytes and the total stays within 5000; space
            // left unused at the front is no reason to refuse.
            if (count > 0 && model.size() + chunk.size() <= 5000) {
                ASSERT_NE(result, AppendResult::Refused);
                model += chunk;
            } else {
                ASSERT_EQ(result, AppendResult::Refused);
                // The refused bytes never entered the buffer, so the counter goes back and the
                // next chunk continues the sequence.
                next = static_cast<char>(next - count);
            }
        } else if (action == 2) {
            const auto count = static_cast<std::int32_t>(random() % 400);
            buffer.DiscardBytes(count);
            // erase removes at most what is there, which matches DiscardBytes for counts beyond
            // the data.
            model.erase(0, static_cast<std::size_t>(count));
        } else {
            // Ranges from -1 to 198, so that taking everything is drawn as well.
            const auto count = static_cast<std::int32_t>(random() % 200) - 1;
            ByteString taken = buffer.PopDataStr(count);
            const std::size_t expected =
                count == -1 ? model.size()
                            : std::min<std::size_t>(count < 0 ? 0 : count, model.size());
            ASSERT_EQ(taken, model.substr(0, expected));
            model.erase(0, expected);
        }
        ASSERT_EQ(buffer.view(), model);
        ASSERT_LE(buffer.getDataLen(), buffer.getBufferSize());
        ASSERT_LE(buffer.getBufferSize(), buffer.getMaxBufferSize());
    }
}

TEST(LinearDataBuffer, AReaderWritesStraightBehindTheDataAndCommitsWhatItWrote) {
    LinearDataBuffer buffer(8, 32);
    ASSERT_EQ(buffer.AppendStr("abcdef"), AppendResult::Appended);
    buffer.DiscardBytes(4);
    // Room for 20 more: the data moves and the storage grows as an append would.
    std::uint8_t* back = buffer.reserveBack(20);
    ASSERT_NE(back, nullptr);
    // Reserving leaves the length alone. Of the 20 bytes reserved, only the 10 written and then
    // committed become data.
    std::memcpy(back, "0123456789", 10);
    buffer.commitBack(10);
    EXPECT_EQ(buffer.view(), "ef0123456789");
    // Past the maximum: refused, nothing changed.
    EXPECT_EQ(buffer.reserveBack(21), nullptr);
    // With 12 bytes held under a maximum of 32, at most 20 can be reserved, so the 21 above is
    // refused; 0 asks for no room and gives null too.
    EXPECT_EQ(buffer.reserveBack(0), nullptr);
    EXPECT_EQ(buffer.view(), "ef0123456789");
    // A commit past the storage or of nothing adds nothing.
    buffer.commitBack(buffer.getBufferSize());
    // The commit above asked for a whole capacity on top of the 12 bytes held; it is ignored, not
    // cut to the room left.
    buffer.commitBack(-1);
    EXPECT_EQ(buffer.view(), "ef0123456789");
}

}  // namespace
}  // namespace ostrel
