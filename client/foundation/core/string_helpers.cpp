/*
 * Splits and joins text, converts between bytes and hex digits, and parses numbers without regard
 * to the locale. The hex readers share hexValue, and HexToStr decodes each pair through HexToLong.
 * StrToLongInRange leaves the grammar to parseDecimal, then does the rounding and range checks
 * itself. Bad input is answered with a fixed result or the caller's fallback, not with an
 * exception.
 */
#include "client/foundation/core/string_helpers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ostrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The number's value, or nothing when the text is not a number of the
// grammar above. Values too large for a double come back as infinity.
std::optional<double> parseDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    // The accepted characters are copied here because from_chars takes neither leading blanks nor
    // a leading "+".
    std::string number;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    int integerDigits = 0;  // significant digits before the point
    // Zeros between the point and the first significant digit, when nothing significant stands
    // before the point: 2 for "0.001". Used only to judge the magnitude when the conversion is out
    // of range.
    int leadingFractionZeros = 0;
    bool significantSeen = false;
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        // Leading zeros do not count, so "007" has one integer digit.
        if (text[i] != '0' || significantSeen) {
            significantSeen = true;
            ++integerDigits;
        }
        anyDigit = true;
        number += text[i++];
    }
    if (i < n && text[i] == '.') {
        number += text[i++];
        while (i < n && isDigit(text[i])) {
            if (!significantSeen) {
                if (text[i] == '0')
                    ++leadingFractionZeros;
                else
                    significantSeen = true;
            }
            anyDigit = true;
            number += text[i++];
        }
    }
    // Rejects the empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (!anyDigit) return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            number += text[i++];
        }
        // An "e" must be followed by digits, so "1e" is not a number.
        if (i >= n || !isDigit(text[i])) return std::nullopt;
        while (i < n && isDigit(text[i])) {
            // Stops growing once it reaches a million, so it stays below ten million and cannot
            // overflow; the remaining digits are still consumed.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
            number += text[i++];
        }
        if (negative) exponent = -exponent;
    }
    while (i < n && isBlank(text[i])) ++i;
    if (i != n) return std::nullopt;
    // Zero is zero whatever its exponent. Past this point there is a significant digit, which the
    // magnitude estimate below depends on.
    if (!significantSeen) return 0.0;

    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal magnitude.
        const long magnitude =
            (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
        // "1e400" gives 1 + 400 = 401 and becomes infinity; "0.001e-400" gives -2 - 400 = -402 and
        // becomes zero. The sign is not kept on infinity, which the caller turns into its fallback
        // anyway.
        if (magnitude <= 0) return 0.0;
        return std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<ByteString> SplitString(ByteView text, ByteView delimiter) {
    // Starts with the one empty element that takes index 0.
    std::vector<ByteString> parts(1);
    if (text.empty()) return parts;
    // An empty delimiter would be found at every position without moving pos, and the loop would
    // not end.
    if (delimiter.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(delimiter, pos);
        if (found == ByteView::npos) {
            // Nothing is left after a trailing delimiter, so "a,,b," gives "a", "" and "b" after
            // element 0.
            if (pos < text.size()) parts.emplace_back(text.substr(pos));
            return parts;
        }
        parts.emplace_back(text.substr(pos, found - pos));
        pos = found + delimiter.size();
    }
}

std::string JoinNames(const std::vector<std::string_view>& names) {
    std::string joined;
    for (std::string_view name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

std::string StrToHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE4 would be negative and index outside the digit
        // table.
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

ByteString HexToStr(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return ByteString();
    ByteString bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes += static_cast<char>(HexToLong(hex.substr(i, 2)));
    }
    return bytes;
}

std::int32_t HexToLong(std::string_view hex) {
    std::int64_t value = 0;
    for (const char c : hex) {
        const int digit = hexValue(c);
        if (digit < 0) return 0;
        value = value * 16 + digit;
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        // "7FFFFFFF" is the largest value accepted; "80000000" gives 0.
        if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return static_cast<std::int32_t>(value);
}

int HexDigitValue(std::string_view character) {
    if (character.size() != 1) return -1;
    return hexValue(character[0]);
}

std::int32_t StrToLongInRange(std::string_view text, std::int32_t min, std::int32_t max,
                              std::int32_t fallback) {
    const std::optional<double> parsed = parseDecimal(text);
    if (!parsed || !std::isfinite(*parsed)) return fallback;
    const double rounded = std::nearbyint(*parsed);
    // Must come before the cast, as converting a double outside the 32-bit range is undefined.
    // Both limits are exact as doubles.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return fallback;
    }
    const auto value = static_cast<std::int32_t>(rounded);
    // The caller's range applies to the rounded value: with max 10, "10.4" gives 10 and "10.6"
    // gives the fallback.
    if (value < min || value > max) return fallback;
    return value;
}

}  // namespace ostrel
