/*
 * Converts dates, times, stream records and password digests between the forms used in memory, on
 * the wire and on screen. Date conversions meet in a day count relative to 1970, which two
 * calendar helpers turn into year, month and day and back; the packed decimal codes are built from
 * that and from milliseconds of the day. The text functions then cut those codes into digit
 * groups. The stream record's writer and reader mirror each other field by field, so a change to
 * one needs the same change in the other. The digest class overwrites its digits whenever they are
 * replaced, moved away or destroyed.
 */
#include "client/foundation/core/protocol_values.h"

#include <cmath>
#include <string>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/sha1.h"

namespace ostrel {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1970-01-01 back to the Date epoch 1899-12-30.
constexpr std::int64_t kDateEpochOffset = 25569;
// Far enough to cover every four-digit year, small enough that every
// intermediate below stays exact and in range.
constexpr double kMaxDateMagnitude = 5'000'000.0;

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 12 gives -1 here,
// not 0. Days before an epoch and month 0 depend on this.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Proleptic Gregorian calendar, days relative to 1970-01-01.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the very end of its year.
    y -= m <= 2 ? 1 : 0;
    // The calendar repeats every 400 years, or 146097 days. Flooring keeps yoe in 0..399 for
    // negative years as well.
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, 0 for 1 March. The 153 / 5 term yields the lengths of the
    // months already passed: for April it is (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1970-01-01, so that date comes out as
    // 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year, month, day;
};

// Inverse of daysFromCivil, using the same March-based years and 400-year blocks.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of a
    // block, doe = 146096, in year 399 instead of 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {era * 400 + yoe + (m <= 2 ? 1 : 0), m, d};
}

// Takes a day number on the Date scale, so 0 gives 18991230.
std::int32_t dateCodeOfDay(std::int64_t dayNumber) {
    const Civil c = civilFromDays(dayNumber - kDateEpochOffset);
    return static_cast<std::int32_t>(c.year * 10000 + c.month * 100 + c.day);
}

// Expects 0 up to kMsPerDay - 1. For example 52205250 splits into 14 h, 30 min, 5 s and 250 ms and
// gives 143005250.
std::int32_t timeCodeOfMs(std::int64_t msOfDay) {
    const std::int64_t ms = msOfDay % 1000;
    const std::int64_t t = msOfDay / 1000;
    const std::int64_t h = t / 3600;
    const std::int64_t m = (t - h * 3600) / 60;
    const std::int64_t s = t % 60;
    return static_cast<std::int32_t>(ms + s * 1000 + m * 100000 + h * 10000000);
}

// The decimal digits of a code, padded on the left with "0" to `width`.
std::string paddedDigits(std::int32_t code, std::size_t width) {
    std::string digits = std::to_string(code);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

ByteString TimeDatePairToBinary(DateTimeCodes codes) {
    return CommonLib::LongToStr(codes.timeCode) + CommonLib::LongToStr(codes.dateCode);
}

std::optional<DateTimeCodes> TimeDatePairFromBinary(ByteView bytes) {
    if (bytes.size() != 8) return std::nullopt;
    // The aggregate takes the date first, although the time comes first in these bytes.
    return DateTimeCodes{CommonLib::StrToLong(bytes.substr(4, 4)),
                         CommonLib::StrToLong(bytes.substr(0, 4))};
}

ByteString DateTimePairToBinary(DateTimeCodes codes) {
    return CommonLib::LongToStr(codes.dateCode) + CommonLib::LongToStr(codes.timeCode);
}

std::optional<DateTimeCodes> DateTimePairFromBinary(ByteView bytes) {
    if (bytes.size() != 8) return std::nullopt;
    return DateTimeCodes{CommonLib::StrToLong(bytes.substr(0, 4)),
                         CommonLib::StrToLong(bytes.substr(4, 4))};
}

}  // namespace ostrel

