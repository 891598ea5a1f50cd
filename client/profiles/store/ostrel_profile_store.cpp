#include "client/profiles/store/ostrel_profile_store.h"

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"

namespace ostrel {

void OstrelProfileStore::LoadProfiles(const std::filesystem::path& file) {
    filePath_ = ProfileFilePath(file.string());
    lastRead_ = ostrel::LoadProfiles(profiles_.Profiles, profiles_.TempProfile, filePath_);
    if (!lastRead_.logText.empty()) log(kLogLevelError, lastRead_.logText);
    if (lastRead_.status == ProfileFileStatus::VersionTooHigh && services_.showMessage) {
        services_.showMessage(Translation::GetText(kProfileVersionTooHighTextId));
    }
}

void OstrelProfileStore::ApplyProfile(std::int16_t n) {
    if (applier_) applier_->LoadProfileX(n);
}

ProfileSaveResult OstrelProfileStore::SaveProfiles() {
    ProfileSaveResult result = ostrel::SaveProfiles(profiles_.Profiles, filePath_);
    if (result.ok()) return result;
    log(kLogLevelError, result.message);
    // The user asked for the save: a layout that did not reach the file must
    // not look saved. The message names the file, whose name is UTF-8.
    if (services_.showMessage) services_.showMessage(utf8ToUtf16(result.message));
    return result;
}

void OstrelProfileStore::AttachApplier(ProfileApplyTarget& target) {
    applier_ = std::make_unique<ProfileApplier>(profiles_, target);
}

}  // namespace ostrel
