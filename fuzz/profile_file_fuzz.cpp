// Profile files come from the user's disk and from whoever wrote a corporate
// layout file: reading must never go outside the bytes (ASan watches), must
// keep at least the 17 profiles, and whatever it read must write back and
// read again to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/profiles/file/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ostrel::ByteView bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ostrel::ProfileRecord> profiles;
    ostrel::ProfileRecord temp;
    ostrel::ResetProfiles(profiles, temp);
    const ostrel::ProfileFileReadResult read = ostrel::DecodeProfilesFile(bytes, profiles);
    if (profiles.size() < 17 || profiles.size() > 255) std::abort();
    if (read.status == ostrel::ProfileFileStatus::Damaged && read.damageOffset > size) std::abort();

    const ostrel::ProfileFileEncoding again = ostrel::EncodeProfilesFile(profiles);
    if (!again.result.ok()) std::abort();
    std::vector<ostrel::ProfileRecord> back;
    ostrel::ResetProfiles(back, temp);
    if (ostrel::DecodeProfilesFile(again.bytes, back).status != ostrel::ProfileFileStatus::Read)
        std::abort();
    if (back != profiles) std::abort();
    return 0;
}
