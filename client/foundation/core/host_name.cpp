/*
 * Reads the host name through gethostname, with a fixed text to fall back on.
 */
#include "client/foundation/core/host_name.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace ostrel {

ByteString GetComputerNameText() {
    std::array<char, 2048> buffer{};
    // The last byte stays zero, so a cut name still ends.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) return " <> ";
    const std::size_t length = strnlen(buffer.data(), buffer.size());
    if (length == 0) return " <> ";
    return ByteString(buffer.data(), length);
}

}  // namespace ostrel
