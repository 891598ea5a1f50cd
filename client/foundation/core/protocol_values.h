#pragma once

// Small value conversions shared by the wire protocol and the client's lists:
// date and time codes, the stream-list record, column padding, the user
// rights bit test, and the password digest and login proof.
//
// A Date is a double: whole days since 30 December 1899 plus the fraction of
// the day. Seconds of the day run from 0 up to (not including) 86400.

#include <cstdint>
#include <optional>

#include "base/byte_string.h"

namespace ostrel {

// DateCode: Year * 10000 + Month * 100 + Day (20240307 for 7 March 2024).
// TimeCode: h * 10000000 + m * 100000 + s * 1000 + ms (143005250 for
// 14:30:05.250); the largest valid value is 235959999.
inline constexpr std::int32_t kMaxTimeCode = 235959999;

struct DateTimeCodes {
    std::int32_t dateCode = 0;
    std::int32_t timeCode = 0;
    friend bool operator==(const DateTimeCodes&, const DateTimeCodes&) = default;
};

// TimeDatePair (the moment field of the playback requests and their answers):
//   offset 0  size 4  TimeCode (Long)
//   offset 4  size 4  DateCode (Long)
ByteString TimeDatePairToBinary(DateTimeCodes codes);
// Exactly 8 bytes, else nothing.
std::optional<DateTimeCodes> TimeDatePairFromBinary(ByteView bytes);

// The receiver's frame time (DataResponse field 18) has the opposite order:
//   offset 0  size 4  DateCode (Long)
//   offset 4  size 4  TimeCode (Long)
ByteString DateTimePairToBinary(DateTimeCodes codes);
std::optional<DateTimeCodes> DateTimePairFromBinary(ByteView bytes);

// One source of the stream list. Only StreamNumber and StreamName mean
// something to the client; the other fields are carried and kept.
struct StreamInfoRecord {
    ByteString LocalText;  // never on the wire
    std::int16_t StreamNumber = 0;
    std::int32_t Long1 = 0;
    std::int32_t Long2 = 0;
    std::int32_t Long3 = 0;
    std::int16_t Short1 = 0;
    std::int16_t Short2 = 0;
    std::uint8_t Byte1 = 0, Byte2 = 0, Byte3 = 0, Byte4 = 0, Byte5 = 0, Byte6 = 0, Byte7 = 0;
    ByteString StreamName;
    ByteString Text2;
    ByteString Text3;
    bool Bit5Flag = false;
    ByteString Text4;
    bool Bit0Flag = false;
    std::uint8_t Bit1Value = 0;
    bool Bit2Flag = false;
    std::uint8_t Bit3Value = 0;
    bool Bit4Flag = false;
};

// Wire form of a StreamInfoRecord (one field value, little-endian):
//   offset        size  content
//   0             2     StreamNumber
//   2             4     Long1
//   6             4     Long2
//   10            4     Long3
//   14            2     Short1
//   16            2     Short2
//   18            7     Byte1 .. Byte7
//   25            1     flags: bit0 Bit0Flag, bit1 Bit1Value == 1, bit2 Bit2Flag,
//                       bit3 Bit3Value != 1, bit4 Bit4Flag, bit5 Bit5Flag
//   26            1     L1, then L1 bytes of StreamName
//   27+L1         1     L2, then L2 bytes of Text2
//   28+L1+L2      1     L3, then L3 bytes of Text3
//   29+L1+L2+L3   1     L4, then L4 bytes of Text4
// 30 + L1 + L2 + L3 + L4 bytes in all.
inline constexpr std::size_t kStreamInfoFixedSize = 26;
inline constexpr std::size_t kStreamInfoMaxText = 255;

}  // namespace ostrel

namespace ostrel::OstrelLibNew {

bool IsFlagSet(std::int32_t flags, std::int32_t mask);

// DateCode of the day of `date` (the fraction is ignored); 0 for a value that
// is not a date (not finite, or far outside the calendar).
std::int32_t DateToYmd(double date);

// Both codes of a moment, from the moment rounded to the nearest whole
// millisecond (a moment less than half a millisecond before midnight belongs
// to the next day). Returns the TimeCode too.
std::int32_t DateTimeToCodes(double date, std::int32_t& dateCode, std::int32_t& timeCode);

// TimeCode of seconds since midnight, rounded to the nearest millisecond, so
// 45.678 gives 45678. Always a valid code: 86400 or more, a negative value or
// NaN gives 0, and a value that rounds up to 86400 s gives 235959999.
std::int32_t SecondsToHmsCode(double seconds);

double HmsCodeToSeconds(std::int32_t timeCode);

// Midnight of the day, with calendar roll-over (month 13 is January of the
// next year, day 0 the last day of the month before). The year is taken as
// written: a code of year 99 is the year 99, not 1999.
double YmdToDate(std::int32_t dateCode);

ByteString YmdToText(std::int32_t dateCode);                   // DD.MM.YYYY
ByteString HmsCodeToText(std::int32_t timeCode, bool withMs);  // HH:MM:SS[.mmm]
ByteString CodesToText(std::int32_t dateCode, std::int32_t timeCode, bool withMs);

// `text` cut or right-padded to `width` bytes with the first byte of `pad`
// (a blank when `pad` is empty). A width of 0 or less gives the empty text.
ByteString PadRight(ByteView text, int width, ByteView pad);

// Texts longer than 255 bytes are cut to 255 (the length byte cannot say more).
ByteString StreamInfoToBinary(const StreamInfoRecord& record);

// Fills `record` from its wire form and returns true. A value shorter than the
// 26-byte fixed part leaves the record untouched and returns false. A text
// that runs past the end is cut at the end; a missing length byte gives that
// text and the ones after it empty. LocalText is never touched.
bool StreamInfoFromBinary(ByteView bytes, StreamInfoRecord& record);

// 40 upper-case hexadecimal digits of the SHA-1 of the bytes.
ByteString Sha1Hex(ByteView bytes);

}  // namespace ostrel::OstrelLibNew

namespace ostrel {

// The password digest: Sha1Hex of the password exactly as typed. Whoever
// holds it can log in, so it is treated like the password itself: it has no
// stream operator and no implicit conversion, it is wiped when it goes away,
// and it must never be logged, printed or written to a file. Its digits are
// reachable only through digits(), for the login proof and for handing the
// digest to a receiver session.
class PWHash {
public:
    PWHash() = default;
    ~PWHash();
    PWHash(const PWHash& other) = default;
    PWHash& operator=(const PWHash& other);
    PWHash(PWHash&& other) noexcept;
    PWHash& operator=(PWHash&& other) noexcept;

    static PWHash fromPassword(ByteView password);
    // Takes 40 hexadecimal digits as they were computed before; anything else
    // gives nothing. Lower-case digits are made upper-case.
    static std::optional<PWHash> fromDigits(ByteView digits);

    bool empty() const { return digits_.empty(); }
    ByteView digits() const { return digits_; }
    void clear();

    friend bool operator==(const PWHash& a, const PWHash& b) { return a.digits_ == b.digits_; }

private:
    ByteString digits_;
};

// The login proof of field 3 of the LoginRequest: Sha1Hex of the session id
// followed directly by the 40 digits of the password digest.
ByteString LoginDigest(ByteView sessionId, const PWHash& passwordHash);

}  // namespace ostrel
