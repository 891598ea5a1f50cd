/*
 * Checks the settings dialog's pure steps without creating a widget. Most tests fill a state from
 * a ClientSettings, change some controls as a user would, read the state back with ApplySettings
 * and compare the result. A table covers single edits with their limits and fallbacks; the tests
 * after it cover the unchanged round trip, the separate path of the language, values outside their
 * lists and the choice of tab. Many expectations rest on the default values of ClientSettings, so
 * changing a default can break them.
 */
#include "client/session/dialogs/settings_dialog_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace ostrel {
namespace {

using settings_dialog::ApplySettings;
using settings_dialog::ShowData;
using settings_dialog::ShowLanguage;
using settings_dialog::ShowTab;

// Fills the state in full, as when the dialog loads. ShowData leaves the language list alone, so
// ShowLanguage has to follow for the language index to match the settings.
SettingsDialogState Shown(const ClientSettings& s) {
    return ShowLanguage(ShowData(SettingsDialogState{}, s), s.LanguageCode);
}

// One edit and its outcome: `edit` changes the filled controls, `expect` judges the settings read
// back, and `captionsChanged` says whether the captions must be redrawn. `name` also becomes part
// of the test's name.
struct ApplyCase {
    const char* name;
    std::function<void(SettingsDialogState&)> edit;
    std::function<bool(const ClientSettings&)> expect;
    bool captionsChanged;
};

class ApplySettingsTable : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplySettingsTable, ReadsTheControlsBack) {
    const ApplyCase& c = GetParam();
    // Default settings, so each row differs from the running values by its own edit alone.
    const ClientSettings running;
    SettingsDialogState state = Shown(running);
    c.edit(state);
    const auto applied = ApplySettings(state, running);
    EXPECT_TRUE(c.expect(applied.settings)) << c.name;
    EXPECT_EQ(applied.captionSettingsChanged, c.captionsChanged) << c.name;
    // Holds for every row: no control may change the language code within the settings.
    EXPECT_EQ(applied.settings.LanguageCode, running.LanguageCode) << c.name;
}

