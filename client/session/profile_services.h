#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/profile_store.h"

namespace ostrel {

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