namespace ostrel::OstrelLibNew {

// True when at least one bit of the mask is set, not necessarily all of them: flags 4 with mask 6
// gives true. A mask of 0 gives false.
bool IsFlagSet(std::int32_t flags, std::int32_t mask) { return (flags & mask) != 0; }

std::int32_t DateToYmd(double date) {
    // Must come before the cast below, since converting NaN or an out-of-range double to an
    // integer is undefined.
    if (!std::isfinite(date) || std::fabs(date) > kMaxDateMagnitude) return 0;
    // Floors without rounding, so just before midnight this can give the day before the one
    // DateTimeToCodes gives.
    return dateCodeOfDay(static_cast<std::int64_t>(std::floor(date)));
}

std::int32_t DateTimeToCodes(double date, std::int32_t& dateCode, std::int32_t& timeCode) {
    if (!std::isfinite(date) || std::fabs(date) > kMaxDateMagnitude) {
        dateCode = 0;
        timeCode = 0;
        return timeCode;
    }
    // Round the whole moment, not just its fraction, so that a moment within
    // half a millisecond of midnight rolls over to the next day.
    const auto totalMs =
        static_cast<std::int64_t>(std::llround(date * static_cast<double>(kMsPerDay)));
    // Flooring keeps the remainder within the day for negative dates too: -0.25 is -21600000 ms,
    // which becomes day -1 and 64800000 ms, or 18:00.
    const std::int64_t day = floorDiv(totalMs, kMsPerDay);
    dateCode = dateCodeOfDay(day);
    timeCode = timeCodeOfMs(totalMs - day * kMsPerDay);
    return timeCode;
}

std::int32_t SecondsToHmsCode(double seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is caught here
    // too.
    if (!(seconds >= 0.0) || seconds >= 86400.0) return 0;
    std::int64_t ms = std::llround(seconds * 1000.0);
    // There is no date to carry into, so a value such as 86399.9996, which rounds to a full day,
    // is held at the last millisecond.
    if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    return timeCodeOfMs(ms);
}

// Fields are split off without a range check, so 7500000, that is 75 minutes, gives 4500 seconds.
double HmsCodeToSeconds(std::int32_t timeCode) {
    const std::int32_t h = timeCode / 10000000;
    const std::int32_t m = (timeCode % 10000000) / 100000;
    const std::int32_t s = (timeCode % 100000) / 1000;
    const std::int32_t ms = timeCode % 1000;
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

double YmdToDate(std::int32_t dateCode) {
    std::int64_t year = dateCode / 10000;
    const std::int64_t month = (dateCode % 10000) / 100;
    const std::int64_t day = dateCode % 100;
    // Month roll-over: month 13 is January of the next year, month 0 December
    // of the year before.
    const std::int64_t monthIndex = month - 1;
    // Month 13 has index 12, which adds one year and leaves month 1. Month 0 has index -1, which
    // takes one year off and leaves month 12.
    year += floorDiv(monthIndex, 12);
    const std::int64_t normalMonth = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    // The day is added to the first of the month as a plain offset, so it may lie outside the
    // month: 20240300 gives 29 February 2024.
    const std::int64_t days = daysFromCivil(year, normalMonth, 1) + (day - 1) + kDateEpochOffset;
    return static_cast<double>(days);
}

ByteString YmdToText(std::int32_t dateCode) {
    // Padding guarantees the eight digits that the fixed positions below need; a code of 0 gives
    // 00.00.0000.
    const std::string d = paddedDigits(dateCode, 8);
    return d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4);
}

ByteString HmsCodeToText(std::int32_t timeCode, bool withMs) {
    // Codes before 10:00 have fewer than nine digits. 90500000 becomes 090500000, so the hour is
    // read as 09 and not 90.
    const std::string d = paddedDigits(timeCode, 9);
    ByteString text = d.substr(0, 2) + ":" + d.substr(2, 2) + ":" + d.substr(4, 2);
    if (withMs) text += "." + d.substr(6, 3);
    return text;
}

ByteString CodesToText(std::int32_t dateCode, std::int32_t timeCode, bool withMs) {
    return YmdToText(dateCode) + " " + HmsCodeToText(timeCode, withMs);
}

ByteString PadRight(ByteView text, int width, ByteView pad) {
    // Has to precede the cast to size_t, which would turn a negative width into a huge one.
    if (width <= 0) return {};
    const char padByte = pad.empty() ? ' ' : pad.front();
    const auto w = static_cast<std::size_t>(width);
    if (w <= text.size()) return ByteString(text.substr(0, w));
    ByteString out(text);
    out.append(w - text.size(), padByte);
    return out;
}

ByteString StreamInfoToBinary(const StreamInfoRecord& r) {
    ByteString out;
    out += CommonLib::IntegerToStr(r.StreamNumber);
    out += CommonLib::LongToStr(r.Long1);
    out += CommonLib::LongToStr(r.Long2);
    out += CommonLib::LongToStr(r.Long3);
    out += CommonLib::IntegerToStr(r.Short1);
    out += CommonLib::IntegerToStr(r.Short2);
    for (std::uint8_t b : {r.Byte1, r.Byte2, r.Byte3, r.Byte4, r.Byte5, r.Byte6, r.Byte7}) {
        out.push_back(static_cast<char>(b));
    }
    std::uint8_t flags = 0;
    if (r.Bit0Flag) flags |= 1;
    // The two value fields travel as single bits, so not every value survives a round trip: a
    // Bit1Value of 5 is read back as 0. Bit 3 is inverted, set for anything but 1.
    if (r.Bit1Value == 1) flags |= 2;
    if (r.Bit2Flag) flags |= 4;
    if (r.Bit3Value != 1) flags |= 8;
    if (r.Bit4Flag) flags |= 16;
    if (r.Bit5Flag) flags |= 32;
    out.push_back(static_cast<char>(flags));
    for (const ByteString* text : {&r.StreamName, &r.Text2, &r.Text3, &r.Text4}) {
        // The cut keeps the size within its one length byte; a larger size would wrap and the
        // reader would lose its place in the texts that follow.
        const ByteView kept = ByteView(*text).substr(0, kStreamInfoMaxText);
        out.push_back(static_cast<char>(kept.size()));
        out += kept;
    }
    return out;
}

bool StreamInfoFromBinary(ByteView bytes, StreamInfoRecord& record) {
    if (bytes.size() < kStreamInfoFixedSize) return false;
    // Everything is decoded into a local record and moved over at the end. LocalText is carried
    // across first, after the size check, so a rejected value leaves it in place.
    StreamInfoRecord r;
    r.LocalText = std::move(record.LocalText);
    r.StreamNumber = CommonLib::StrToInteger(bytes.substr(0, 2));
    r.Long1 = CommonLib::StrToLong(bytes.substr(2, 4));
    r.Long2 = CommonLib::StrToLong(bytes.substr(6, 4));
    r.Long3 = CommonLib::StrToLong(bytes.substr(10, 4));
    r.Short1 = CommonLib::StrToInteger(bytes.substr(14, 2));
    r.Short2 = CommonLib::StrToInteger(bytes.substr(16, 2));
    std::uint8_t* fixedBytes[] = {&r.Byte1, &r.Byte2, &r.Byte3, &r.Byte4,
                                  &r.Byte5, &r.Byte6, &r.Byte7};
    for (std::size_t i = 0; i < 7; ++i) *fixedBytes[i] = byteAt(bytes, 18 + i);
    const std::uint8_t flags = byteAt(bytes, 25);
    r.Bit0Flag = (flags & 1) != 0;
    r.Bit1Value = (flags & 2) != 0 ? 1 : 0;
    r.Bit2Flag = (flags & 4) != 0;
    r.Bit3Value = (flags & 8) != 0 ? 0 : 1;
    r.Bit4Flag = (flags & 16) != 0;
    r.Bit5Flag = (flags & 32) != 0;
    std::size_t pos = kStreamInfoFixedSize;
    for (ByteString* text : {&r.StreamName, &r.Text2, &r.Text3, &r.Text4}) {
        if (pos >= bytes.size()) break;
        const std::size_t length = byteAt(bytes, pos++);
        text->assign(bytes.substr(pos, length));  // substr cuts at the end
        // Advances by the bytes actually taken, not by the announced length, so pos stays within
        // the value when a text was cut.
        pos += text->size();
    }
    record = std::move(r);
    return true;
}

ByteString Sha1Hex(ByteView bytes) { return sha1HexUpper(bytes); }

}  // namespace ostrel::OstrelLibNew

