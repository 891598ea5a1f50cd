/*
 * Checks how settings pass between a text key/value store and the typed ClientSettings and
 * StartupSettings structs. Single texts are first fed to the number, colour and flag conversions,
 * where bad input yields a fallback instead of an error. The fixture tests then send values
 * through a store with the load and save functions, which apply those same conversions. The last
 * two tests need no store: they compare the load and save name lists and decide which field
 * changes count as a caption change.
 */
#include "client/session/state/client_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "client/foundation/core/error_log.h"
#include "client/foundation/core/settings_store.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Member order matters: the log and store paths come from folder, and the store is handed the
// log's address, so folder is built first and the log outlives the store. GoogleTest builds a new
// fixture for each test, so values set in one test are not seen in the next.
class SettingsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    ErrorLog log{folder.file("test.err")};
    SettingsStore store{folder.file("Ostrel2.conf"), &log};
};

// The struct comparisons show that loading adds nothing to the built-in defaults. The literals
// after them pin the defaults themselves, so a changed initialiser in the struct fails here even
// though both sides of the comparison would change together.
TEST_F(SettingsTest, EmptyStoreGivesEveryDefault) {
    EXPECT_EQ(LoadClientSettings(store), ClientSettings{});
    const StartupSettings startup = LoadStartupSettings(store);
    EXPECT_EQ(startup, StartupSettings{});
    EXPECT_EQ(startup.ServerAddress, "127.0.0.1");
    EXPECT_EQ(startup.ServerPort, 8765);
    EXPECT_EQ(startup.DebugLevel, 6);
    EXPECT_EQ(startup.LogSize, 10);
    EXPECT_FALSE(startup.LogDelay);
    EXPECT_EQ(startup.PlaybackTimerInterval, 100);
    EXPECT_FALSE(startup.CorpConfEnabled);

    // A default-constructed object is enough here, because the first check already showed it equal
    // to what an empty store loads.
    const ClientSettings s;
    EXPECT_EQ(s.PlaybackAVIResolution, 1);
    EXPECT_EQ(s.PlaybackAVIFPS, 2);
    EXPECT_EQ(s.PlaybackMDType, 0);
    EXPECT_EQ(s.PlaybackMDNoise, 5);
    EXPECT_EQ(s.PlaybackMDTrigger, 5);
    EXPECT_EQ(s.BuildGraph, 1);
    EXPECT_EQ(s.PlaybackMDCompression, 3);
    EXPECT_EQ(s.PlaybackJump, 10);
    EXPECT_TRUE(s.ShowSWMCaption);
    EXPECT_TRUE(s.GMOnDoubleClick);
    EXPECT_EQ(s.PrintoutFontSize, 8.0f);
    EXPECT_EQ(s.PrintoutTextCols, 2);
    EXPECT_EQ(s.PrintoutEventSeparator, 0);
    EXPECT_EQ(s.LanguageCode, 1);
    // Colours are held with red in the low byte. Both defaults are greys with three equal bytes,
    // so they look the same in either byte order.
    EXPECT_EQ(s.SWMCaptionFontColor, 0xC0C0C0u);
    EXPECT_EQ(s.SWMCaptionBackground, 0x707070u);
}

// One text for one number rule, with the value it must give. The expected value is an integer even
// for the font size, which ClientSettings holds as a float.
struct NumberCase {
    NumberSetting setting;
    const char* text;
    std::int32_t expected;
};

class NumberSettingTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberSettingTest, ReadsWithinBoundsElseFallback) {
    const NumberCase& c = GetParam();
    // The rule's name and the text are added to the failure message because the generated test
    // names carry just an index.
    EXPECT_EQ(ReadNumberSetting(c.text, c.setting), c.expected) << c.setting.name << "=" << c.text;
}

