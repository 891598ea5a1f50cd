// Field 20 of the stream list comes from whatever server the client logs in
// to: parsing must never read outside the bytes (ASan watches), every table
// keeps its empty element 0, a parse that succeeds writes back to bytes that
// parse to the same tables, and no table grows past what a 16-bit count
// can describe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "receiver/protocol/corp_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ostrel::ByteView bytes(reinterpret_cast<const char*>(data), size);
    ostrel::CorpConfigTables tables;
    const std::int16_t result = ostrel::ParseCorpConfig(bytes, tables);
    if (result != 0 && result != 1) std::abort();
    if (tables.CorpServers.empty() || tables.CorpStreams.empty() || tables.CorpViewDefs.empty() ||
        tables.CorpLists.empty()) {
        std::abort();
    }
    if (tables.CorpServers.size() > 32768 || tables.CorpStreams.size() > 32768 ||
        tables.CorpViewDefs.size() > 32768 || tables.CorpLists.size() > 32768) {
        std::abort();
    }
    if (result != 0) return 0;

    // Version 0 and 1 data carry no parent, so every parsed view has 0 and
    // the tables write back in the version they came in.
    const auto version = static_cast<std::uint8_t>(data[0]);
    const auto again = ostrel::WriteCorpConfig(tables, version);
    if (!again) std::abort();
    // No longer than what was read (trailing bytes are ignored; a flag byte
    // reads as true or false and writes back as 1 or 0).
    if (again->size() > size) std::abort();
    ostrel::CorpConfigTables back;
    if (ostrel::ParseCorpConfig(*again, back) != 0 || back != tables) std::abort();
    return 0;
}