namespace ostrel {
namespace {

void wipeString(ByteString& s) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead
    // stores. It must precede clear(), which need not overwrite the old bytes.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

}  // namespace

PWHash::~PWHash() { wipeString(digits_); }

PWHash& PWHash::operator=(const PWHash& other) {
    // Without this test, assigning an object to itself would wipe the digits before copying them.
    if (this != &other) {
        // Wiped before the assignment, which may release the old buffer with the digits still in
        // it.
        wipeString(digits_);
        digits_ = other.digits_;
    }
    return *this;
}

// Copies the digits and then overwrites the source, so a moved-from object is empty() and keeps no
// digits.
PWHash::PWHash(PWHash&& other) noexcept : digits_(other.digits_) { wipeString(other.digits_); }

PWHash& PWHash::operator=(PWHash&& other) noexcept {
    if (this != &other) {
        wipeString(digits_);
        digits_ = other.digits_;
        wipeString(other.digits_);
    }
    return *this;
}

PWHash PWHash::fromPassword(ByteView password) {
    PWHash hash;
    hash.digits_ = sha1HexUpper(password);
    return hash;
}

std::optional<PWHash> PWHash::fromDigits(ByteView digits) {
    if (digits.size() != 40) return std::nullopt;
    PWHash hash;
    // Reserving the full length first means push_back never reallocates and leaves a partial copy
    // in a released buffer.
    hash.digits_.reserve(40);
    for (char ch : digits) {
        if (ch >= '0' && ch <= '9') {
            hash.digits_.push_back(ch);
        } else if (ch >= 'A' && ch <= 'F') {
            hash.digits_.push_back(ch);
        } else if (ch >= 'a' && ch <= 'f') {
            // Case matters beyond display: operator== compares the characters and LoginDigest
            // hashes them, so both need one spelling.
            hash.digits_.push_back(static_cast<char>(ch - 'a' + 'A'));
        } else {
            return std::nullopt;
        }
    }
    return hash;
}

void PWHash::clear() { wipeString(digits_); }

ByteString LoginDigest(ByteView sessionId, const PWHash& passwordHash) {
    Sha1 hasher;
    hasher.update(sessionId);
    // Hashes the 40 digit characters, not the 20 bytes they stand for, and feeds them straight in,
    // so no joined string holding the digits is built.
    hasher.update(passwordHash.digits());
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Sha1Digest digest = hasher.finish();
    ByteString hex;
    hex.reserve(40);
    for (std::uint8_t byte : digest) {
        // High half first: a byte of 0xA7 becomes A, then 7.
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace ostrel
