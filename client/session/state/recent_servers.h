#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// The servers the user logged in to, as "host:port" texts, newest first,
// indexed from 1 (element 0 exists and stays empty).
//
// Servers.dat, little-endian, no header:
//   offset 0   2      count N, 16-bit signed (negative reads as 0)
//   offset 2   2 + L  entry 1: 16-bit length L, then L bytes, no terminator
//   ...               entries 2..N, each right after the previous one
// Bytes after the last entry are ignored.
class RecentServerList {
public:
    // Adding a server grows the list up to this many entries.
    static constexpr std::int16_t kMaxGrowth = 10;
    // The 16-bit count of the file cannot say more.
    static constexpr std::size_t kMaxEntries = 32767;

    RecentServerList() : entries_(1) {}

    std::int16_t Count() const { return static_cast<std::int16_t>(entries_.size() - 1); }
    // Entry n (1..Count); the empty text outside that range.
    const ByteString& at(std::int16_t n) const;
    // Entries 1..Count in order.
    std::vector<ByteString> entries() const { return {entries_.begin() + 1, entries_.end()}; }

    // The first index whose text equals `server` byte for byte; -1 when absent.
    std::int16_t FindRecentServer(ByteView server) const;
    // A server already listed keeps its place. Otherwise it goes to the top:
    // the list grows by one while it holds fewer than ten entries, and
    // positions 1..9 move down one place (a full list of ten loses its last
    // entry; entries beyond ten, from a file written elsewhere, stay as they are).
    void AddRecentServer(ByteView server);
    void clear() { entries_.assign(1, ByteString()); }

    // Reads the file's bytes. A corrupt or truncated file gives the entries
    // that could be read whole before the fault.
    static RecentServerList FromFileBytes(ByteView bytes);
    ByteString ToFileBytes() const;

private:
    std::vector<ByteString> entries_;
};

// Reads Servers.dat; a missing file gives an empty list and an empty file is
// created in its place, as the login dialog expects one to exist afterwards.
RecentServerList LoadServers(const std::filesystem::path& path);
// Replaces the file with the list (through a temporary file); false on failure.
bool SaveServers(const std::filesystem::path& path, const RecentServerList& servers);

}  // namespace ostrel
