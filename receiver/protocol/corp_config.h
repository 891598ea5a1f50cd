#pragma once

// The corporate configuration: the servers of a corporate set-up, the streams
// on each, a tree of named views laid out from the corporate layout file, and
// lists the client keeps. It travels as field 20 of the stream list answer;
// the parser reads it on the client, the writer builds it on the server (and
// in tests).
//
// Every table is indexed from 1; element 0 is always there and stays empty.
// Indexes from one table into another count from 1 and are not checked here.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

struct CorpServerRecord {
    ByteString Name;  // the first half of its receivers' captions
    ByteString Address;
    std::int32_t Port = 0;

    friend bool operator==(const CorpServerRecord&, const CorpServerRecord&) = default;
};

struct CorpStreamRecord {
    ByteString Name;
    std::int16_t ServerIndex = 0;   // into CorpServers; outside it: no server
    std::int16_t StreamNumber = 0;  // the source id on that server

    friend bool operator==(const CorpStreamRecord&, const CorpStreamRecord&) = default;
};

// One monitor of a view: cell i is monitor i of the view's layout.
struct CorpViewCellRecord {
    ByteString Name;
    std::int16_t StreamIndex = 0;  // into CorpStreams
    // 0: the stream live; above 0: through a track of the layout's first player.
    std::int16_t Player = 0;
    bool Flag = false;  // carried, not used by the client
    std::int32_t SrcLeft = 0;
    std::int32_t SrcTop = 0;
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;

    friend bool operator==(const CorpViewCellRecord&, const CorpViewCellRecord&) = default;
};

struct CorpViewRecord {
    ByteString Name;
    std::int16_t Layout = 0;       // 1-based into the corporate layout file
    std::int16_t ParentIndex = 0;  // the view it stands under; 0 top level
    std::vector<CorpViewCellRecord> Cells = std::vector<CorpViewCellRecord>(1);

    friend bool operator==(const CorpViewRecord&, const CorpViewRecord&) = default;
};

// Kept, used nowhere in the client.
struct CorpListRecord {
    ByteString Text1;
    ByteString Text2;
    std::int32_t Number = 0;
    std::vector<std::int16_t> Items = std::vector<std::int16_t>(1);

    friend bool operator==(const CorpListRecord&, const CorpListRecord&) = default;
};

struct CorpConfigTables {
    std::vector<CorpServerRecord> CorpServers = std::vector<CorpServerRecord>(1);
    std::vector<CorpStreamRecord> CorpStreams = std::vector<CorpStreamRecord>(1);
    std::vector<CorpViewRecord> CorpViewDefs = std::vector<CorpViewRecord>(1);
    std::vector<CorpListRecord> CorpLists = std::vector<CorpListRecord>(1);

    friend bool operator==(const CorpConfigTables&, const CorpConfigTables&) = default;
};

// Highest layout version the codec reads and writes.
inline constexpr std::uint8_t kCorpConfigMaxVersion = 2;

// Fills `tables` from field 20's bytes. 0 when the whole layout was read;
// 1 when a value ran past the end, a count or string length was negative or
// the version was above 2. After a 1 the tables keep what was read before the
// failing value: earlier tables complete, the one being read sized by its
// count with the rows not reached left empty, later tables empty. Bytes after
// the lists are ignored.
std::int16_t ParseCorpConfig(ByteView data, CorpConfigTables& tables);

// Empties the four tables (element 0 only).
void ClearCorpConfig(CorpConfigTables& tables);

// The bytes ParseCorpConfig reads back as `tables`. Refuses (nullopt) what the
// layout cannot carry: a version above 2, a string longer than 32767 bytes, a
// table, cell, or item count above 32767, or a parent index in version 0 or 1
// data other than 0 (those versions have no room for it). Element 0 of every
// list is skipped.
std::optional<ByteString> WriteCorpConfig(const CorpConfigTables& tables, std::uint8_t version);

}  // namespace ostrel
