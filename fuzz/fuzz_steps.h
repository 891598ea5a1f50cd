#pragma once

// The input of the harnesses that drive a session through its events: a
// series of steps, each one control byte, a length byte and a chunk of that
// many bytes (fewer at the end of the input). The control byte picks what
// the step does; the chunk is what arrives or what a call is given.
//
//   offset  size  content
//   0       1     op
//   1       1     n
//   2       n     chunk
//
// appendStep writes the same layout, so seeds are made from whole messages:
// a longer chunk becomes several steps of the same op.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"

namespace ostrel::fuzz {

inline constexpr std::size_t kMaxStepChunk = 255;

// Calls step(op, chunk) for each step, while it returns true.
template <typename Step>
void forEachStep(const std::uint8_t* data, std::size_t size, Step&& step) {
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::uint8_t op = data[pos];
        const std::size_t length = std::min<std::size_t>(data[pos + 1], size - pos - 2);
        const ByteView chunk(reinterpret_cast<const char*>(data + pos + 2), length);
        pos += 2 + length;
        if (!step(op, chunk)) return;
    }
}

inline void appendStep(ByteString& input, std::uint8_t op, ByteView chunk = {}) {
    do {
        const std::size_t length = std::min(chunk.size(), kMaxStepChunk);
        input.push_back(static_cast<char>(op));
        input.push_back(static_cast<char>(length));
        input.append(chunk.substr(0, length));
        chunk.remove_prefix(length);
    } while (!chunk.empty());
}

}  // namespace ostrel::fuzz
