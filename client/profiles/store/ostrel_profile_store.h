#pragma once

// The client's profiles as the client state holds them: the process-wide
// profile list and temporary profile, the file they came from, and the
// applier that turns one into windows. The main window attaches the applier
// once it can offer its part (app_mod_profile_target.h) and forwards its
// LoadProfileX and the end of each wall refresh tick to it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/byte_string.h"
#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/file/profile_records.h"
#include "client/profiles/store/profile_store.h"

namespace ostrel {

struct ProfileStoreServices {
    // The debug log (level, text). Empty: nothing is logged.
    std::function<void(std::uint8_t, ByteView)> log;
    // The non-modal message window. Empty: nothing is shown.
    std::function<void(const std::u16string&)> showMessage;
};

class OstrelProfileStore : public ProfileStore {
public:
    static constexpr std::uint8_t kLogLevelError = 10;

    explicit OstrelProfileStore(ProfileStoreServices services = {})
        : services_(std::move(services)) {}

    // Resets to the defaults, then reads the file (a plain name in the data
    // folder). A damaged file is logged and keeps what was read; a version
    // above 9 shows text 141.
    void LoadProfiles(const std::filesystem::path& file) override;
    std::int16_t HighestProfileNumber() const override { return profiles_.HighestProfileNumber(); }
    // Selects profile n through the applier (which reads the playback right
    // from the client); nothing before one is attached.
    void ApplyProfile(std::int16_t n) override;

    // Writes the list back to the file it was loaded from (Profile.dat in
    // the data folder before any load). A failure is logged, shown in the
    // message window and returned; the file then stays as it was.
    ProfileSaveResult SaveProfiles();

    void AttachApplier(ProfileApplyTarget& target);
    ProfileApplier* applier() { return applier_.get(); }
    OstrelProfiles& profiles() { return profiles_; }
    const OstrelProfiles& profiles() const { return profiles_; }
    const std::filesystem::path& filePath() const { return filePath_; }
    const ProfileFileReadResult& lastRead() const { return lastRead_; }

private:
    void log(std::uint8_t level, const std::string& text) const {
        if (services_.log) services_.log(level, text);
    }

    ProfileStoreServices services_;
    OstrelProfiles profiles_;
    std::filesystem::path filePath_ = ProfileFilePath(kDefaultProfileFileName);
    ProfileFileReadResult lastRead_;
    std::unique_ptr<ProfileApplier> applier_;
};

}  // namespace ostrel
