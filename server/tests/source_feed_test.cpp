/*
 * Maps wall-clock time to numbered slots and checks the frame a source gives for a slot. The usual
 * path is slotAt() for the number, then frameFor() or messageFor() for the content, which is
 * compared with receiptLine(), eventText() or localCodes() called directly with the same slot or
 * its start. The feeds here run at a time scale of 0.01, which shortens the interval of text
 * sources but leaves those of pictures and sound as they are.
 */
#include "server/source_feed.h"

#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/ostrel_event.h"
#include "receiver/protocol/messages.h"
#include "server/receipt_lines.h"
#include "server/server_config.h"
#include "server/server_messages.h"

namespace ostrel::server {
namespace {

using namespace std::chrono_literals;

SourceConfig source(std::int16_t id, SourceKind kind) {
    SourceConfig config;
    config.id = id;
    config.name = "S" + std::to_string(id);
    config.kind = kind;
    config.picture = PictureSettings{128, 96, 25, 60, 0.2};
    return config;
}

FeedTiming timing() {
    FeedTiming t;
    t.timeScale = 0.01;
    t.epoch = WallClock::now();
    return t;
}

TEST(SourceFeed, SlotsFollowTheRateAndFrameIdsCountFromTheEpoch) {
    const FeedTiming t = timing();
    SourceFeed feed(source(1, SourceKind::Image), t, 1);
    const std::int64_t first = feed.slotAt(t.epoch);
    // Slot numbers do not start at the epoch, but frame ids do: the slot holding the epoch has id
    // 1, so the slot ten later has id 11.
    EXPECT_EQ(feed.frameFor(first).frameId, 1);
    EXPECT_EQ(feed.frameFor(first + 10).frameId, 11);
    EXPECT_EQ(feed.slotStart(first + 1) - feed.slotStart(first), 40ms);
    // A slot's start belongs to that slot. Rounding in either conversion must not push it back
    // into the one before.
    EXPECT_EQ(feed.slotAt(feed.slotStart(first + 3)), first + 3);
    EXPECT_EQ(feed.frameInterval(), 40ms);
}

// Width and height from a JPEG's SOF0 marker.
std::pair<int, int> jpegSize(const ByteString& jpeg) {
    // Starts behind the two-byte start marker. The bound keeps the furthest read, at(i + 8),
    // inside the data, so a truncated picture ends in {0, 0}.
    for (std::size_t i = 2; i + 8 < jpeg.size();) {
        // Plain char may be signed, and then 0xFF would read as -1 and never match a marker.
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(jpeg[k]); };
        if (at(i) != 0xFF) return {0, 0};
        const unsigned marker = at(i + 1);
        const std::size_t length = at(i + 2) * 256u + at(i + 3);
        // Height comes before width, high byte first: the bytes 00 60 00 80 at i + 5 give 96 high
        // and 128 wide.
        if (marker == 0xC0 || marker == 0xC2)
            return {at(i + 7) * 256 + at(i + 8), at(i + 5) * 256 + at(i + 6)};
        // The stored length counts its own two bytes but not the two of the marker, hence the
        // extra 2.
        i += 2 + length;
    }
    return {0, 0};
}

TEST(SourceFeed, SizeSwitchingSourceTakesItsSizesInTurn) {
    SourceConfig config = source(1, SourceKind::Image);
    config.sizes = {{128, 96}, {64, 64}};
    config.sizePeriod = 0.2;  // five frames at 25 fps
    SourceFeed feed(config, timing(), 1);
    // The first slot of a period of the first size.
    std::int64_t slot = feed.slotAt(WallClock::now());
    // The feed may be anywhere in its ten-slot cycle of two sizes. A change from 64x64 to 128x96
    // marks the start of a cycle, so with the sizes alternating the search takes nine steps at
    // most.
    while (jpegSize(feed.frameFor(slot).data) != std::pair{128, 96} ||
           jpegSize(feed.frameFor(slot - 1).data) != std::pair{64, 64})
        ++slot;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(jpegSize(feed.frameFor(slot + i).data), (std::pair{128, 96})) << i;
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(jpegSize(feed.frameFor(slot + i).data), (std::pair{64, 64})) << i;
    // Slots 0 to 4 had the first size and 5 to 9 the second; slot 10 shows that the list wraps
    // round.
    EXPECT_EQ(jpegSize(feed.frameFor(slot + 10).data), (std::pair{128, 96}));
}

TEST(SourceFeed, DataResponseCarriesEveryField) {
    SourceFeed feed(source(1, SourceKind::Image), timing(), 1);
    const std::int64_t slot = feed.slotAt(WallClock::now());
    const auto message = feed.messageFor(slot);
    EXPECT_EQ(feed.messageFor(slot), message);  // built once, shared
    QmPFieldMap fields;
    // The map holds views into message->bytes, so message has to outlive fields. The assertion
    // stops the test here because the checks below read the parsed fields.
    ASSERT_EQ(parseQmPFrame(message->bytes, fields).result, QmPParseResult::QmPParseOk);
    const auto response = qmp::parseMessage<qmp::DataResponse>(fields);
    ASSERT_TRUE(response.frameData);
    EXPECT_EQ(response.frameData->substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(response.frameId, message->frame.frameId);
    EXPECT_EQ(response.dataType, 1);
    EXPECT_LE(response.motionPercent, 100);
    ASSERT_TRUE(response.frameDateTime);
    std::int32_t date = 0;
    std::int32_t time = 0;
    // The expected codes come from the start of the slot, not from the time of asking, so the test
    // gives the same answer however late in the slot it runs.
    localCodes(feed.slotStart(slot), date, time);
    EXPECT_EQ(response.frameDateTime->dateCode, date);
    EXPECT_EQ(response.frameDateTime->timeCode, time);
    EXPECT_EQ(fields.bytes(18).substr(0, 4), CommonLib::LongToStr(date));  // date first
}

TEST(SourceFeed, CodesAreLocalCalendarValues) {
    std::int32_t date = 0;
    std::int32_t time = 0;
    localCodes(WallClock::now(), date, time);
    EXPECT_GT(date, 20000101);
    EXPECT_LT(date, 30000101);
    EXPECT_GE(time, 0);
    EXPECT_LE(time, 235959999);
    // The time code is hours, minutes, seconds and three digits of milliseconds: 14:05:37.250 is
    // 140537250, and the remainder 37250 must stay below one minute.
    EXPECT_LT(time % 100000, 60000);  // seconds and milliseconds
}

TEST(SourceFeed, TextSourcesPrintOneReceiptLinePerSlot) {
    SourceConfig config = source(2, SourceKind::Text);
    // The till number differs from the source id on purpose, so that a feed printing the id would
    // fail the comparison below.
    config.till = 5;
    SourceFeed feed(config, timing(), 1);
    EXPECT_EQ(feed.frameInterval(), 120ms);
    const std::int64_t slot = feed.slotAt(WallClock::now());
    EXPECT_EQ(feed.slotStart(slot + 1) - feed.slotStart(slot), 120ms);  // 12 s scaled by 0.01
    const SourceFrame frame = feed.frameFor(slot);
    EXPECT_EQ(frame.type, SourceKind::Text);
    EXPECT_EQ(frame.data, receiptLine(5, slot));  // the till's number, not the source's
    EXPECT_FALSE(frame.data.empty());
}

TEST(SourceFeed, ReceiptsHaveHeaderItemsTotalAndPayment) {
    // rfind() with position 0 can match only at the start, which makes it a prefix test. A receipt
    // takes six slots, so slot 6 is a header, slot 8 an item line and slot 10 the total.
    EXPECT_EQ(receiptLine(4, 6).rfind("TILL 4  RECEIPT ", 0), 0u);
    EXPECT_NE(receiptLine(4, 10).find("TOTAL"), std::string::npos);
    EXPECT_NE(receiptLine(4, 8).find(" x "), std::string::npos);
    EXPECT_EQ(receiptLine(4, 8), receiptLine(4, 8));
}

// The receipt number of a header line: its last six characters.
std::string receiptNumber(const std::string& header) {
    // A shorter line is returned whole, since size() - 6 would wrap round and make substr() throw.
    return header.size() < 6 ? header : header.substr(header.size() - 6);
}

TEST(SourceFeed, EachTillCountsItsReceiptsInASequenceOfItsOwn) {
    // Slots since 1970 at one line per 12 s: receipts in the tens of millions.
    for (const std::int64_t receipt :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{25'000'000}, std::int64_t{999'999}}) {
        // Six lines make a receipt, so receipt 25,000,000 begins at slot 150,000,000. At 12 s a
        // line that is 1.8 billion seconds after 1970, early in 2027.
        const std::int64_t header = receipt * 6;
        for (int a = 1; a <= 10; ++a) {
            const std::string line = receiptLine(a, header);
            // Stops before std::stoll() would throw on a line that is not a header.
            ASSERT_EQ(line.rfind("TILL " + std::to_string(a) + "  RECEIPT ", 0), 0u) << line;
            // The next receipt of the same till has the next number.
            const long long number = std::stoll(receiptNumber(line));
            const long long next = std::stoll(receiptNumber(receiptLine(a, header + 6)));
            // The number has six digits and skips zero when it wraps: 999999 is followed by 1.
            EXPECT_EQ(next, number == 999'999 ? 1 : number + 1) << line;
            // Starting at a + 1 compares each pair of tills once, 45 pairs for a receipt.
            for (int b = a + 1; b <= 10; ++b) {
                EXPECT_NE(receiptNumber(line), receiptNumber(receiptLine(b, header)))
                    << "tills " << a << " and " << b << " at receipt " << receipt;
            }
        }
    }
}

TEST(SourceFeed, EventListsHoldTheLastEventsInTheirStringForm) {
    SourceFeed feed(source(6, SourceKind::EventList), timing(), 1);
    const std::int64_t slot = feed.slotAt(WallClock::now());
    const SourceFrame frame = feed.frameFor(slot);
    EXPECT_EQ(frame.type, SourceKind::EventList);
    OstrelEventList list;
    ASSERT_TRUE(list.FromString(frame.data));
    ASSERT_EQ(list.GetEventCount(), kEventsPerList);
    EXPECT_EQ(list.toString(), frame.data);
    // Lies below any moment the checks allow, so the first event passes. Later events may share a
    // moment but not go back.
    double lastMoment = -1;
    // Events are counted from 1. The last one, i == kEventsPerList, is the event of the slot
    // itself, and the first is kEventsPerList - 1 slots older.
    for (std::int32_t i = 1; i <= list.GetEventCount(); ++i) {
        const OstrelEvent* event = list.GetEvent(i);
        ASSERT_NE(event, nullptr);
        EXPECT_GT(event->getDate(), 40000);
        EXPECT_GE(event->getTime(), 0);
        EXPECT_LT(event->getTime(), 86400);
        EXPECT_GE(event->getDate() * 86400 + event->getTime(), lastMoment);
        lastMoment = event->getDate() * 86400 + event->getTime();
        EXPECT_EQ(event->getText(), eventText(6, slot - kEventsPerList + i));
    }
}

TEST(SourceFeed, SoundIsAHundredMillisecondsOfMuLawPerSlot) {
    SourceFeed feed(source(5, SourceKind::Sound), timing(), 1);
    const std::int64_t slot = feed.slotAt(WallClock::now());
    const SourceFrame frame = feed.frameFor(slot);
    EXPECT_EQ(frame.type, SourceKind::Sound);
    // One byte a sample: 800 bytes in 100 ms make 8000 samples a second.
    EXPECT_EQ(frame.data.size(), 800u);
    EXPECT_EQ(feed.slotStart(slot + 1) - feed.slotStart(slot), 100ms);
}

TEST(SourceFeed, NoSignalAndNoDataHaveOneEmptyFrameForEver) {
    for (SourceKind kind : {SourceKind::NoSignal, SourceKind::NoData}) {
        SourceFeed feed(source(3, kind), timing(), 1);
        // An interval of zero stands for a source without a schedule. Its slot stays 0 however
        // much time passes, so the one frame is never followed by another.
        EXPECT_EQ(feed.frameInterval(), 0ms);
        EXPECT_EQ(feed.slotAt(WallClock::now()), 0);
        EXPECT_EQ(feed.slotAt(WallClock::now() + 1000h), 0);
        const SourceFrame frame = feed.frameFor(0);
        EXPECT_EQ(frame.type, kind);
        EXPECT_TRUE(frame.data.empty());
    }
}

}  // namespace
}  // namespace ostrel::server

namespace ostrel::server {
namespace {

TEST(EventTexts, EveryFourthEventIsATillVoidWithItsItemLine) {
    for (std::int64_t n = 0; n < 40; ++n) {
        const std::string text = eventText(3, n);
        // The two-line events come last in each group, so with groups of four they are 3, 7, 11
        // and so on.
        const bool twoLines = n % kTwoLineEventEvery == kTwoLineEventEvery - 1;
        EXPECT_EQ(text.find("\r\n") != std::string::npos, twoLines) << n << ": " << text;
        if (!twoLines) continue;
        EXPECT_EQ(text.rfind("Till ", 0), 0u) << text;
        EXPECT_NE(text.find(" void\r\n"), std::string::npos) << text;
        EXPECT_EQ(text.compare(text.size() - 2, 2, "\r\n"), 0) << text;
        // The first line has to end right after " void", which is five characters long. In "Till 1
        // void" the word's space is at 6 and the line break at 11.
        EXPECT_EQ(text.find("\r\n"), text.find(" void") + 5) << text;
    }
}

}  // namespace
}  // namespace ostrel::server
