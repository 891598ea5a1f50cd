// Event-list stream data straight from the server: parsing must never read
// outside the data (ASan watches); a list that parses must write back the
// very bytes it came from, minus the 1 to 3 trailing bytes it ignores.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/foundation/core/ostrel_event.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ostrel::ByteView bytes(reinterpret_cast<const char*>(data), size);
    ostrel::OstrelEventListMonitor monitor;
    if (!monitor.FromString(bytes)) {
        if (monitor.GetEventCount() != 0) std::abort();
        return 0;
    }
    const ostrel::ByteString again = monitor.eventList()->toString();
    if (again.size() > size || size - again.size() > 3 || bytes.substr(0, again.size()) != again) {
        std::abort();
    }
    for (std::int32_t i = 1; i <= monitor.GetEventCount(); ++i)
        monitor.setVerticalOffset(i, i * 10);
    (void)monitor.GetClickedEventIndex(0, 15.0f);
    return 0;
}
