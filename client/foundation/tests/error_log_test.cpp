/*
 * Checks the error log from its text formatting up to the log file and the ring in memory. The
 * formatting tests pass a fixed day and time, so whole strings can be compared. The LogError tests
 * write into a fresh temporary folder and match just the parts that do not depend on the machine
 * or the clock. One LogError call feeds three places that are read back here: the file,
 * lastErrorText and a ring slot.
 */
#include "client/foundation/core/error_log.h"

#include <gtest/gtest.h>

#include "base/date_time_lib.h"
#include "client/foundation/core/code_page.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Returns a double so that a caller can add the time of day as a fraction.
double dayOf(int y, int m, int d) {
    return static_cast<double>(DateTimeLib::CivilToDayNumber(y, m, d));
}

TEST(ErrorLogLineTest, ExactLayoutWithTabsAndCrLf) {
    // The time is 50529.75 seconds after midnight and prints as 14:02:09: the fraction is dropped,
    // not rounded up to :10.
    const ByteString line =
        FormatErrorLogLine("WS1", "GetRegString", dayOf(2024, 3, 5), 14 * 3600 + 2 * 60 + 9.75,
                           ErrorDescription(321), "SettingsFileOpen andis vea 13, asukoht=/x");
    // "märts" is written in the code page: ä is the single byte 0xE4.
    EXPECT_EQ(line,
              "<WS1>\tGetRegString , 05. m\xE4rts 2024 kell 14:02:09\t"
              "(Invalid file format - SettingsFileOpen andis vea 13, asukoht=/x) \r\n");
}

TEST(ErrorLogLineTest, EstonianLongDates) {
    const struct {
        int y, m, d;
        const char16_t* text;
    } cases[] = {
        {2024, 1, 1, u"01. jaanuar 2024"},    {2024, 2, 29, u"29. veebruar 2024"},
        {2024, 3, 5, u"05. märts 2024"},      {2023, 4, 10, u"10. aprill 2023"},
        {2023, 5, 31, u"31. mai 2023"},       {2023, 6, 1, u"01. juuni 2023"},
        {2023, 7, 1, u"01. juuli 2023"},      {2023, 8, 1, u"01. august 2023"},
        {2023, 9, 1, u"01. september 2023"},  {2023, 10, 1, u"01. oktoober 2023"},
        {2023, 11, 1, u"01. november 2023"},  {1999, 12, 31, u"31. detsember 1999"},
        {999, 12, 31, u"31. detsember 0999"},
    };
    for (const auto& c : cases) {
        // Half a day is added so that the date must come from the whole part of the number alone.
        EXPECT_EQ(FormatLongDateEt(dayOf(c.y, c.m, c.d) + 0.5), c.text);
    }
    // Values that give no usable date, NaN and a day number far out of range, yield empty text.
    EXPECT_EQ(FormatLongDateEt(std::numeric_limits<double>::quiet_NaN()), u"");
    EXPECT_EQ(FormatLongDateEt(1e12), u"");
}

TEST(ErrorLogTest, AppendsOneLinePerErrorToTheGivenPath) {
    test::TempFolder folder;
    ErrorLog log(folder / "Ostrel2.err");
    log.LogError(321, "first", "GetRegString");
    log.LogError(321, "second", "PutRegString");
    const ByteString contents = test::readFileBytes(folder / "Ostrel2.err");
    const auto firstEnd = contents.find("\r\n");
    ASSERT_NE(firstEnd, ByteString::npos);
    // The last CRLF must be the end of the file, so no partial line follows it.
    EXPECT_EQ(contents.size(), contents.rfind("\r\n") + 2);
    const ByteString first = contents.substr(0, firstEnd + 2);
    const ByteString second = contents.substr(firstEnd + 2);
    EXPECT_EQ(first.front(), '<');
    EXPECT_NE(first.find(">\tGetRegString , "), ByteString::npos);
    EXPECT_NE(first.find(" kell "), ByteString::npos);
    EXPECT_TRUE(first.ends_with("\t(Invalid file format - first) \r\n"));
    EXPECT_NE(second.find(">\tPutRegString , "), ByteString::npos);
    EXPECT_TRUE(second.ends_with("(Invalid file format - second) \r\n"));
    EXPECT_EQ(log.lastErrorText(), "Invalid file format - second");
}

TEST(ErrorLogTest, DefaultPathIsInTheDataFolder) {
    test::TempFolder folder;
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    ErrorLog log;
    EXPECT_EQ(log.defaultPath(), folder / "Ostrel2.err");
    log.LogError(321, "m", "GetRegString");
    EXPECT_FALSE(test::readFileBytes(folder / "Ostrel2.err").empty());
}

TEST(ErrorLogTest, UnwritableLogIsIgnored) {
    test::TempFolder folder;
    // The parent folder is never made, so the file cannot be opened; the error text must still be
    // kept.
    ErrorLog log(folder / "missing-folder" / "x.err");
    log.LogError(321, "m", "GetRegString");
    EXPECT_EQ(log.lastErrorText(), "Invalid file format - m");
}

TEST(ErrorLogTest, RingStartsAtSlotOneAndWraps) {
    test::TempFolder folder;
    ErrorLog log(folder / "x.err");
    log.LogError(1, "one", "p");
    EXPECT_EQ(log.ringIndex(), 1u);
    EXPECT_EQ(log.ringSlot(1).message, "one");
    // Error 257 lands in slot 0 and error 258 in slot 1 again, which fits 257 slots numbered 0 to
    // 256.
    for (int i = 2; i <= 257; ++i) log.LogError(i, "n", "p");
    EXPECT_EQ(log.ringIndex(), 0u);
    EXPECT_EQ(log.ringSlot(0).number, 257);
    log.LogError(258, "overwrites", "p");
    EXPECT_EQ(log.ringIndex(), 1u);
    EXPECT_EQ(log.ringSlot(1).number, 258);
    EXPECT_EQ(log.ringSlot(1).procName, "p");
    EXPECT_EQ(log.ringSlot(1).flag, 0);
    EXPECT_EQ(log.ringSlot(1).extra, "");
}

}  // namespace
}  // namespace ostrel
