/*
 * Fills eight bytes from getrandom, looping because a call may return fewer bytes than asked or be
 * interrupted by a signal; any other failure discards what was gathered.
 */
#include "base/system_random.h"

#include <sys/random.h>

#include <cerrno>

namespace ostrel {

std::optional<std::uint64_t> SystemRandom64() {
    std::uint64_t bits = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&bits);
    std::size_t got = 0;
    while (got < sizeof bits) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bits - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bits;
}

}  // namespace ostrel
