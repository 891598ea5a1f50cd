#pragma once

// A small RIFF reader for the export tests, written apart from the writer so
// that the tests read the files as a player would: chunks and lists by their
// own sizes, the index by its entries.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"

namespace ostrel::test {

inline std::uint32_t le32(ByteView bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return 0;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}
inline std::uint16_t le16(ByteView bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

struct RiffChunk {
    std::string id;          // "RIFF", "LIST", "avih", "00db", ...
    std::string listType;    // "AVI ", "hdrl", "movi", ... for RIFF and LIST
    std::size_t offset = 0;  // of the id
    std::uint32_t size = 0;  // as stated
    std::vector<RiffChunk> children;

    std::size_t dataOffset() const { return offset + 8; }
    const RiffChunk* find(const std::string& what) const {
        for (const RiffChunk& c : children)
            if (c.id == what || c.listType == what) return &c;
        return nullptr;
    }
};

// Reads the chunks in [begin, end); nothing when one overruns its parent.
inline std::optional<std::vector<RiffChunk>> readRiffChunks(ByteView file, std::size_t begin,
                                                            std::size_t end) {
    std::vector<RiffChunk> chunks;
    std::size_t at = begin;
    while (at < end) {
        if (at + 8 > end) return std::nullopt;
        RiffChunk c;
        c.id = std::string(file.substr(at, 4));
        c.offset = at;
        c.size = le32(file, at + 4);
        const std::size_t dataEnd = at + 8 + c.size;
        if (dataEnd > end) return std::nullopt;
        if (c.id == "RIFF" || c.id == "LIST") {
            if (c.size < 4) return std::nullopt;
            c.listType = std::string(file.substr(at + 8, 4));
            auto children = readRiffChunks(file, at + 12, dataEnd);
            if (!children) return std::nullopt;
            c.children = std::move(*children);
        }
        const std::size_t pad = c.size & 1;  // chunks are word-aligned
        chunks.push_back(std::move(c));
        at = dataEnd + pad;
    }
    return chunks;
}

inline std::optional<RiffChunk> readRiff(ByteView file) {
    auto top = readRiffChunks(file, 0, file.size());
    if (!top || top->size() != 1 || (*top)[0].id != "RIFF") return std::nullopt;
    return (*top)[0];
}

struct AviIndexRecord {
    std::string id;
    std::uint32_t flags = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool operator==(const AviIndexRecord&) const = default;
};

inline std::vector<AviIndexRecord> readAviIndex(ByteView file, const RiffChunk& idx1) {
    std::vector<AviIndexRecord> entries;
    for (std::size_t at = idx1.dataOffset(); at + 16 <= idx1.dataOffset() + idx1.size; at += 16)
        entries.push_back({std::string(file.substr(at, 4)), le32(file, at + 4), le32(file, at + 8),
                           le32(file, at + 12)});
    return entries;
}

}  // namespace ostrel::test
