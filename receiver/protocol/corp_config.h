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

}  // namespace ostrel
