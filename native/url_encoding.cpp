#include <cstddef>
#include <cstring>

#include "native/byte_scan.h"
#include "native/zelto32.h"

namespace {

using ostrel::zelto32::FindChar;
using ostrel::zelto32::HexDigitValue;

constexpr std::string_view kUnsafeChars = " <>#%{}|\\^~[]`";
constexpr std::string_view kReservedChars = ";/?:@=&";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

bool isEscaped(unsigned char b, int32_t flags) {
    if ((flags & kUrlEscapeControlAndHigh) && (b <= 0x1F || b >= 0x7F)) return true;
    if ((flags & kUrlEscapeUnsafe) && (b == '"' || FindChar(kUnsafeChars, b) != 0)) return true;
    if ((flags & kUrlEscapeReserved) && FindChar(kReservedChars, b) != 0) return true;
    return false;
}

}  // namespace

int32_t URLEnc_Decode(const char* src, char* dst) {
    const std::size_t n = std::strlen(src);
    // An escape cut short by the end of the text takes its missing digits as
    // non-digits (value 0); the bytes behind the NUL are never read.
    auto digitAt = [&](std::size_t pos) -> int {
        return pos < n ? HexDigitValue(static_cast<unsigned char>(src[pos])) : 0;
    };
    std::size_t i = 0;
    int32_t count = 0;
    while (i < n) {
        const char c = src[i];
        if (c == '%' && i + 1 < n && src[i + 1] == '%') {
            dst[count] = '%';
            i += 2;
        } else if (c == '%') {
            dst[count] = static_cast<char>(16 * digitAt(i + 1) + digitAt(i + 2));
            i += 3;
        } else {
            dst[count] = c;
            i += 1;
        }
        ++count;
    }
    return count;
}

int32_t URLEnc_Encode(const char* src, char* dst, int32_t srcLen) {
    return URLEnc_EncodeEx(src, kUrlEscapeControlAndHigh | kUrlEscapeUnsafe, dst, srcLen);
}

int32_t URLEnc_EncodeEx(const char* src, int32_t flags, char* dst, int32_t srcLen) {
    // A negative length would index in front of the source; it counts as 0.
    if (srcLen < 0) srcLen = 0;
    int32_t out = 0;
    bool lastEscaped = false;
    for (int32_t i = 0; i < srcLen; ++i) {
        const auto b = static_cast<unsigned char>(src[i]);
        lastEscaped = isEscaped(b, flags);
        if (lastEscaped) {
            dst[out++] = '%';
            dst[out++] = kUpperHexDigits[b >> 4];
            dst[out++] = kUpperHexDigits[b & 0x0F];
        } else {
            dst[out++] = src[i];
        }
    }
    if (lastEscaped) {
        dst[out] = '\0';
        return out;
    }
    // Callers pass the text's length, so this is normally its NUL; they count
    // on receiving it, and on the result counting it.
    dst[out] = src[srcLen];
    return out + 1;
}
