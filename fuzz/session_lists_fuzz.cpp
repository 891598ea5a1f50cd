// Servers.dat and Filters.kf as the client reads them: any bytes give a
// list, and a list written back reads as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/session/state/filter_list.h"
#include "client/session/state/recent_servers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ostrel::ByteView bytes(reinterpret_cast<const char*>(data), size);

    const ostrel::RecentServerList servers = ostrel::RecentServerList::FromFileBytes(bytes);
    const ostrel::RecentServerList serversAgain =
        ostrel::RecentServerList::FromFileBytes(servers.ToFileBytes());
    if (serversAgain.entries() != servers.entries()) std::abort();

    const ostrel::FilterRecordList filters = ostrel::FilterRecordList::FromFileBytes(bytes);
    if (!(ostrel::FilterRecordList::FromFileBytes(filters.ToFileBytes()) == filters)) std::abort();
    return 0;
}