// The cases sit on both sides of a bound where they can. A value outside the bounds is replaced by
// the setting's default, not clamped: a timer interval of 5001 gives 100, not 5000, and a jump of
// 70 gives 10 although 69 is kept. Text that is no number, or is empty, takes the same fallback.
INSTANTIATE_TEST_SUITE_P(
    Bounds, NumberSettingTest,
    ::testing::Values(
        NumberCase{setting::kSrvPort, "1", 1}, NumberCase{setting::kSrvPort, "0", 8765},
        NumberCase{setting::kSrvPort, "9999", 9999},
        // Ports above 9999 survive a restart.
        NumberCase{setting::kSrvPort, "10000", 10000},
        NumberCase{setting::kSrvPort, "65535", 65535}, NumberCase{setting::kSrvPort, "65536", 8765},
        NumberCase{setting::kSrvPort, "port", 8765}, NumberCase{setting::kDebugLevel, "0", 0},
        NumberCase{setting::kDebugLevel, "255", 255}, NumberCase{setting::kDebugLevel, "256", 6},
        NumberCase{setting::kLogSize, "600", 600}, NumberCase{setting::kLogSize, "0", 10},
        NumberCase{setting::kPlaybackTimerInterval, "29", 100},
        NumberCase{setting::kPlaybackTimerInterval, "30", 30},
        NumberCase{setting::kPlaybackTimerInterval, "5000", 5000},
        NumberCase{setting::kPlaybackTimerInterval, "5001", 100},
        NumberCase{setting::kPlaybackAVIResolution, "4", 4},
        NumberCase{setting::kPlaybackAVIResolution, "5", 1},
        NumberCase{setting::kPlaybackAVIFPS, "3", 3}, NumberCase{setting::kPlaybackAVIFPS, "-1", 2},
        NumberCase{setting::kPlaybackMDType, "2", 0},
        NumberCase{setting::kPlaybackMDNoise, "100", 100},
        NumberCase{setting::kPlaybackMDNoise, "101", 5},
        NumberCase{setting::kPlaybackMDTrigger, "", 5}, NumberCase{setting::kBuildGraph, "0", 0},
        NumberCase{setting::kBuildGraph, "2", 1},
        NumberCase{setting::kPlaybackMDCompression, "4", 3},
        NumberCase{setting::kPlaybackJump, "65", 65}, NumberCase{setting::kPlaybackJump, "69", 69},
        NumberCase{setting::kPlaybackJump, "70", 10}, NumberCase{setting::kPlaybackJump, "0", 10},
        NumberCase{setting::kPrintoutFontSize, "0", 8},
        NumberCase{setting::kPrintoutFontSize, "99", 99},
        NumberCase{setting::kPrintoutTextCols, "9", 2},
        NumberCase{setting::kPrintoutEventSeparator, "3", 0},
        NumberCase{setting::kPrintoutEventSeparator, "2", 2},
        NumberCase{setting::kLanguage, "3", 3}, NumberCase{setting::kLanguage, "4", 1},
        // Halves round to the even neighbour before the bounds are tested.
        NumberCase{setting::kPlaybackJump, "2.5", 2},
        NumberCase{setting::kPlaybackJump, "68.6", 69}));

// The text is red, green, blue, while the number keeps red lowest. "123456" splits into 0x12, 0x34
// and 0x56, which become 0x12 + 0x3400 + 0x560000 = 0x563412. The fallback 0xABCDEF is the result
// of none of the well-formed texts, so a wrongly rejected text would show.
TEST(ColourText, ParsesRedFirst) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"FF0000", 0x0000FF},  // pure red
        {"00FF00", 0x00FF00},  {"0000FF", 0xFF0000}, {"c0c0c0", 0xC0C0C0},
        {"123456", 0x563412},  {"ZZ0000", 0x000000},  // a bad pair gives the byte 0
        {"FFFF", 0xABCDEF},                           // wrong lengths give the default
        {"FFFFFFF", 0xABCDEF}, {"", 0xABCDEF},       {"FFFFFFFF", 0xABCDEF},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColourText(c.text, 0xABCDEF), c.expected) << c.text;
}

