/*
 * Forwards parsing and clearing to the free functions, which work on tables_.
 */
#include "client/profiles/corporate/ostrel_corp.h"

namespace ostrel {

std::int32_t OstrelCorp::ParseCorpConfig(ByteView bytes) {
    return ostrel::ParseCorpConfig(bytes, tables_);
}

void OstrelCorp::ClearCorpConfig() { ostrel::ClearCorpConfig(tables_); }

}  // namespace ostrel
