#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"

namespace ostrel {

class SettingsStore;

// A whole-number setting: its value name, the range accepted when it is
// read, and the value taken for an absent, non-numeric or out-of-range text
// (also its default text).
struct NumberSetting {
    std::string_view name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t fallback;
};

namespace setting {
// Read once at start-up.
inline constexpr std::string_view kSrvAddress = "SrvAddress";
inline constexpr ByteView kDefaultSrvAddress = "127.0.0.1";
// The port takes the same range as the command line and the login dialog, so
// a server on a port above 9999 is found again at the next start.
inline constexpr NumberSetting kSrvPort{"SrvPort", 1, 65535, 8765};
inline constexpr NumberSetting kDebugLevel{"DebugLevel", 0, 255, 6};
inline constexpr std::string_view kClientLogPath = "ClientLogPath";
inline constexpr NumberSetting kLogSize{"LogSize", 1, 600, 10};
inline constexpr std::string_view kLogDelay = "LogDelay";
inline constexpr NumberSetting kPlaybackTimerInterval{"PlaybackTimerInterval", 30, 5000, 100};
inline constexpr std::string_view kCorpConfEnabled = "CorpConfEnabled";

// The client settings proper, read by LoadSettings and written by SaveSettings.
inline constexpr NumberSetting kPlaybackAVIResolution{"PlaybackAVIResolution", 0, 4, 1};
inline constexpr NumberSetting kPlaybackAVIFPS{"PlaybackAVIFPS", 0, 3, 2};
inline constexpr NumberSetting kPlaybackMDType{"PlaybackMDType", 0, 1, 0};
inline constexpr NumberSetting kPlaybackMDNoise{"PlaybackMDNoise", 0, 100, 5};
inline constexpr NumberSetting kPlaybackMDTrigger{"PlaybackMDTrigger", 0, 100, 5};
inline constexpr NumberSetting kBuildGraph{"BuildGraph", 0, 1, 1};
inline constexpr NumberSetting kPlaybackMDCompression{"PlaybackMDCompression", 0, 3, 3};
// 1..69 as the settings dialog accepts it, so a saved jump reads back as saved.
inline constexpr NumberSetting kPlaybackJump{"PlaybackJump", 1, 69, 10};
inline constexpr std::string_view kShowSWMCaption = "ShowSWMCaption";
inline constexpr std::string_view kGMOnDoubleClick = "GMOnDoubleClick";
inline constexpr NumberSetting kPrintoutFontSize{"PrintoutFontSize", 1, 99, 8};
inline constexpr NumberSetting kPrintoutTextCols{"PrintoutTextCols", 1, 8, 2};
inline constexpr NumberSetting kPrintoutEventSeparator{"PrintoutEventSeparator", 0, 2, 0};
inline constexpr NumberSetting kLanguage{"Language", 1, 3, 1};
inline constexpr std::string_view kSWMCaptionFontColor = "SWMCaptionFontColor";
inline constexpr std::string_view kSWMCaptionBackground = "SWMCaptionBackground";
inline constexpr std::uint32_t kDefaultCaptionFontColor = 0xC0C0C0;
inline constexpr std::uint32_t kDefaultCaptionBackground = 0x707070;

// The order in which LoadSettings reads the sixteen values...
inline constexpr std::array<std::string_view, 16> kLoadOrder = {
    "PlaybackAVIResolution",  "PlaybackAVIFPS",  "PlaybackMDType",        "PlaybackMDNoise",
    "PlaybackMDTrigger",      "BuildGraph",      "PlaybackMDCompression", "PlaybackJump",
    "ShowSWMCaption",         "GMOnDoubleClick", "PrintoutFontSize",      "PrintoutTextCols",
    "PrintoutEventSeparator", "Language",        "SWMCaptionFontColor",   "SWMCaptionBackground"};
// ...and the order in which SaveSettings writes them.
inline constexpr std::array<std::string_view, 16> kSaveOrder = {
    "PlaybackMDType",        "PlaybackMDNoise",     "PlaybackMDTrigger",      "BuildGraph",
    "PlaybackMDCompression", "PlaybackJump",        "PlaybackAVIResolution",  "PlaybackAVIFPS",
    "PrintoutFontSize",      "PrintoutTextCols",    "PrintoutEventSeparator", "GMOnDoubleClick",
    "ShowSWMCaption",        "SWMCaptionFontColor", "SWMCaptionBackground",   "Language"};
}  // namespace setting

// The values the start-up step reads once, in this order.
struct StartupSettings {
    ByteString ServerAddress{setting::kDefaultSrvAddress};
    std::int32_t ServerPort = setting::kSrvPort.fallback;
    std::uint8_t DebugLevel = static_cast<std::uint8_t>(setting::kDebugLevel.fallback);
    // Empty: the debug logger's default file in the data folder.
    ByteString ClientLogPath;
    std::int32_t LogSize = setting::kLogSize.fallback;
    bool LogDelay = false;
    std::int32_t PlaybackTimerInterval = setting::kPlaybackTimerInterval.fallback;
    bool CorpConfEnabled = false;

