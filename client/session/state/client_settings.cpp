/*
 * Translates between the text entries of the settings store and the typed options of the program.
 * Numbers are stored in decimal, flags as "1" or "0", and colours as hex digits with the lowest
 * byte first. Every read carries a fallback, so loading always yields a filled structure. Loading
 * and saving the dialog options name each entry separately, so a new option has to be added to
 * both.
 */
#include "client/session/state/client_settings.h"

#include <cmath>
#include <string>

#include "client/foundation/core/settings_store.h"
#include "client/foundation/core/string_helpers.h"

namespace ostrel {

namespace {

ByteString DecimalText(std::int32_t value) { return std::to_string(value); }

// The fallback is used twice: as text for the store's default, and as a number for the range
// check. A default therefore goes through the same parsing as a stored value.
std::int32_t ReadNumber(const SettingsStore& store, const NumberSetting& setting) {
    const ByteString text = store.value(setting.name, DecimalText(setting.fallback));
    return ReadNumberSetting(text, setting);
}

ByteString ReadText(const SettingsStore& store, std::string_view name, ByteView defaultText) {
    return store.value(name, defaultText);
}

}  // namespace

std::int32_t ReadNumberSetting(ByteView text, const NumberSetting& setting) {
    return StrToLongInRange(text, setting.min, setting.max, setting.fallback);
}

// Only the exact text "1" is on; "true" or "2" counts as off.
bool ReadStrictFlag(ByteView text) { return text == "1"; }

// The opposite leaning: only the exact text "0" is off, so "true" and "2" both count as on.
bool ReadLenientFlag(ByteView text) { return text != "0"; }

// The first byte pair lands in the lowest bits: "FF8000" becomes the bytes FF, 80, 00 and so the
// number 0x0080FF. The second length test keeps the three byte reads in bounds whatever the
// decoding returns.
std::uint32_t ParseColourText(ByteView text, std::uint32_t defaultColour) {
    if (text.size() != 6) return defaultColour;
    const ByteString bytes = HexToStr(text);
    if (bytes.size() != 3) return defaultColour;
    return static_cast<std::uint32_t>(byteAt(bytes, 0)) |
           static_cast<std::uint32_t>(byteAt(bytes, 1)) << 8 |
           static_cast<std::uint32_t>(byteAt(bytes, 2)) << 16;
}

// The inverse of ParseColourText: 0x0080FF is written as the bytes FF, 80, 00. Bits above the low
// 24 are dropped, so they do not survive a save and load.
ByteString FormatColourText(std::uint32_t colour) {
    ByteString bytes;
    bytes.push_back(static_cast<char>(colour & 0xFF));
    bytes.push_back(static_cast<char>((colour >> 8) & 0xFF));
    bytes.push_back(static_cast<char>((colour >> 16) & 0xFF));
    return StrToHex(bytes);
}

StartupSettings LoadStartupSettings(const SettingsStore& store) {
    StartupSettings s;
    s.ServerAddress = ReadText(store, setting::kSrvAddress, setting::kDefaultSrvAddress);
    s.ServerPort = ReadNumber(store, setting::kSrvPort);
    s.DebugLevel = static_cast<std::uint8_t>(ReadNumber(store, setting::kDebugLevel));
    s.ClientLogPath = ReadText(store, setting::kClientLogPath, {});
    s.LogSize = ReadNumber(store, setting::kLogSize);
    // With the default "0" this is off unless the entry holds something other than "0"; the
    // corporate switch below follows the same rule.
    s.LogDelay = ReadLenientFlag(ReadText(store, setting::kLogDelay, "0"));
    s.PlaybackTimerInterval = ReadNumber(store, setting::kPlaybackTimerInterval);
    s.CorpConfEnabled = ReadLenientFlag(ReadText(store, setting::kCorpConfEnabled, "0"));
    return s;
}

ClientSettings LoadClientSettings(const SettingsStore& store) {
    ClientSettings s;
    // The cast keeps the number intact only while the setting's range fits in 0 to 255; a wider
    // range needs a wider field.
    auto u8 = [&](const NumberSetting& setting) {
        return static_cast<std::uint8_t>(ReadNumber(store, setting));
    };
    s.PlaybackAVIResolution = u8(setting::kPlaybackAVIResolution);
    s.PlaybackAVIFPS = u8(setting::kPlaybackAVIFPS);
    s.PlaybackMDType = u8(setting::kPlaybackMDType);
    s.PlaybackMDNoise = u8(setting::kPlaybackMDNoise);
    s.PlaybackMDTrigger = u8(setting::kPlaybackMDTrigger);
    s.BuildGraph = u8(setting::kBuildGraph);
    s.PlaybackMDCompression = u8(setting::kPlaybackMDCompression);
    s.PlaybackJump = u8(setting::kPlaybackJump);
    // The default "1" turns this option and the next on when no entry exists, yet a stored text
    // other than "1" turns them off.
    s.ShowSWMCaption = ReadStrictFlag(ReadText(store, setting::kShowSWMCaption, "1"));
    s.GMOnDoubleClick = ReadStrictFlag(ReadText(store, setting::kGMOnDoubleClick, "1"));
    s.PrintoutFontSize = static_cast<float>(ReadNumber(store, setting::kPrintoutFontSize));
    s.PrintoutTextCols = static_cast<std::int16_t>(ReadNumber(store, setting::kPrintoutTextCols));
    s.PrintoutEventSeparator = u8(setting::kPrintoutEventSeparator);
    s.LanguageCode = static_cast<std::int16_t>(ReadNumber(store, setting::kLanguage));
    // The default colour is needed in both forms: as text for an entry that does not exist, and as
    // a number for one that cannot be parsed.
    s.SWMCaptionFontColor =
        ParseColourText(ReadText(store, setting::kSWMCaptionFontColor,
                                 FormatColourText(setting::kDefaultCaptionFontColor)),
                        setting::kDefaultCaptionFontColor);
    s.SWMCaptionBackground =
        ParseColourText(ReadText(store, setting::kSWMCaptionBackground,
                                 FormatColourText(setting::kDefaultCaptionBackground)),
                        setting::kDefaultCaptionBackground);
    return s;
}

bool SaveClientSettings(SettingsStore& store, const ClientSettings& s) {
    bool ok = true;
    auto put = [&](std::string_view name, const ByteString& text) {
        // The store is called before ok is tested, so one failed write does not stop the later
        // ones. With the operands swapped, the first failure would skip every remaining option.
        ok = store.setValue(name, text) && ok;
    };
    auto flag = [](bool on) { return ByteString(on ? "1" : "0"); };
    put(setting::kPlaybackMDType.name, DecimalText(s.PlaybackMDType));
    put(setting::kPlaybackMDNoise.name, DecimalText(s.PlaybackMDNoise));
    put(setting::kPlaybackMDTrigger.name, DecimalText(s.PlaybackMDTrigger));
    put(setting::kBuildGraph.name, DecimalText(s.BuildGraph));
    put(setting::kPlaybackMDCompression.name, DecimalText(s.PlaybackMDCompression));
    put(setting::kPlaybackJump.name, DecimalText(s.PlaybackJump));
    put(setting::kPlaybackAVIResolution.name, DecimalText(s.PlaybackAVIResolution));
    put(setting::kPlaybackAVIFPS.name, DecimalText(s.PlaybackAVIFPS));
    // The size is a float in memory but a whole number in the store: 9.6 is saved as 10 and comes
    // back as 10.
    put(setting::kPrintoutFontSize.name,
        DecimalText(static_cast<std::int32_t>(std::lround(s.PrintoutFontSize))));
    put(setting::kPrintoutTextCols.name, DecimalText(s.PrintoutTextCols));
    put(setting::kPrintoutEventSeparator.name, DecimalText(s.PrintoutEventSeparator));
    put(setting::kGMOnDoubleClick, flag(s.GMOnDoubleClick));
    put(setting::kShowSWMCaption, flag(s.ShowSWMCaption));
    put(setting::kSWMCaptionFontColor, FormatColourText(s.SWMCaptionFontColor));
    put(setting::kSWMCaptionBackground, FormatColourText(s.SWMCaptionBackground));
    put(setting::kLanguage.name, DecimalText(s.LanguageCode));
    return ok;
}

// Only these three options affect the tile captions; a new caption option must be compared here,
// or loading it will not raise the redraw flag.
bool CaptionSettingsDiffer(const ClientSettings& before, const ClientSettings& after) {
    return before.ShowSWMCaption != after.ShowSWMCaption ||
           before.SWMCaptionFontColor != after.SWMCaptionFontColor ||
           before.SWMCaptionBackground != after.SWMCaptionBackground;
}

// The server entries belong to the start-up values, so SaveClientSettings does not write them;
// LoadStartupSettings reads them back.
void SaveServerSetting(SettingsStore& store, ByteView address, std::int32_t port) {
    store.setValue(setting::kSrvAddress, address);
    store.setValue(setting::kSrvPort.name, DecimalText(port));
}

}  // namespace ostrel
