/*
 * Carries out the Profile menu's save, copy, paste and clear on the profile store. Each command
 * asks the store for its applier, which holds the current and the copied profile number, and does
 * nothing without one. Paste and clear change the list first and then have the applier load the
 * result, while save captures the screen and writes the file.
 */
#include "client/session/main_window/profile_menu_commands.h"

#include "client/foundation/core/code_page.h"
#include "client/profiles/apply/profile_capture.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/commands/command_router.h"

namespace ostrel {

namespace {

// A profile number that names an element of the list.
bool names(const OstrelProfiles& profiles, std::int16_t n) {
    // Both ends count: with a highest number of 9, 0 and 9 pass while -1 and 10 fail.
    return n >= 0 && n <= profiles.HighestProfileNumber();
}

}  // namespace

void ProfileCommands::SaveProfile() {
    ProfileApplier* applier = store_.applier();
    if (applier == nullptr) return;
    // A save reached through the event pump of an apply would store a
    // half-built screen over the profile.
    if (applier->ProfileApplying) return;
    const std::int16_t n = applier->CurrentProfile;
    // Logged before the range check, so a refused number still shows in the log.
    log("Saving profile " + std::to_string(n) + ".");
    OstrelProfiles& profiles = store_.profiles();
    if (!names(profiles, n)) return;

    const ProfileCaptureResult captured =
        CaptureProfile(screen_, profiles.Profiles[static_cast<std::size_t>(n)]);
    if (!captured.ok()) {
        log(captured.reason);
        if (services_.showMessage) services_.showMessage(utf8ToUtf16(captured.reason));
        return;
    }
    // Logs and shows its own failure; the file then stays as it was.
    store_.SaveProfiles();
}

void ProfileCommands::CopyProfile() {
    ProfileApplier* applier = store_.applier();
    if (applier == nullptr) return;
    applier->CopiedProfile = applier->CurrentProfile;
    // Source and target are the same profile at this moment, so there is nothing to paste yet.
    if (services_.setPasteEnabled) services_.setPasteEnabled(false);
}

void ProfileCommands::PasteProfile() {
    ProfileApplier* applier = store_.applier();
    // Asked again here, so the command does not depend on the menu item being disabled.
    if (applier == nullptr || !applier->PasteEnabled()) return;
    OstrelProfiles& profiles = store_.profiles();
    const std::int16_t from = applier->CopiedProfile;
    const std::int16_t to = applier->CurrentProfile;
    if (!names(profiles, from) || !names(profiles, to)) return;
    // Without the qualifier the name would find this class's own CopyProfile.
    ostrel::CopyProfile(profiles.Profiles[static_cast<std::size_t>(from)],
                        profiles.Profiles[static_cast<std::size_t>(to)]);
    // Loading the target again brings the changed layout to the screen.
    applier->LoadProfileX(to);
}

void ProfileCommands::ClearProfile() {
    ProfileApplier* applier = store_.applier();
    if (applier == nullptr) return;
    OstrelProfiles& profiles = store_.profiles();
    const std::int16_t n = applier->CurrentProfile;
    if (!names(profiles, n)) return;
    ostrel::ClearProfile(profiles.Profiles[static_cast<std::size_t>(n)]);
    applier->LoadProfileX(n);
}

void AddProfileMenuCommands(CommandRouter& commands, ProfileMenuCommands& profiles,
                            LayoutTemplates& templates) {
    using enum MainCommand;
    commands.Handle({SaveProfile}, [&profiles] { profiles.SaveProfile(); });
    commands.Handle({ProfileCopy}, [&profiles] { profiles.CopyProfile(); });
    commands.Handle({ProfilePaste}, [&profiles] { profiles.PasteProfile(); });
    commands.Handle({ProfileClear}, [&profiles] { profiles.ClearProfile(); });
    // The router passes on the tile count that came with the command.
    commands.Handle(Template, [&templates](std::int16_t tiles) { templates.LoadTemplate(tiles); });
}

}  // namespace ostrel