    friend bool operator==(const StartupSettings&, const StartupSettings&) = default;
};

// The sixteen lasting options of the settings dialog, with their defaults.
// Colours are 0xBBGGRR words (red in the low byte).
struct ClientSettings {
    std::uint8_t PlaybackAVIResolution =
        1;                               // 0 300x200, 1 320x240, 2 640x480, 3 800x600, 4 1024x768
    std::uint8_t PlaybackAVIFPS = 2;     // 0 1 fps, 1 2 fps, 2 5 fps, 3 10 fps
    std::uint8_t PlaybackMDType = 0;     // 0 absolute, 1 relative
    std::uint8_t PlaybackMDNoise = 5;    // percent
    std::uint8_t PlaybackMDTrigger = 5;  // percent
    std::uint8_t BuildGraph = 1;
    std::uint8_t PlaybackMDCompression = 3;  // 0 x1, 1 x4, 2 x16, 3 x64
    std::uint8_t PlaybackJump = 10;          // seconds
    bool ShowSWMCaption = true;
    bool GMOnDoubleClick = true;
    float PrintoutFontSize = 8;  // whole points
    std::int16_t PrintoutTextCols = 2;
    std::uint8_t PrintoutEventSeparator = 0;  // 0 never, 1 automatic, 2 always
    std::int16_t LanguageCode = 1;            // 1 English, 2 Estonian, 3 Russian
    std::uint32_t SWMCaptionFontColor = setting::kDefaultCaptionFontColor;
    std::uint32_t SWMCaptionBackground = setting::kDefaultCaptionBackground;

    friend bool operator==(const ClientSettings&, const ClientSettings&) = default;
};

// The bounded reading of a number setting's text.
std::int32_t ReadNumberSetting(ByteView text, const NumberSetting& setting);
// "1" (exactly) is on; anything else off.
bool ReadStrictFlag(ByteView text);
// Anything other than "0" is on.
bool ReadLenientFlag(ByteView text);
// Six hex digits, two per byte, red first: "FF0000" is 0x0000FF. A pair that
// is not hex gives the byte 0; a text that is not six characters long gives
// `defaultColour`.
std::uint32_t ParseColourText(ByteView text, std::uint32_t defaultColour);
// The six upper-case digits of the colour's three low bytes, red first.
ByteString FormatColourText(std::uint32_t colour);

StartupSettings LoadStartupSettings(const SettingsStore& store);

// Reads the sixteen values; an absent, unreadable or bad value gives its default.
ClientSettings LoadClientSettings(const SettingsStore& store);
// Writes the sixteen values in the save order; false when any write failed
// (the failure is in the error log).
bool SaveClientSettings(SettingsStore& store, const ClientSettings& settings);
// Whether the captions of the wall tiles must be drawn anew.
bool CaptionSettingsDiffer(const ClientSettings& before, const ClientSettings& after);

// Writes the server address and the decimal port, as every login answer does.
void SaveServerSetting(SettingsStore& store, ByteView address, std::int32_t port);

}  // namespace ostrel
