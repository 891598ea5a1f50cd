#pragma once

#include <cstdint>
#include <filesystem>

namespace ostrel {

// The numbered monitor and player layouts of the profile file.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // Resets every profile to its default, then reads the file (in the data
    // folder for a plain name) when it exists.
    virtual void LoadProfiles(const std::filesystem::path& file) = 0;
    // The highest profile number a command may ask for.
    virtual std::int16_t HighestProfileNumber() const = 0;
    // Builds the wall or the monitor windows of profile n anew (-1 the
    // temporary profile of the corporate views); its player windows open
    // only when the user has the playback right, which the applier reads
    // from the client itself.
    virtual void ApplyProfile(std::int16_t n) = 0;
};

}  // namespace ostrel
