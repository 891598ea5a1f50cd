#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/byte_string.h"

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
    // temporary profile of the corporate views); opens its player windows
    // only when `mayPlayBack` (the user's playback right).
    virtual void ApplyProfile(std::int16_t n, bool mayPlayBack) = 0;
};

struct CorpServerRecord {
    ByteString Name;
    ByteString Address;
    std::int32_t Port = 0;
};

struct CorpStreamRecord {
    ByteString Name;
    std::int16_t ServerIndex = 0;  // 1-based into the corporate servers
    std::int16_t StreamNumber = 0;
};

// The corporate configuration that travels with the stream list.
class CorporateConfig {
public:
    virtual ~CorporateConfig() = default;
    // 0 when parsed (the tables filled), 1 when the data is too short or of
    // a version above 2.
    virtual std::int32_t ParseCorpConfig(ByteView bytes) = 0;
    // Empties the tables.
    virtual void ClearCorpConfig() = 0;
    // Entries from element 1; element 0 empty.
    virtual const std::vector<CorpServerRecord>& CorpServers() const = 0;
    virtual const std::vector<CorpStreamRecord>& CorpStreams() const = 0;
};

}  // namespace ostrel
