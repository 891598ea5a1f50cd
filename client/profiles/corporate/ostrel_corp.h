#pragma once

// The corporate configuration the client keeps: the four tables that the
// stream list's field 20 fills (see receiver/protocol/corp_config.h), read
// by the main session (a receiver per corporate stream) and the corporate
// views window.

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "receiver/protocol/corp_config.h"

namespace ostrel {

// The corporate configuration that travels with the stream list.
class CorporateConfig {
public:
    virtual ~CorporateConfig() = default;
    // 0 when parsed (the tables filled), 1 when the data is too short, holds
    // a negative count or string length, or is of a version above 2; then
    // the tables keep what was read before the failure.
    virtual std::int32_t ParseCorpConfig(ByteView bytes) = 0;
    // Empties the tables.
    virtual void ClearCorpConfig() = 0;
    // Entries from element 1; element 0 empty.
    virtual const std::vector<CorpServerRecord>& CorpServers() const = 0;
    virtual const std::vector<CorpStreamRecord>& CorpStreams() const = 0;
    virtual const std::vector<CorpViewRecord>& CorpViewDefs() const = 0;
    virtual const std::vector<CorpListRecord>& CorpLists() const = 0;
};

// The tables, empty until the first stream list, replaced as a whole by each
// one. Used on the user-interface thread only.
class OstrelCorp final : public CorporateConfig {
public:
    std::int32_t ParseCorpConfig(ByteView bytes) override;
    void ClearCorpConfig() override;
    const std::vector<CorpServerRecord>& CorpServers() const override {
        return tables_.CorpServers;
    }
    const std::vector<CorpStreamRecord>& CorpStreams() const override {
        return tables_.CorpStreams;
    }
    const std::vector<CorpViewRecord>& CorpViewDefs() const override {
        return tables_.CorpViewDefs;
    }
    const std::vector<CorpListRecord>& CorpLists() const override { return tables_.CorpLists; }
    const CorpConfigTables& Tables() const { return tables_; }

private:
    CorpConfigTables tables_;
};

}  // namespace ostrel
