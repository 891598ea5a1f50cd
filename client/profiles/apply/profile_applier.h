#pragma once

// Selecting and applying profiles: the one entry point LoadProfileX, which
// applies a profile at once or parks the request while the wall is being
// drawn or another profile is being applied, and ApplyProfile, which closes
// every player and monitor and builds those the record describes, in a fixed
// order. The main window owns one and forwards its profile commands, its
// hot keys and the end of every wall refresh tick to it.

#include <cstdint>

#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/file/profile_records.h"

namespace ostrel {

// The main window placed as the strip of window mode: full height at the
// screen's left edge, kMainWindowStripWidth wide; its frame counts, as every
// window's does.
void PlaceStrip(ProfileMainWindow& window);

class ProfileApplier {
public:
    static constexpr std::int16_t kNoPendingProfile = -2;
    static constexpr std::int16_t kNoCopiedProfile = -1;
    static constexpr std::int16_t kTempProfileNumber = -1;

    // Neither is owned; both outlive the applier.
    ProfileApplier(OstrelProfiles& profiles, ProfileApplyTarget& target)
        : profiles_(profiles), target_(target) {}
    ProfileApplier(const ProfileApplier&) = delete;
    ProfileApplier& operator=(const ProfileApplier&) = delete;

    // Applies profile n (0 to the highest number) or the temporary profile
    // (-1); while the wall refresh or another apply runs, only remembers n
    // (the latest request wins). Other numbers are ignored. A player in slot
    // 1 that was playing back keeps its day and time.
    void LoadProfileX(std::int16_t n);

    // The wall refresh calls this at the end of every tick, once it is no
    // longer busy: a parked profile is applied now.
    void WallRefreshEnded();

    // Builds the screen the profile describes. Works on its own copy of the
    // record, so profile commands that run while events are pumped cannot
    // pull it away underneath. Always true.
    bool ApplyProfile(const ProfileRecord& profile);

    // The profile applied last through a number; the one the save, clear,
    // copy and paste commands act on.
    std::int16_t CurrentProfile = 0;
    // A number asked for while busy; kNoPendingProfile when none.
    std::int16_t PendingProfile = kNoPendingProfile;
    // True while ApplyProfile runs.
    bool ProfileApplying = false;
    // The profile remembered by the copy command; kNoCopiedProfile when none.
    std::int16_t CopiedProfile = kNoCopiedProfile;

    // Whether the paste command may act now.
    bool PasteEnabled() const { return CopiedProfile >= 0 && CopiedProfile != CurrentProfile; }

private:
    void applyPlayers(const ProfileRecord& profile, const StripRoom& strip,
                      std::vector<std::int16_t>& slots);
    void applyTile(std::int16_t tile, const ProfileMonitorRecord& monitor, std::int16_t playerSlot);
    void applyMonitorWindow(std::int16_t slot, const ProfileMonitorRecord& monitor,
                            const StripRoom& strip, std::int16_t playerSlot);

    OstrelProfiles& profiles_;
    ProfileApplyTarget& target_;
};

}  // namespace ostrel