// Formatting takes the low byte first, so 0x563412 gives "12", "34", "56". Leading zeros must be
// written, since the parser accepts six characters and nothing shorter.
TEST(ColourText, FormatsSixUpperCaseDigitsRedFirst) {
    EXPECT_EQ(FormatColourText(0x0000FF), "FF0000");
    EXPECT_EQ(FormatColourText(0x707070), "707070");
    EXPECT_EQ(FormatColourText(0x563412), "123456");
    EXPECT_EQ(FormatColourText(0xFFABCDEF), "EFCDAB");  // the high byte is not written
    // The round trip holds for colours that fit in 24 bits. 0xFFABCDEF would come back as
    // 0x00ABCDEF, because its high byte is lost in the text.
    for (std::uint32_t colour : {0x000000u, 0x0A0B0Cu, 0xFFFFFFu, 0x123456u}) {
        EXPECT_EQ(ParseColourText(FormatColourText(colour), 0), colour);
    }
}

// The two readers differ on anything that is neither "0" nor "1": the empty text and "no" are
// false to the strict one and true to the lenient one. Swapping the reader of a setting therefore
// changes what existing stores mean.
TEST(FlagText, StrictAndLenientReading) {
    EXPECT_TRUE(ReadStrictFlag("1"));
    // "11" and " 1" show that the whole text is compared, without trimming and without accepting a
    // matching first character.
    for (const char* text : {"0", "", "yes", "true", "11", " 1"})
        EXPECT_FALSE(ReadStrictFlag(text)) << text;
    EXPECT_FALSE(ReadLenientFlag("0"));
    for (const char* text : {"1", "", "no", "00", "false"})
        EXPECT_TRUE(ReadLenientFlag(text)) << text;
}

// Shows which rule each key is tied to. "on" turns ShowSWMCaption off, so it is read strictly,
// while "no" turns LogDelay on, so it is read leniently. The four-digit background colour falls
// back to that setting's own default, 0x707070.
TEST_F(SettingsTest, StoredValuesAreReadThroughTheirRules) {
    store.setValue("PlaybackJump", "70");
    store.setValue("PrintoutEventSeparator", "3");
    store.setValue("PrintoutFontSize", "0");
    store.setValue("ShowSWMCaption", "on");
    store.setValue("GMOnDoubleClick", "0");
    store.setValue("SWMCaptionFontColor", "FF0000");
    store.setValue("SWMCaptionBackground", "FFFF");
    store.setValue("LogDelay", "no");
    store.setValue("CorpConfEnabled", "1");
    store.setValue("SrvPort", "12345");
    store.setValue("SrvAddress", "");
    const ClientSettings s = LoadClientSettings(store);
    EXPECT_EQ(s.PlaybackJump, 10);
    EXPECT_EQ(s.PrintoutEventSeparator, 0);
    EXPECT_EQ(s.PrintoutFontSize, 8.0f);
    EXPECT_FALSE(s.ShowSWMCaption);
    EXPECT_FALSE(s.GMOnDoubleClick);
    EXPECT_EQ(s.SWMCaptionFontColor, 0x0000FFu);
    EXPECT_EQ(s.SWMCaptionBackground, 0x707070u);
    const StartupSettings startup = LoadStartupSettings(store);
    EXPECT_TRUE(startup.LogDelay);
    EXPECT_TRUE(startup.CorpConfEnabled);
    EXPECT_EQ(startup.ServerPort, 12345);
    // An empty value is not an absent one: the empty address stays.
    EXPECT_EQ(startup.ServerAddress, "");
}

