/*
 * Pins down the number and byte formats shared with the other end of the connection. Times are
 * decimal codes of hours, minutes, seconds and milliseconds, dates are decimal year, month and
 * day, and records and pairs become byte strings with fixed positions. Most tests compare known
 * values and then convert back, and the malformed inputs must give a zero, an empty result or a
 * refusal. The password tests cover the digest and how a login digest is built from it.
 */
#include "client/foundation/core/protocol_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/foundation/core/field_codec.h"

namespace ostrel {
namespace {

using namespace OstrelLibNew;

struct SecondsCase {
    double seconds;
    std::int32_t code;
};

TEST(TimeCodes, SecondsToHmsCodeTable) {
    // Seconds are rounded to the nearest millisecond before being split, so that a carry reaches
    // the minutes and hours. 3661.5 s is 1:01:01.500, hence 10101500. Negative times, a full day
    // or more, and values that are not finite give 0.
    const SecondsCase cases[] = {
        {45.678, 45678},          // the product is 45677.99999...
        {86399.9995, 235959999},  // rounds up to midnight: kept inside the day
        {86399.9994, 235959999},
        {86400.0, 0},
        {90000.0, 0},
        {3661.5, 10101500},
        {0.0, 0},
        {0.0004, 0},
        {0.0005, 1},
        {59.9996, 100000},  // 59.9996 s is 1:00.000, never 0:60.000
        {3599.9999, 10000000},
        {-1.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondsToHmsCode(c.seconds), c.code) << c.seconds;
        EXPECT_LE(SecondsToHmsCode(c.seconds), kMaxTimeCode);
    }
}

TEST(TimeCodes, EveryMillisecondOfTheDayRoundTrips) {
    // Because 997 shares no factor with 1000, these roughly 86,660 times meet every millisecond
    // part without running through the whole day.
    for (std::int64_t ms = 0; ms < 86'400'000; ms += 997) {
        const double seconds = static_cast<double>(ms) / 1000.0;
        const std::int32_t code = SecondsToHmsCode(seconds);
        EXPECT_EQ(std::llround(HmsCodeToSeconds(code) * 1000.0), ms);
        // The last five digits are seconds and milliseconds, the last seven add the minutes. Each
        // group must stay below 60, which a carry left undone would break.
        EXPECT_LT(code % 100000, 60000) << "seconds part of " << code;
        EXPECT_LT(code % 10000000, 6000000) << "minutes part of " << code;
    }
    EXPECT_DOUBLE_EQ(HmsCodeToSeconds(10101500), 3661.5);
}

TEST(TimeCodes, DateTimeToCodesRoundsTheWholeMoment) {
    // DateTimeToCodes returns the time code and also sets both variables. The fraction of the day
    // is 14:30:05.25, which is 52205.25 seconds.
    std::int32_t date = 0, time = 0;
    // 7 March 2024 is day 45358.
    EXPECT_EQ(DateTimeToCodes(45358.0 + 52205.25 / 86400.0, date, time), 143005250);
    EXPECT_EQ(date, 20240307);
    EXPECT_EQ(time, 143005250);

    // Less than half a millisecond before midnight belongs to the next day.
    DateTimeToCodes(45358.0 + 86399.9996 / 86400.0, date, time);
    // Rounding gives 86400.000 s, which is time 0 of the following day. Rounding only the time
    // part would leave the date one day behind.
    EXPECT_EQ(date, 20240308);
    EXPECT_EQ(time, 0);

    // Exactly the last millisecond of the day, so no carry may happen here.
    DateTimeToCodes(45358.0 + 86399.999 / 86400.0, date, time);
    EXPECT_EQ(date, 20240307);
    EXPECT_EQ(time, 235959999);

    DateTimeToCodes(std::numeric_limits<double>::quiet_NaN(), date, time);
    EXPECT_EQ(date, 0);
    EXPECT_EQ(time, 0);
}

TEST(DateCodes, DaysAndCodes) {
    // Day 0 is 30 December 1899, and the fraction of a day is dropped.
    EXPECT_EQ(DateToYmd(36526.0), 20000101);
    EXPECT_EQ(DateToYmd(36526.99), 20000101);
    EXPECT_EQ(DateToYmd(0.0), 18991230);
    EXPECT_EQ(DateToYmd(-1.0), 18991229);
    // 1900 was no leap year, so 28 February is followed directly by 1 March.
    EXPECT_EQ(DateToYmd(60.0), 19000228);
    EXPECT_EQ(DateToYmd(61.0), 19000301);
    // Values with no calendar date give 0 instead of overflowing the conversion.
    EXPECT_EQ(DateToYmd(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(DateToYmd(1e300), 0);

    EXPECT_EQ(YmdToDate(20000101), 36526.0);
    EXPECT_EQ(YmdToDate(20240307), 45358.0);
    // Months and days out of range roll over into the neighbouring month or year, so these codes
    // are not refused.
    EXPECT_EQ(YmdToDate(20231301), YmdToDate(20240101));  // month 13
    EXPECT_EQ(YmdToDate(20240300), YmdToDate(20240229));  // day 0
    EXPECT_EQ(YmdToDate(20240001), YmdToDate(20231201));  // month 0
    // Whole days from before day 0 into the twenty-second century must survive both conversions.
    for (double day = -1000; day < 80000; day += 37) EXPECT_EQ(YmdToDate(DateToYmd(day)), day);
}

TEST(DateCodes, TextForms) {
    EXPECT_EQ(YmdToText(20240307), "07.03.2024");
    EXPECT_EQ(HmsCodeToText(5007, false), "00:00:05");
    EXPECT_EQ(HmsCodeToText(5007, true), "00:00:05.007");
    EXPECT_EQ(CodesToText(20240307, 143005250, true), "07.03.2024 14:30:05.250");
    EXPECT_EQ(CodesToText(20240307, 143005250, false), "07.03.2024 14:30:05");
    // Codes that are not dates still give text of the same shape, never a crash.
    EXPECT_EQ(YmdToText(0).size(), 10u);
    EXPECT_FALSE(HmsCodeToText(-5, true).empty());
    EXPECT_FALSE(YmdToText(-2147483647 - 1).empty());
}

TEST(TimeDatePair, TimeFirstOnTheWireDateFirstForFrames) {
    const DateTimeCodes codes{20240307, 143005250};
    // The two orders hold the same two numbers, so reading a pair with the wrong function would
    // swap date and time without any error.
    const ByteString pair = TimeDatePairToBinary(codes);
    EXPECT_EQ(pair, CommonLib::LongToStr(143005250) + CommonLib::LongToStr(20240307));
    EXPECT_EQ(TimeDatePairFromBinary(pair), codes);
    EXPECT_EQ(DateTimePairToBinary(codes),
              CommonLib::LongToStr(20240307) + CommonLib::LongToStr(143005250));
    EXPECT_EQ(DateTimePairFromBinary(DateTimePairToBinary(codes)), codes);
    // A pair of any other length is refused, whether it is cut off or has a byte too many.
    EXPECT_FALSE(TimeDatePairFromBinary(pair.substr(0, 7)));
    EXPECT_FALSE(DateTimePairFromBinary(pair + "x"));
}

TEST(PadRight, Table) {
    // Empty padding means spaces, longer padding uses only its first character, and text that is
    // too long is cut to the width. A width of zero or less gives an empty string.
    EXPECT_EQ(PadRight("abc", 5, ""), "abc  ");
    EXPECT_EQ(PadRight("abcdef", 3, "."), "abc");
    EXPECT_EQ(PadRight("ab", 4, "xyz"), "abxx");
    EXPECT_EQ(PadRight("ab", 0, "x"), "");
    EXPECT_EQ(PadRight("ab", -3, "x"), "");
}

TEST(FlagTest, AnyBitOfTheMask) {
    EXPECT_TRUE(IsFlagSet(0x12, 0x02));
    EXPECT_FALSE(IsFlagSet(0x12, 0x01));
    // All bits of -1 are set, so a negative value must not upset the test.
    EXPECT_TRUE(IsFlagSet(-1, 0x40000000));
}

// Values picked to show mistakes in width or sign: negatives, 300 in a short, 200 and 255 in a
// byte, a name with a byte above 127, an empty text and one of 255 bytes, the most a length byte
// can count.
StreamInfoRecord sampleRecord() {
    StreamInfoRecord r;
    r.LocalText = "local";
    r.StreamNumber = -3;
    r.Long1 = 1;
    r.Long2 = -2;
    r.Long3 = 0x7FFFFFFF;
    r.Short1 = 300;
    r.Short2 = -300;
    r.Byte1 = 1;
    r.Byte4 = 200;
    r.Byte7 = 255;
    r.StreamName = "Kassa 1 \xE4";
    r.Text2 = "";
    r.Text3 = ByteString(255, 'z');
    r.Text4 = "four";
    r.Bit0Flag = true;
    r.Bit1Value = 1;
    r.Bit2Flag = false;
    r.Bit3Value = 0;
    r.Bit4Flag = true;
    r.Bit5Flag = true;
    return r;
}

// Leaves out LocalText, which is not sent. A new field on the wire has to be added here, or the
// round trip would not notice its loss.
void expectSameWireFields(const StreamInfoRecord& a, const StreamInfoRecord& b) {
    EXPECT_EQ(a.StreamNumber, b.StreamNumber);
    EXPECT_EQ(a.Long1, b.Long1);
    EXPECT_EQ(a.Long2, b.Long2);
    EXPECT_EQ(a.Long3, b.Long3);
    EXPECT_EQ(a.Short1, b.Short1);
    EXPECT_EQ(a.Short2, b.Short2);
    EXPECT_EQ(a.Byte1, b.Byte1);
    EXPECT_EQ(a.Byte4, b.Byte4);
    EXPECT_EQ(a.Byte7, b.Byte7);
    EXPECT_EQ(a.StreamName, b.StreamName);
    EXPECT_EQ(a.Text2, b.Text2);
    EXPECT_EQ(a.Text3, b.Text3);
    EXPECT_EQ(a.Text4, b.Text4);
    EXPECT_EQ(a.Bit0Flag, b.Bit0Flag);
    EXPECT_EQ(a.Bit1Value, b.Bit1Value);
    EXPECT_EQ(a.Bit2Flag, b.Bit2Flag);
    EXPECT_EQ(a.Bit3Value, b.Bit3Value);
    EXPECT_EQ(a.Bit4Flag, b.Bit4Flag);
    EXPECT_EQ(a.Bit5Flag, b.Bit5Flag);
}

TEST(StreamInfo, RoundTripKeepsTheTargetsLocalText) {
    const StreamInfoRecord source = sampleRecord();
    const ByteString wire = StreamInfoToBinary(source);
    // Thirty bytes are always there: 26 of fixed fields and one length byte in front of each of
    // the four texts.
    EXPECT_EQ(wire.size(), 30u + 9 + 0 + 255 + 4);
    EXPECT_EQ(CommonLib::StrToInteger(ByteView(wire).substr(0, 2)), -3);
    // Bit 8 is set although Bit3Value is 0, because that bit is stored inverted; bit 4 is missing
    // because Bit2Flag is false. Byte 26 is the length of the name.
    EXPECT_EQ(static_cast<std::uint8_t>(wire[25]), 1 | 2 | 8 | 16 | 32);
    EXPECT_EQ(static_cast<std::uint8_t>(wire[26]), 9);

    StreamInfoRecord back;
    back.LocalText = "mine";
    ASSERT_TRUE(StreamInfoFromBinary(wire, back));
    expectSameWireFields(source, back);
    EXPECT_EQ(back.LocalText, "mine");
}

TEST(StreamInfo, FlagsByteEightReadsAsBit3ValueZero) {
    ByteString wire(26, '\0');
    wire[25] = 0x08;
    wire += ByteString(4, '\0');
    StreamInfoRecord r;
    ASSERT_TRUE(StreamInfoFromBinary(wire, r));
    EXPECT_EQ(r.Bit3Value, 0);
    EXPECT_EQ(r.Bit1Value, 0);
    EXPECT_FALSE(r.Bit0Flag || r.Bit2Flag || r.Bit4Flag || r.Bit5Flag);
}

TEST(StreamInfo, ShortValuesNeverOverRead) {
    const ByteString wire = StreamInfoToBinary(sampleRecord());
    for (std::size_t len = 0; len <= wire.size(); ++len) {
        StreamInfoRecord r;
        // A refused value must not touch the record; 77 would be overwritten if it did.
        r.StreamNumber = 77;
        const bool ok = StreamInfoFromBinary(ByteView(wire).substr(0, len), r);
        EXPECT_EQ(ok, len >= kStreamInfoFixedSize) << len;
        if (!ok) {
            EXPECT_EQ(r.StreamNumber, 77);
        }
    }
    // A name that runs past the end is cut there.
    StreamInfoRecord r;
    // Byte 26 promises nine bytes but only bytes 27 to 30 are left, so four are taken and the
    // later texts stay empty.
    ASSERT_TRUE(StreamInfoFromBinary(ByteView(wire).substr(0, 31), r));
    EXPECT_EQ(r.StreamName, "Kass");
    EXPECT_TRUE(r.Text4.empty());
}

TEST(StreamInfo, OverlongTextIsCutNotMiscounted) {
    StreamInfoRecord r;
    // A length of 300 would wrap to 44 in a single byte, and the reader would then take the
    // remaining text for the next fields. The writer therefore cuts at 255.
    r.StreamName = ByteString(300, 'n');
    StreamInfoRecord back;
    ASSERT_TRUE(StreamInfoFromBinary(StreamInfoToBinary(r), back));
    EXPECT_EQ(back.StreamName, ByteString(255, 'n'));
}

TEST(PasswordDigest, DigestsAreUpperCaseSha1) {
    EXPECT_EQ(Sha1Hex("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Sha1Hex(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    const PWHash hash = PWHash::fromPassword("abc");
    EXPECT_EQ(hash.digits(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(PasswordDigest, LoginDigestIsSessionIdThenPasswordDigest) {
    const PWHash hash = PWHash::fromPassword("secret");
    // The session id comes first; the check below makes sure the opposite order gives another
    // digest.
    const ByteString expected = Sha1Hex(ByteString("S1D") + ByteString(hash.digits()));
    EXPECT_EQ(LoginDigest("S1D", hash), expected);
    EXPECT_NE(LoginDigest("S1D", hash), Sha1Hex(ByteString(hash.digits()) + "S1D"));
    EXPECT_EQ(LoginDigest("S1D", hash).size(), 40u);
}

TEST(PasswordDigest, FromDigitsAcceptsOnlyFortyHexDigits) {
    const PWHash hash = PWHash::fromPassword("x");
    ByteString lower(hash.digits());
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lower-case digits are accepted and compare equal to the upper-case form. Thirty-nine digits,
    // or forty characters that are not hexadecimal, are refused.
    auto parsed = PWHash::fromDigits(lower);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, hash);
    EXPECT_FALSE(PWHash::fromDigits(lower.substr(1)));
    EXPECT_FALSE(PWHash::fromDigits(ByteString(40, 'G')));
}

TEST(PasswordDigest, MovedFromAndClearedHashesAreEmpty) {
    PWHash a = PWHash::fromPassword("x");
    PWHash b = std::move(a);
    EXPECT_FALSE(b.empty());
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the move wipes the source
    b.clear();
    EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace ostrel
