/*
 * Translates between the running ClientSettings and the plain values the settings dialog's
 * controls hold, without touching a widget. ShowData and ShowLanguage turn settings into
 * zero-based list indexes, texts and check marks; ApplySettings turns them back into a full
 * settings copy. Each step takes its input and returns a new value, so no state is shared between
 * calls. A list value out of range is replaced in both directions, by its setting's fallback when
 * shown and by the first entry when read back.
 */
#include "client/session/dialogs/settings_dialog_state.h"

namespace ostrel::settings_dialog {

namespace {

// The list index of a running value: its own when it lies in the list,
// otherwise the index of its setting's fallback.
int ListIndex(int value, int offset, int entries, const NumberSetting& setting) {
    // `offset` is the setting's value for the first entry. Text columns run 1..8 with offset 1, so
    // 8 gives index 7, and 0 gives -1 and takes the fallback.
    const int index = value - offset;
    if (index >= 0 && index < entries) return index;
    // The fallback is a setting value too, so the offset comes off here as well: a fallback of 2
    // columns is index 1. The result is not checked again, so a fallback must itself lie in its
    // list.
    return setting.fallback - offset;
}

std::string Decimal(int value) { return std::to_string(value); }

std::string AsText(ByteString bytes) { return bytes; }

// Not a clamp to the nearest end: with 5 entries, 9 becomes 0 and not 4. The -1 that QComboBox
// reports for no selection becomes 0 too.
int Clamp(int index, int entries) { return index >= 0 && index < entries ? index : 0; }

}  // namespace

SettingsDialogState ShowTab(SettingsDialogState state, int tab) {
    // The check comes before the narrowing, otherwise 258 would wrap to tab 2.
    if (tab < 1 || tab > kTabCount) tab = 1;
    state.tab = static_cast<std::uint8_t>(tab);
    state.generalFramesVisible = tab == 1;
    state.playbackFrameVisible = tab == 2;
    state.printoutFrameVisible = tab == 3;
    return state;
}

SettingsDialogState ShowData(SettingsDialogState state, const ClientSettings& s) {
    // Derives the frame flags again from the tab already in the state, so a refill stays on the
    // selected tab.
    state = ShowTab(state, state.tab);
    state.detectorType = ListIndex(s.PlaybackMDType, 0, kDetectorEntries, setting::kPlaybackMDType);
    state.compression =
        ListIndex(s.PlaybackMDCompression, 0, static_cast<int>(kCompressionEntries.size()),
                  setting::kPlaybackMDCompression);
    state.aviResolution =
        ListIndex(s.PlaybackAVIResolution, 0, static_cast<int>(kResolutionEntries.size()),
                  setting::kPlaybackAVIResolution);
    state.aviFrameRate = ListIndex(s.PlaybackAVIFPS, 0, static_cast<int>(kFrameRateEntries.size()),
                                   setting::kPlaybackAVIFPS);
    state.textColumns =
        ListIndex(s.PrintoutTextCols, 1, kColumnEntries, setting::kPrintoutTextCols);
    // The cast drops a fraction: 12.5 shows as "12".
    state.fontSize = Decimal(static_cast<int>(s.PrintoutFontSize));
    state.eventSeparator =
        ListIndex(s.PrintoutEventSeparator, 0, kSeparatorEntries, setting::kPrintoutEventSeparator);
    state.generalMonitorOnDoubleClick = s.GMOnDoubleClick;
    state.pixelNoise = Decimal(s.PlaybackMDNoise);
    state.motionTrigger = Decimal(s.PlaybackMDTrigger);
    state.playbackJump = Decimal(s.PlaybackJump);
    state.showCaption = s.ShowSWMCaption;
    state.fontColour = AsText(FormatColourText(s.SWMCaptionFontColor));
    state.backgroundColour = AsText(FormatColourText(s.SWMCaptionBackground));
    state.buildGraph = s.BuildGraph != 0;
    return state;
}

SettingsDialogState ShowLanguage(SettingsDialogState state, std::int16_t languageCode) {
    state.language =
        ListIndex(languageCode, 1, static_cast<int>(kLanguageEntries.size()), setting::kLanguage);
    return state;
}

AppliedSettings ApplySettings(const SettingsDialogState& state, const ClientSettings& running) {
    AppliedSettings out;
    out.languageCode = static_cast<std::int16_t>(
        Clamp(state.language, static_cast<int>(kLanguageEntries.size())) + 1);
    ClientSettings& s = out.settings;
    // Starting from a copy keeps the settings that have no control here, LanguageCode among them.
    s = running;
    // After clamping or range checking the values are at most 100, so they fit in eight bits.
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    s.PlaybackMDType = u8(Clamp(state.detectorType, kDetectorEntries));
    s.PlaybackMDNoise = u8(ReadNumberSetting(state.pixelNoise, kNoiseField));
    s.PlaybackMDTrigger = u8(ReadNumberSetting(state.motionTrigger, kTriggerField));
    s.PlaybackMDCompression =
        u8(Clamp(state.compression, static_cast<int>(kCompressionEntries.size())));
    s.PlaybackJump = u8(ReadNumberSetting(state.playbackJump, kJumpField));
    s.PlaybackAVIResolution =
        u8(Clamp(state.aviResolution, static_cast<int>(kResolutionEntries.size())));
    s.PlaybackAVIFPS = u8(Clamp(state.aviFrameRate, static_cast<int>(kFrameRateEntries.size())));
    s.PrintoutEventSeparator = u8(Clamp(state.eventSeparator, kSeparatorEntries));
    s.PrintoutTextCols = static_cast<std::int16_t>(Clamp(state.textColumns, kColumnEntries) + 1);
    s.PrintoutFontSize = static_cast<float>(ReadNumberSetting(state.fontSize, kFontSizeField));
    s.BuildGraph = state.buildGraph ? 1 : 0;
    s.ShowSWMCaption = state.showCaption;
    s.SWMCaptionFontColor = ParseColourText(state.fontColour, setting::kDefaultCaptionFontColor);
    s.SWMCaptionBackground =
        ParseColourText(state.backgroundColour, setting::kDefaultCaptionBackground);
    s.GMOnDoubleClick = state.generalMonitorOnDoubleClick;
    // Must follow the caption assignments above, since it compares the old settings with the
    // finished new ones.
    out.captionSettingsChanged = CaptionSettingsDiffer(running, s);
    return out;
}

}  // namespace ostrel::settings_dialog