// Each of the sixteen fields is given a valid value that differs from its default. A field left
// out of saving or loading would come back as the default and break the comparison.
TEST_F(SettingsTest, SaveThenLoadGivesEveryValueBack) {
    ClientSettings s;
    s.PlaybackAVIResolution = 4;
    s.PlaybackAVIFPS = 0;
    s.PlaybackMDType = 1;
    s.PlaybackMDNoise = 100;
    s.PlaybackMDTrigger = 0;
    s.BuildGraph = 0;
    s.PlaybackMDCompression = 1;
    s.PlaybackJump = 60;
    s.ShowSWMCaption = false;
    s.GMOnDoubleClick = false;
    s.PrintoutFontSize = 99;
    s.PrintoutTextCols = 8;
    s.PrintoutEventSeparator = 2;
    s.LanguageCode = 3;
    s.SWMCaptionFontColor = 0x123456;
    s.SWMCaptionBackground = 0x0A0B0C;
    ASSERT_TRUE(SaveClientSettings(store, s));
    EXPECT_EQ(LoadClientSettings(store), s);
    // The raw texts are checked too, because a matching mistake in save and load would cancel out
    // in the round trip. 0x0A0B0C has red 0x0C, so it is stored as "0C0B0A".
    EXPECT_EQ(store.value("SWMCaptionBackground"), std::optional<ByteString>("0C0B0A"));
    EXPECT_EQ(store.value("ShowSWMCaption"), std::optional<ByteString>("0"));
    // The font size is a float in the struct but is stored as a whole number without a decimal
    // point.
    EXPECT_EQ(store.value("PrintoutFontSize"), std::optional<ByteString>("99"));
    EXPECT_EQ(store.value("Language"), std::optional<ByteString>("3"));
}

// Loading turns the stored 0 into 8, and saving writes what was loaded, so one load and save
// replaces a bad value in the store. The load runs first because its result is the argument of the
// save.
TEST_F(SettingsTest, ABadFontSizeIsSavedBackAsTheDefault) {
    store.setValue("PrintoutFontSize", "0");
    ASSERT_TRUE(SaveClientSettings(store, LoadClientSettings(store)));
    EXPECT_EQ(store.value("PrintoutFontSize"), std::optional<ByteString>("8"));
}

// The address and port go to separate keys. 40000 is also above 32767, so the test would fail if
// the port passed through a signed 16-bit number on the way.
TEST_F(SettingsTest, ServerSettingKeepsPortsAboveNineThousand) {
    SaveServerSetting(store, "recorder.example", 40000);
    EXPECT_EQ(store.value("SrvPort"), std::optional<ByteString>("40000"));
    const StartupSettings startup = LoadStartupSettings(store);
    EXPECT_EQ(startup.ServerAddress, "recorder.example");
    EXPECT_EQ(startup.ServerPort, 40000);
}

// The lists are compared as sets, so their orders are free to differ. They are copied because
// sorting works in place, and adjacent_find sees duplicates only once equal names are neighbours.
// Checking one list for duplicates is enough after the two were found equal.
TEST(SettingOrders, LoadAndSaveCoverTheSameSixteenNames) {
    auto load = setting::kLoadOrder;
    auto save = setting::kSaveOrder;
    std::sort(load.begin(), load.end());
    std::sort(save.begin(), save.end());
    EXPECT_EQ(load, save);
    EXPECT_EQ(std::adjacent_find(load.begin(), load.end()), load.end());
}

TEST(CaptionSettings, OnlyCaptionValuesCountAsAChange) {
    ClientSettings before;
    ClientSettings after;
    after.PlaybackJump = 30;
    after.LanguageCode = 2;
    EXPECT_FALSE(CaptionSettingsDiffer(before, after));
    after.SWMCaptionBackground = 0;
    EXPECT_TRUE(CaptionSettingsDiffer(before, after));
    // Resetting from before leaves a single caption field different in each later step, so each
    // field is shown to count by itself.
    after = before;
    after.ShowSWMCaption = false;
    EXPECT_TRUE(CaptionSettingsDiffer(before, after));
    after = before;
    after.SWMCaptionFontColor = 1;
    EXPECT_TRUE(CaptionSettingsDiffer(before, after));
}

}  // namespace
}  // namespace ostrel
