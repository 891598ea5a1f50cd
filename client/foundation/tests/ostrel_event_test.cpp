/*
 * Checks the byte form of events and event lists, the search by date and time, and a monitor that
 * finds the event at a vertical position. An event is two 8-byte doubles, date and time, with the
 * text after them; a list puts a 4-byte length before each event and stores no count. Parsing a
 * list replaces its old content and is all or nothing, so a failure leaves it empty. The monitor
 * works on a list it parsed or on one shared with it, and keeps an offset for each event. Events
 * are counted from 1.
 */
#include "client/foundation/core/ostrel_event.h"

#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"

namespace ostrel {
namespace {

// Puts the expected bytes together field by field, so toString is checked against the layout and
// not just against FromString. The text has no length of its own and runs to the end.
ByteString eventString(double date, double time, ByteView text) {
    return CommonLib::DoubleToStr(date) + CommonLib::DoubleToStr(time) + ByteString(text);
}

// The length counts the event's bytes without its own four: an event with the text "one" is stored
// as 19.
ByteString listEntry(ByteView eventBytes) {
    return CommonLib::LongToStr(static_cast<std::int32_t>(eventBytes.size())) +
           ByteString(eventBytes);
}

OstrelEvent makeEvent(double date, double time, ByteView text) {
    OstrelEvent event;
    event.SetData(date, time, text);
    return event;
}

TEST(OstrelEventTest, StringFormRoundTrip) {
    // 36000.25 has an exact binary form, and the bytes carry the whole double, so the values can
    // be compared without a tolerance.
    const OstrelEvent event = makeEvent(45358, 36000.25, "Kassa 3: 12,50");
    const ByteString bytes = event.toString();
    EXPECT_EQ(bytes, eventString(45358, 36000.25, "Kassa 3: 12,50"));
    OstrelEvent parsed;
    ASSERT_TRUE(parsed.FromString(bytes));
    EXPECT_EQ(parsed.getDate(), 45358);
    EXPECT_EQ(parsed.getTime(), 36000.25);
    EXPECT_EQ(parsed.getText(), "Kassa 3: 12,50");
}

TEST(OstrelEventTest, SixteenBytesGiveEmptyTextFewerFail) {
    OstrelEvent event = makeEvent(1, 2, "keep");
    // 15 bytes are one short of the two doubles. The failed call must leave date and text as they
    // were.
    EXPECT_FALSE(event.FromString(eventString(5, 6, "").substr(0, 15)));
    EXPECT_EQ(event.getText(), "keep");
    EXPECT_EQ(event.getDate(), 1);
    ASSERT_TRUE(event.FromString(eventString(5, 6, "")));
    EXPECT_EQ(event.getText(), "");
    EXPECT_EQ(event.getTime(), 6);
}

// The time counts only when the dates are equal: day 99 is earlier even with the larger time
// 80000. An equal moment is not after.
TEST(OstrelEventTest, IsAfterComparesDateFirst) {
    const OstrelEvent event = makeEvent(100, 500, "");
    EXPECT_TRUE(event.IsAfter(99, 80000));
    EXPECT_TRUE(event.IsAfter(100, 499.999));
    EXPECT_FALSE(event.IsAfter(100, 500));
    EXPECT_FALSE(event.IsAfter(101, 0));
}

TEST(OstrelEventTest, CloneAndDateTimeAreCopies) {
    OstrelEvent source = makeEvent(1, 2, "a");
    OstrelEvent copy;
    copy.CloneFrom(source);
    // Changed after the clone was taken, so a copy that still shared data with its source would
    // show "b" or 9 below.
    source.setText("b");
    source.getDateTime().setTime(9);  // the event's own moment
    EXPECT_EQ(source.getTime(), 9);
    EXPECT_EQ(copy.getText(), "a");
    EXPECT_EQ(copy.getTime(), 2);
    copy.setDateTime(PreciseDateTime(7, 8));
    double date = 0, time = 0;
    ByteString text;
    copy.GetData(date, time, text);
    EXPECT_EQ(date, 7);
    EXPECT_EQ(time, 8);
    EXPECT_EQ(text, "a");
}

// The count is the one expected after the call, also when parsing fails.
struct ListCase {
    const char* name;
    ByteString bytes;
    bool ok;
    int count;
};

TEST(OstrelEventListTest, ParseResults) {
    const ByteString good1 = listEntry(eventString(1, 10, "one"));
    const ByteString good2 = listEntry(eventString(1, 20, "two"));
    // The length claims 17 bytes, but only the 16 of an event with empty text follow.
    const ByteString secondOneBytePast = CommonLib::LongToStr(17) + eventString(1, 20, "");
    // Fewer than four bytes at the end cannot hold a length and are ignored. A length that is
    // negative, below 16 or larger than what is left fails the whole list, and events read before
    // it are dropped too, hence the count of 0 after good1.
    const ListCase cases[] = {
        {"empty", "", true, 0},
        {"three bytes", "\x01\x02\x03", true, 0},
        {"two events", good1 + good2, true, 2},
        {"trailing bytes ignored", good1 + "\x01\x02\x03", true, 1},
        {"second length one byte past the end", good1 + secondOneBytePast, false, 0},
        {"event too short", good1 + CommonLib::LongToStr(10) + ByteString(10, 'x'), false, 0},
        {"negative length", CommonLib::LongToStr(-1) + ByteString(20, 'x'), false, 0},
        {"huge length", CommonLib::LongToStr(0x7FFFFFFF) + ByteString(20, 'x'), false, 0},
        {"zero length", CommonLib::LongToStr(0), false, 0},
        {"length without data", good1 + CommonLib::LongToStr(16), false, 0},
    };
    for (const auto& c : cases) {
        OstrelEventList list;
        // An event from before must not survive, whether parsing succeeds or fails.
        list.AddEventObject(makeEvent(9, 9, "stale"));
        EXPECT_EQ(list.FromString(c.bytes), c.ok) << c.name;
        EXPECT_EQ(list.GetEventCount(), c.count) << c.name;
    }
}

TEST(OstrelEventListTest, EveryTruncationIsSafe) {
    ByteString whole;
    for (int i = 0; i < 3; ++i) whole += listEntry(eventString(1, i, "text"));
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        OstrelEventList list;
        const bool ok = list.FromString(ByteView(whole).substr(0, size));
        // Up to three bytes past a whole entry are ignored; from the fourth on they are a length
        // without all its data. Size 27 gives one event, size 28 fails, and size 48 gives two.
        EXPECT_EQ(ok, size % 24 < 4) << size;  // 24 = 4 + 16 + 4 bytes per entry
        if (ok)
            EXPECT_EQ(list.GetEventCount(), static_cast<int>(size / 24)) << size;
        else
            EXPECT_EQ(list.GetEventCount(), 0) << size;
    }
}

TEST(OstrelEventListTest, ManyEventsAndToStringGivesBackTheBytes) {
    ByteString bytes;
    // The texts grow from 0 to 24 characters, so each entry has a different size and a wrong step
    // from one to the next would show.
    for (int i = 0; i < 25; ++i) bytes += listEntry(eventString(2, i, ByteString(i, 'e')));
    OstrelEventList list;
    // The extra byte is ignored and not kept, so toString below gives back the bytes without it.
    ASSERT_TRUE(list.FromString(bytes + "\x01"));
    EXPECT_EQ(list.GetEventCount(), 25);
    EXPECT_EQ(list.GetEvent(25)->getText(), ByteString(24, 'e'));
    EXPECT_EQ(list.toString(), bytes);
    // Positions run from 1 to 25, and those just outside give null.
    EXPECT_EQ(list.GetEvent(0), nullptr);
    EXPECT_EQ(list.GetEvent(26), nullptr);
    EXPECT_EQ(OstrelEventList().toString(), "");
}

TEST(OstrelEventListTest, IndexByDateTime) {
    OstrelEventList list;
    EXPECT_EQ(list.GetEventIndexByDateTime(1, 0), -1);
    list.AddEventObject(makeEvent(1, 10 * 3600, "10:00"));
    list.AddEventObject(makeEvent(1, 10 * 3600 + 300, "10:05"));
    list.AddEventObject(makeEvent(1, 10 * 3600 + 600, "10:10"));
    const struct {
        double date, time;
        int index;
    } cases[] = {
        {1, 10 * 3600 + 300, 2}, {1, 9 * 3600, 0}, {1, 11 * 3600, 3},
        {1, 10 * 3600, 1},       {0, 86000, 0},    {2, 0, 3},
    };
    // The answer is the position of the last event that is not later than the given moment: 10:05
    // itself gives 2 and 11:00 gives 3. A moment before the first event gives 0, while an empty
    // list gives -1, as checked above.
    for (const auto& c : cases)
        EXPECT_EQ(list.GetEventIndexByDateTime(c.date, c.time), c.index) << c.time;
}

TEST(OstrelEventListMonitorTest, HitTestsByStoredOffsets) {
    OstrelEventListMonitor monitor;
    EXPECT_EQ(monitor.GetEventCount(), 0);
    EXPECT_EQ(monitor.GetClickedEventIndex(0, 0), -1);
    ByteString bytes;
    for (int i = 0; i < 3; ++i) bytes += listEntry(eventString(1, i, "e"));
    ASSERT_TRUE(monitor.FromString(bytes));
    ASSERT_EQ(monitor.GetEventCount(), 3);
    // Offsets never stored are 0 and never hit.
    EXPECT_EQ(monitor.GetClickedEventIndex(5, 0), -1);
    // Each offset acts as the lower edge of its event, and the first event whose offset is greater
    // than y is hit. So 19.5 gives 1, 20 already gives 2, and 60 is past the last edge and gives
    // -1. A position above the list, such as -5, counts as the first event.
    monitor.setVerticalOffset(1, 20);
    monitor.setVerticalOffset(2, 40);
    monitor.setVerticalOffset(3, 60);
    const struct {
        float y;
        int index;
    } cases[] = {{30, 2}, {60, -1}, {0, 1}, {19.5f, 1}, {20, 2}, {59.9f, 3}, {-5, 1}};
    for (const auto& c : cases) EXPECT_EQ(monitor.GetClickedEventIndex(123, c.y), c.index) << c.y;
    EXPECT_EQ(monitor.getVerticalOffset(2), 40);
    // Out of range: read as 0, stores ignored.
    monitor.setVerticalOffset(4, 99);
    monitor.setVerticalOffset(0, 99);
    EXPECT_EQ(monitor.getVerticalOffset(4), 0);
    EXPECT_EQ(monitor.getVerticalOffset(0), 0);
}

TEST(OstrelEventListMonitorTest, FromStringResetsOffsets) {
    OstrelEventListMonitor monitor;
    const ByteString bytes = listEntry(eventString(1, 1, "a")) + listEntry(eventString(1, 2, "b"));
    ASSERT_TRUE(monitor.FromString(bytes));
    monitor.setVerticalOffset(1, 20);
    monitor.setVerticalOffset(2, 40);
    // The bytes and the number of events are the same as before, yet the offsets must start again
    // from 0.
    ASSERT_TRUE(monitor.FromString(bytes));
    EXPECT_EQ(monitor.getVerticalOffset(1), 0);
    EXPECT_EQ(monitor.getVerticalOffset(2), 0);
    // A length of 100 with nothing behind it fails, and the two events from before are gone.
    EXPECT_FALSE(monitor.FromString(CommonLib::LongToStr(100)));
    EXPECT_EQ(monitor.GetEventCount(), 0);
    EXPECT_EQ(monitor.GetEvent(1), nullptr);
}

TEST(OstrelEventListMonitorTest, SharedListSizesOffsets) {
    // The monitor keeps the shared list itself and no copy, so a text changed through this pointer
    // shows up in the monitor.
    auto list = std::make_shared<OstrelEventList>();
    list->AddEventObject(makeEvent(1, 1, "a"));
    list->AddEventObject(makeEvent(1, 2, "b"));
    OstrelEventListMonitor monitor;
    monitor.setEventList(list);
    EXPECT_EQ(monitor.GetEventCount(), 2);
    EXPECT_EQ(monitor.GetEvent(2)->getText(), "b");
    // 1.5 lies between the two events, so the earlier one is found.
    EXPECT_EQ(monitor.GetEventIndexByDateTime(1, 1.5), 1);
    list->GetEvent(2)->setText("shared");
    EXPECT_EQ(monitor.GetEvent(2)->getText(), "shared");
    // Without a list the monitor answers as if it had an empty one.
    monitor.setEventList(nullptr);
    EXPECT_EQ(monitor.GetEventCount(), 0);
    EXPECT_EQ(monitor.GetEvent(1), nullptr);
    EXPECT_EQ(monitor.GetEventIndexByDateTime(1, 1), -1);
    EXPECT_EQ(monitor.GetClickedEventIndex(0, 0), -1);
}

}  // namespace
}  // namespace ostrel
