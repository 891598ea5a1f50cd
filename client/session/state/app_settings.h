#pragma once

#include <cstdint>
#include <filesystem>

#include "client/foundation/core/settings_store.h"
#include "client/session/state/client_settings.h"

namespace ostrel {

// The lasting options while the program runs: the settings store, the
// values the start-up step reads once and the sixteen options of the
// settings dialog.
class AppSettings {
public:
    explicit AppSettings(std::filesystem::path settingsFile);

    SettingsStore& store() { return store_; }
    const SettingsStore& store() const { return store_; }

    // The sixteen options of the settings dialog.
    const ClientSettings& Values() const { return values_; }
    // Takes the dialog's options as they are; CaptionSettingsChanged is the caller's.
    void SetValues(const ClientSettings& values) { values_ = values; }
    void SetLanguageCode(std::int16_t code) { values_.LanguageCode = code; }

    bool CorpConfEnabled() const { return corpConfEnabled_; }
    void SetCorpConfEnabled(bool on) { corpConfEnabled_ = on; }
    std::int32_t PlaybackTimerInterval() const { return playbackTimerInterval_; }
    void SetPlaybackTimerInterval(std::int32_t ms) { playbackTimerInterval_ = ms; }
    // The tile caption settings changed; the wall refresh redraws and clears it.
    bool CaptionSettingsChanged() const { return captionSettingsChanged_; }
    void SetCaptionSettingsChanged(bool changed) { captionSettingsChanged_ = changed; }

    // The values the start-up step reads once: the corporate switch and the
    // player interval are kept here; the rest (server, port and the
    // logger's four values) are returned for the caller to hand on.
    StartupSettings LoadStartupValues();
    void LoadSettings();
    bool SaveSettings();

private:
    SettingsStore store_;
    ClientSettings values_;
    bool corpConfEnabled_ = false;
    std::int32_t playbackTimerInterval_ = setting::kPlaybackTimerInterval.fallback;
    bool captionSettingsChanged_ = false;
};

}  // namespace ostrel
