// Any text must decode within its own length without reading behind its NUL,
// and whatever the flags, encoding fits 3 * n + 1 bytes; with control bytes
// and the percent sign escaped, decoding gives the source back. The same
// bytes as two Doubles must round without any undefined conversion.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "native/zelto32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 1 << 16) return 0;
    const int32_t flags = data[0] & 7;
    const std::vector<char> source(data + 1, data + size);
    const auto n = static_cast<int32_t>(source.size());

    // Exactly as large as the text and its NUL, so a sanitizer sees any over-read.
    std::vector<char> text(source);
    text.push_back('\0');
    std::vector<char> decoded(std::strlen(text.data()));
    if (static_cast<std::size_t>(URLEnc_Decode(text.data(), decoded.data())) > decoded.size())
        std::abort();

    std::vector<char> encoded(3 * source.size() + 1);
    const int32_t length = URLEnc_EncodeEx(text.data(), flags, encoded.data(), n);
    if (length < 0 || static_cast<std::size_t>(length) > encoded.size()) std::abort();

    if ((flags & (kUrlEscapeControlAndHigh | kUrlEscapeUnsafe)) ==
        (kUrlEscapeControlAndHigh | kUrlEscapeUnsafe)) {
        std::vector<char> back(encoded.size());
        const int32_t count = URLEnc_Decode(encoded.data(), back.data());
        back.resize(static_cast<std::size_t>(count));
        if (back != source) std::abort();
    }
    if (size >= 1 + 2 * sizeof(double)) {
        double x, step;
        std::memcpy(&x, data + 1, sizeof x);
        std::memcpy(&step, data + 1 + sizeof x, sizeof step);
        const double rounded = Round(x, step);
        double stored = 0;
        Round3(x, step, &stored);
        if (!(stored == rounded || (std::isnan(stored) && std::isnan(rounded)))) std::abort();
        Round2(x, step);
    }
    return 0;
}
