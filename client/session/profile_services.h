#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/profile_store.h"
#include "receiver/protocol/corp_config.h"

namespace ostrel {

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
    virtual const std::vector<CorpViewRecord>& CorpViewDefs() const = 0;
    virtual const std::vector<CorpListRecord>& CorpLists() const = 0;
};

}  // namespace ostrel
