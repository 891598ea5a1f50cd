/*
 * Keeps a list of servers, putting each new one at the front, and stores it in a file as a count
 * followed by counted strings. Element 0 of the list is a placeholder, so entries run from 1 and
 * the count is the size less one.
 */
#include "client/session/state/recent_servers.h"

#include <algorithm>

#include "client/foundation/core/field_codec.h"
#include "client/session/state/whole_file.h"

namespace ostrel {

namespace {
const ByteString kNoEntry;
}

const ByteString& RecentServerList::at(std::int16_t n) const {
    if (n < 1 || n > Count()) return kNoEntry;
    return entries_[static_cast<std::size_t>(n)];
}

std::int16_t RecentServerList::FindRecentServer(ByteView server) const {
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i] == server) return static_cast<std::int16_t>(i);
    }
    return -1;
}

void RecentServerList::AddRecentServer(ByteView server) {
    // A known server keeps its place; it is not moved to the front.
    if (FindRecentServer(server) != -1) return;
    const std::size_t n = entries_.size();  // count + 1
    if (n <= static_cast<std::size_t>(kMaxGrowth)) entries_.emplace_back();
    const std::size_t last = std::min<std::size_t>(n, kMaxGrowth);
    // Runs from the end down so that each entry is moved before it is overwritten: with a and b
    // stored and room to grow, n is 3, b goes to 3, a to 2, and 1 takes the new server. At the
    // limit the entry at kMaxGrowth drops out.
    for (std::size_t p = last; p >= 2; --p) entries_[p] = std::move(entries_[p - 1]);
    entries_[1] = ByteString(server);
}

RecentServerList RecentServerList::FromFileBytes(ByteView bytes) {
    RecentServerList list;
    std::int32_t pos = 1;
    std::int16_t count = 0;
    if (!CommonLib::ReadInteger(bytes, pos, count) || count < 0) return list;
    for (std::int16_t i = 0; i < count; ++i) {
        ByteString entry;
        // A file cut short still yields the entries read before the break.
        if (!CommonLib::ReadString(bytes, pos, entry)) break;
        list.entries_.push_back(std::move(entry));
    }
    return list;
}

ByteString RecentServerList::ToFileBytes() const {
    const std::size_t count = std::min(entries_.size() - 1, kMaxEntries);
    ByteString bytes = CommonLib::IntegerToStr(static_cast<std::int16_t>(count));
    for (std::size_t i = 1; i <= count; ++i) bytes += CommonLib::CountedString(entries_[i]);
    return bytes;
}

RecentServerList LoadServers(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ReplaceFileContents(path, {});
        return {};
    }
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return {};
    return RecentServerList::FromFileBytes(*bytes);
}

bool SaveServers(const std::filesystem::path& path, const RecentServerList& servers) {
    return ReplaceFileContents(path, servers.ToFileBytes());
}

}  // namespace ostrel
