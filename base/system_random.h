#pragma once

#include <cstdint>
#include <optional>

namespace ostrel {

// 64 bits from the kernel's random source. Opens no file, so it works in a
// process that has used up its descriptors (std::random_device may open
// /dev/urandom on processors without a random instruction). Empty only when
// the kernel cannot give them.
std::optional<std::uint64_t> SystemRandom64();

}  // namespace ostrel
