#pragma once

// The Profile menu's commands beyond loading a profile: save the screen
// into the current profile and write the profile file; copy, paste and
// clear, which change the profiles in memory only and apply the result.

#include <cstdint>
#include <functional>
#include <string>

#include "base/byte_string.h"
#include "client/session/main_window/main_window_commands.h"

namespace ostrel {

class CommandRouter;
class OstrelProfileStore;
class ProfileCaptureSource;

struct ProfileMenuServices {
    // The debug log (level, text).
    std::function<void(std::uint8_t, ByteView)> logDebug;
    // The non-modal message window.
    std::function<void(const std::u16string&)> showMessage;
    // The Paste menu item enabled or not.
    std::function<void(bool)> setPasteEnabled;
};

class ProfileCommands : public ProfileMenuCommands {
public:
    static constexpr std::uint8_t kLogLevel = 10;

    // Neither is owned; both outlive the commands. The store's applier
    // keeps the current and the copied profile.
    ProfileCommands(OstrelProfileStore& store, const ProfileCaptureSource& screen,
                    ProfileMenuServices services)
        : store_(store), screen_(screen), services_(std::move(services)) {}

    // Captures the screen into the current profile, then writes every
    // profile. A screen the profile cannot hold is refused: logged and
    // shown, and neither the profile nor the file changes.
    void SaveProfile() override;
    // Remembers the current profile; Paste is disabled until another one is
    // applied.
    void CopyProfile() override;
    // The remembered profile's layout into the current profile, applied.
    void PasteProfile() override;
    // The current profile emptied and applied.
    void ClearProfile() override;

private:
    void log(const std::string& text) const {
        if (services_.logDebug) services_.logDebug(kLogLevel, text);
    }

    OstrelProfileStore& store_;
    const ProfileCaptureSource& screen_;
    ProfileMenuServices services_;
};

// The handlers of the Profile menu's Save, Copy, Paste and Clear and of its
// ready-made layouts; both outlive `commands`.
void AddProfileMenuCommands(CommandRouter& commands, ProfileMenuCommands& profiles,
                            LayoutTemplates& templates);

}  // namespace ostrel