// The rows sit on and just past the limits: noise 100 is kept while 150 falls back to 5, and jump
// 65 is kept while 70 falls back to 10. Font size "12.5" is read as 12 and not as the fallback 8.
// The short colour "FFF" gives the default 0xC0C0C0, which is already running, so no redraw is
// due. Colour text has red first but the stored number has red in its lowest byte, so "FF0000"
// becomes 0x0000FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplySettingsTable,
    ::testing::Values(
        ApplyCase{"noise 150", [](auto& s) { s.pixelNoise = "150"; },
                  [](const auto& r) { return r.PlaybackMDNoise == 5; }, false},
        ApplyCase{"noise abc", [](auto& s) { s.pixelNoise = "abc"; },
                  [](const auto& r) { return r.PlaybackMDNoise == 5; }, false},
        ApplyCase{"noise 100", [](auto& s) { s.pixelNoise = "100"; },
                  [](const auto& r) { return r.PlaybackMDNoise == 100; }, false},
        ApplyCase{"trigger 0", [](auto& s) { s.motionTrigger = "0"; },
                  [](const auto& r) { return r.PlaybackMDTrigger == 0; }, false},
        ApplyCase{"jump 65", [](auto& s) { s.playbackJump = "65"; },
                  [](const auto& r) { return r.PlaybackJump == 65; }, false},
        ApplyCase{"jump 70", [](auto& s) { s.playbackJump = "70"; },
                  [](const auto& r) { return r.PlaybackJump == 10; }, false},
        ApplyCase{"font size 0", [](auto& s) { s.fontSize = "0"; },
                  [](const auto& r) { return r.PrintoutFontSize == 8.0f; }, false},
        ApplyCase{"font size 12.5", [](auto& s) { s.fontSize = "12.5"; },
                  [](const auto& r) { return r.PrintoutFontSize == 12.0f; }, false},
        ApplyCase{"font colour FFFFFF", [](auto& s) { s.fontColour = "FFFFFF"; },
                  [](const auto& r) { return r.SWMCaptionFontColor == 0xFFFFFFu; }, true},
        ApplyCase{"font colour FFF", [](auto& s) { s.fontColour = "FFF"; },
                  [](const auto& r) { return r.SWMCaptionFontColor == 0xC0C0C0u; }, false},
        ApplyCase{"background FF0000 is red", [](auto& s) { s.backgroundColour = "FF0000"; },
                  [](const auto& r) { return r.SWMCaptionBackground == 0x0000FFu; }, true},
        ApplyCase{"caption off", [](auto& s) { s.showCaption = false; },
                  [](const auto& r) { return !r.ShowSWMCaption; }, true},
        ApplyCase{"one column", [](auto& s) { s.textColumns = 0; },
                  [](const auto& r) { return r.PrintoutTextCols == 1; }, false},
        ApplyCase{"eight columns", [](auto& s) { s.textColumns = 7; },
                  [](const auto& r) { return r.PrintoutTextCols == 8; }, false},
        ApplyCase{"lists",
                  [](auto& s) {
                      // Four of the lists go to their last entry, which shows that the upper end
                      // is still accepted; compression goes to its first.
                      s.detectorType = 1;
                      s.compression = 0;
                      s.aviResolution = 4;
                      s.aviFrameRate = 3;
                      s.eventSeparator = 2;
                  },
                  [](const auto& r) {
                      return r.PlaybackMDType == 1 && r.PlaybackMDCompression == 0 &&
                             r.PlaybackAVIResolution == 4 && r.PlaybackAVIFPS == 3 &&
                             r.PrintoutEventSeparator == 2;
                  },
                  false},
        ApplyCase{"checks",
                  [](auto& s) {
                      // Neither box concerns the captions, so the redraw flag must stay false.
                      s.buildGraph = false;
                      s.generalMonitorOnDoubleClick = false;
                  },
                  [](const auto& r) { return r.BuildGraph == 0 && !r.GMOnDoubleClick; }, false}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in these names, so "font size 12.5"
        // becomes "font_size_12_5". Names in the table must still differ after this replacement,
        // since duplicates are rejected.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The values lie within their ranges, so the trip through text and list indexes must lose nothing.
// The colour 0x123456, for example, becomes "563412" and back, and language code 2 becomes index 1
// and back.
TEST(SettingsDialogState, AnUnchangedOkChangesNothingAndMarksNothing) {
    ClientSettings running;
    running.PlaybackJump = 65;
    running.PrintoutFontSize = 40;
    running.SWMCaptionFontColor = 0x123456;
    running.LanguageCode = 2;
    const auto applied = ApplySettings(Shown(running), running);
    EXPECT_EQ(applied.settings, running);
    EXPECT_FALSE(applied.captionSettingsChanged);
    EXPECT_EQ(applied.languageCode, 2);
}

TEST(SettingsDialogState, TheLanguageIsHandedOnNotSet) {
    ClientSettings running;
    SettingsDialogState state = Shown(running);
    // Code 1 is the first entry, hence index 0.
    EXPECT_EQ(state.language, 0);
    state.language = 1;
    const auto applied = ApplySettings(state, running);
    // Index 1 comes out as code 2 for the language switch, while the settings still carry the
    // running code 1.
    EXPECT_EQ(applied.languageCode, 2);
    EXPECT_EQ(applied.settings.LanguageCode, 1);
}

TEST(SettingsDialogState, ShowDataShowsTheRunningValues) {
    ClientSettings s;
    s.PlaybackMDType = 1;
    s.PlaybackMDCompression = 2;
    s.PlaybackAVIResolution = 3;
    s.PlaybackAVIFPS = 0;
    s.PrintoutTextCols = 1;
    s.PrintoutEventSeparator = 1;
    s.PrintoutFontSize = 40;
    s.PlaybackMDNoise = 7;
    s.PlaybackMDTrigger = 9;
    s.PlaybackJump = 65;
    s.ShowSWMCaption = false;
    s.GMOnDoubleClick = false;
    s.BuildGraph = 0;
    // Red in the stored order, expected below as the text "FF0000". The background keeps its
    // default, whose three bytes are equal and so say nothing about the order.
    s.SWMCaptionFontColor = 0x0000FF;
    const SettingsDialogState state = ShowData(SettingsDialogState{}, s);
    EXPECT_EQ(state.detectorType, 1);
    EXPECT_EQ(state.compression, 2);
    EXPECT_EQ(state.aviResolution, 3);
    EXPECT_EQ(state.aviFrameRate, 0);
    EXPECT_EQ(state.textColumns, 0);
    EXPECT_EQ(state.eventSeparator, 1);
    EXPECT_EQ(state.fontSize, "40");
    EXPECT_EQ(state.pixelNoise, "7");
    EXPECT_EQ(state.motionTrigger, "9");
    EXPECT_EQ(state.playbackJump, "65");
    EXPECT_FALSE(state.showCaption);
    EXPECT_FALSE(state.generalMonitorOnDoubleClick);
    EXPECT_FALSE(state.buildGraph);
    EXPECT_EQ(state.fontColour, "FF0000");
    EXPECT_EQ(state.backgroundColour, "707070");
}

TEST(SettingsDialogState, ARunningValueOutsideItsListShowsItsFallbackEntry) {
    ClientSettings s;
    // One past the last separator, 2. The columns below fail at the other end, since they start at
    // 1.
    s.PrintoutEventSeparator = 3;
    s.PrintoutTextCols = 0;
    s.PlaybackAVIResolution = 9;
    s.PlaybackAVIFPS = 200;
    s.PlaybackMDType = 5;
    s.PlaybackMDCompression = 4;
    s.LanguageCode = 7;
    const SettingsDialogState state = Shown(s);
    EXPECT_EQ(state.eventSeparator, 0);  // "Never"
    // The fallback is a column count, so it is lowered by one to give the index.
    EXPECT_EQ(state.textColumns, 1);     // 2 columns
    EXPECT_EQ(state.aviResolution, 1);
    EXPECT_EQ(state.aviFrameRate, 2);
    EXPECT_EQ(state.detectorType, 0);
    // A value of 4 is just past the last index, 3. The fallback entry happens to be that last one,
    // so the result differs from simply taking the first entry.
    EXPECT_EQ(state.compression, 3);
    EXPECT_EQ(state.language, 0);
}

TEST(SettingsDialogState, ShowTabShowsTheFramesOfOneTab) {
    // Runs from one below the first tab to one above the last, so both invalid sides are covered.
    for (int tab = 0; tab <= 4; ++tab) {
        const SettingsDialogState state = ShowTab(SettingsDialogState{}, tab);
        const int shown = (tab < 1 || tab > 3) ? 1 : tab;
        EXPECT_EQ(state.tab, shown);
        // Comparing all three flags for each tab also proves that the other two frames are hidden.
        EXPECT_EQ(state.generalFramesVisible, shown == 1) << tab;
        EXPECT_EQ(state.playbackFrameVisible, shown == 2) << tab;
        EXPECT_EQ(state.printoutFrameVisible, shown == 3) << tab;
    }
}

}  // namespace
}  // namespace ostrel
