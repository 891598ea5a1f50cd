/*
 * Resets, clears and copies profile records in memory. ResetProfiles and DefaultTempProfile start
 * from fresh records, run ClearProfile on them and then set Id and Name, while CopyProfile carries
 * a layout between two existing records. Each of them leaves the monitor and player lists with at
 * least element 0, which the indexing from 1 relies on.
 */
#include "client/profiles/file/profile_records.h"

#include <string>

namespace ostrel {

namespace {

// Copies elements 1 to the source's upper bound; the target's element 0
// stays its own.
template <typename Record>
void copyFromElementOne(const std::vector<Record>& source, std::vector<Record>& target) {
    // An empty source counts as one that has only element 0, so the target still ends with size 1.
    const std::size_t size = source.empty() ? 1 : source.size();
    target.resize(size);
    for (std::size_t i = 1; i < size; ++i) target[i] = source[i];
}

}  // namespace

void ClearProfile(ProfileRecord& profile) {
    profile.SingleWindow = true;
    profile.GeneralMonitor = 0;
    profile.WindowLeft = 0;
    profile.WindowTop = 0;
    profile.WindowWidth = 0;
    profile.WindowHeight = 0;
    profile.Monitors.resize(1);
    profile.Players.resize(1);
}

ProfileRecord DefaultTempProfile() {
    ProfileRecord temp;
    ClearProfile(temp);
    temp.Id = kTempProfileId;
    temp.Name = kTempProfileName;
    return temp;
}

void ResetProfiles(std::vector<ProfileRecord>& profiles, ProfileRecord& tempProfile) {
    profiles.assign(kDefaultProfileCount, ProfileRecord{});
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // A fresh record has SingleWindow false; this call is what puts the default profiles in
        // single-window mode.
        ClearProfile(profiles[i]);
        profiles[i].Id = static_cast<std::uint8_t>(i);
        profiles[i].Name = "Profile " + std::to_string(i);
    }
    tempProfile = DefaultTempProfile();
}

void CopyProfile(const ProfileRecord& source, ProfileRecord& target) {
    if (&source == &target) return;
    target.GeneralMonitor = source.GeneralMonitor;
    target.SingleWindow = source.SingleWindow;
    target.WindowLeft = source.WindowLeft;
    target.WindowTop = source.WindowTop;
    target.WindowWidth = source.WindowWidth;
    target.WindowHeight = source.WindowHeight;
    copyFromElementOne(source.Monitors, target.Monitors);
    copyFromElementOne(source.Players, target.Players);
}

}  // namespace ostrel
