/*
 * Keeps the options in memory and moves them to and from the store through the client settings
 * functions.
 */
#include "client/session/state/app_settings.h"

namespace ostrel {

AppSettings::AppSettings(std::filesystem::path settingsFile) : store_(std::move(settingsFile)) {}

StartupSettings AppSettings::LoadStartupValues() {
    StartupSettings startup = LoadStartupSettings(store_);
    playbackTimerInterval_ = startup.PlaybackTimerInterval;
    corpConfEnabled_ = startup.CorpConfEnabled;
    return startup;
}

void AppSettings::LoadSettings() {
    const ClientSettings loaded = LoadClientSettings(store_);
    // Compared before the old values are overwritten. The flag is only ever raised here, so a
    // second load without changes does not lose a pending redraw.
    if (CaptionSettingsDiffer(values_, loaded)) captionSettingsChanged_ = true;
    values_ = loaded;
}

bool AppSettings::SaveSettings() { return SaveClientSettings(store_, values_); }

}  // namespace ostrel
