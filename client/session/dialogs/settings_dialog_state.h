#pragma once

// The settings dialog's state and the pure steps that fill it from the
// running settings and read it back. The widget (settings_dialog.h) only
// shows this state and forwards input.

#include <array>
#include <cstdint>
#include <string>

#include "client/session/state/client_settings.h"

namespace ostrel {

struct SettingsDialogState {
    // The selected tab: 1 general, 2 playback, 3 printout.
    std::uint8_t tab = 1;
    // Which frames show (set by ShowTab from the tab).
    bool generalFramesVisible = true;  // monitor settings and language
    bool playbackFrameVisible = false;
    bool printoutFrameVisible = false;

    // List indexes.
    int detectorType = 0;    // PlaybackMDType
    int compression = 0;     // PlaybackMDCompression
    int aviResolution = 0;   // PlaybackAVIResolution
    int aviFrameRate = 0;    // PlaybackAVIFPS
    int textColumns = 0;     // PrintoutTextCols - 1
    int eventSeparator = 0;  // PrintoutEventSeparator
    int language = 0;        // LanguageCode - 1; set only when the dialog loads

    // Text boxes, as typed.
    std::string pixelNoise;        // PlaybackMDNoise
    std::string motionTrigger;     // PlaybackMDTrigger
    std::string playbackJump;      // PlaybackJump
    std::string backgroundColour;  // SWMCaptionBackground, six hex digits
    std::string fontColour;        // SWMCaptionFontColor, six hex digits
    std::string fontSize;          // PrintoutFontSize

    // Check boxes.
    bool buildGraph = false;
    bool showCaption = false;
    bool generalMonitorOnDoubleClick = false;

    friend bool operator==(const SettingsDialogState&, const SettingsDialogState&) = default;
};

namespace settings_dialog {

inline constexpr int kTabCount = 3;
inline constexpr int kColourTextLength = 6;
// The text boxes' ranges and fallbacks. The jump takes 1..69.
inline constexpr NumberSetting kNoiseField{"", 0, 100, 5};
inline constexpr NumberSetting kTriggerField{"", 0, 100, 5};
inline constexpr NumberSetting kJumpField{"", 1, 69, 10};
inline constexpr NumberSetting kFontSizeField{"", 1, 99, 8};

// The untranslated list entries; the translated ones come from the text table.
inline constexpr std::array<const char*, 4> kCompressionEntries = {"x1", "x4", "x16", "x64"};
inline constexpr std::array<const char*, 5> kResolutionEntries = {"300x200", "320x240", "640x480",
                                                                  "800x600", "1024x768"};
inline constexpr std::array<const char*, 4> kFrameRateEntries = {"1 fps", "2 fps", "5 fps",
                                                                 "10 fps"};
inline constexpr std::array<const char*, 3> kLanguageEntries = {"English", "Estonian", "Russian"};
inline constexpr int kColumnEntries = 8;
inline constexpr int kDetectorEntries = 2;
inline constexpr int kSeparatorEntries = 3;

// The frames of the selected tab show, the others hide. A tab outside 1..3
// is taken as 1.
SettingsDialogState ShowTab(SettingsDialogState state, int tab);

// Fills every control but the language list from the running settings. A
// running value outside its list shows its setting's fallback entry.
SettingsDialogState ShowData(SettingsDialogState state, const ClientSettings& running);

// The dialog's load: the language list shows the running language.
SettingsDialogState ShowLanguage(SettingsDialogState state, std::int16_t languageCode);

struct AppliedSettings {
    // The new settings. LanguageCode is the running one: only the language
    // switch changes it.
    ClientSettings settings;
    // For the language switch (1..3).
    std::int16_t languageCode = 1;
    // The tiles' captions must be drawn anew.
    bool captionSettingsChanged = false;
};

// Reads the controls back. Numbers out of range or not numbers take their
// fallbacks; a colour text that is not six characters takes the default colour.
AppliedSettings ApplySettings(const SettingsDialogState& state, const ClientSettings& running);

}  // namespace settings_dialog

}  // namespace ostrel
