#pragma once

// The QmP frame: the unit of the wire protocol, and the zero-copy parser and
// the builder that every session owner and the bundled server share.
//
// QmPFrame (little-endian, L + 6 bytes in all):
//   offset  size  name     meaning
//   0       1     version  protocol version, always 1
//   1       4     L        payload length, signed 32-bit
//   5       L     fields   QmPField records back to back, filling the payload exactly
//   5 + L   1     check    XOR of bytes 0 .. 4 + L, or ',' (0x2C): not checked
//
// QmPField:
//   offset  size  name     meaning
//   0       2     FieldID  signed 16-bit, unique within a frame
//   2       4     N        data length, signed 32-bit, 0 or more
//   6       N     data     the field's bytes (N = 0 is a valid, empty field)
//
// Example, SessionRequest (field 1 = "0010"), unchecked:
//   01 0A 00 00 00 | 01 00 04 00 00 00 30 30 31 30 | 2C      (with XOR: 0F)
//
// A well-formed frame holds at least one field; fields keep the order they
// were written in and readers look them up by id.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/field_codec.h"

namespace ostrel {

using QmPFieldId = std::int16_t;

inline constexpr std::uint8_t kQmPProtocolVersion = 1;
inline constexpr std::int64_t kQmPHeaderSize = 5;       // version + L
inline constexpr std::int64_t kQmPFieldHeaderSize = 6;  // FieldID + N
inline constexpr char kQmPUncheckedByte = ',';
// Largest frame (L + 6) a session accepts when its buffer does not say
// otherwise: the receive buffer maximum of a receiver control.
inline constexpr std::int64_t kDefaultMaxFrameSize = 10'000'000;

// Results of parsing the frame at the front of a buffer.
//   value  name                    bytes dropped
//   0      QmPParseOk              the frame, L + 6
//   1      QmPParseBadVersion      none: the stream is broken
//   2      QmPParseDuplicateField  the frame
//   3      QmPParseIncomplete      none: wait for more bytes
//   4      QmPParseBadCheck        the frame
//   5      QmPParseBadFieldID      the frame
//   6      QmPParseBadFieldData    the frame
//   7      QmPParseBadLength       none: the stream is broken
// QmPParseBadLength is a header whose L is negative or whose frame would be
// larger than the buffer can ever hold; waiting for more bytes would wait for
// ever, so a session owner treats it, like a bad version, as a broken stream
// (empty the buffer, end the session).
enum class QmPParseResult : std::int16_t {
    QmPParseOk = 0,
    QmPParseBadVersion = 1,
    QmPParseDuplicateField = 2,
    QmPParseIncomplete = 3,
    QmPParseBadCheck = 4,
    QmPParseBadFieldID = 5,
    QmPParseBadFieldData = 6,
    QmPParseBadLength = 7,
};

const char* parseResultName(QmPParseResult result);

// True for the results after which nothing more can be parsed from the
// stream: the owner empties its buffer and closes the session.
constexpr bool isBrokenStream(QmPParseResult r) {
    return r == QmPParseResult::QmPParseBadVersion || r == QmPParseResult::QmPParseBadLength;
}

struct QmPField {
    QmPFieldId id = 0;
    ByteView data;
};

// Fields of one frame in insertion order, looked up by id. The views own
// nothing: they point into the parsed buffer (or wherever the caller's views
// point when building). Lookups stay fast for frames with thousands of fields.
class QmPFieldMap {
public:
    // False, and nothing changes, when the id is already present.
    bool insert(QmPFieldId id, ByteView data);
    // Replaces the data of an existing id, or adds the field at the end.
    void update(QmPFieldId id, ByteView data);
    void clear();

    const ByteView* find(QmPFieldId id) const {
        const auto pos = position(id);
        return pos ? &fields_[*pos].data : nullptr;
    }
    bool contains(QmPFieldId id) const { return find(id) != nullptr; }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    // Typed reads. bytes() gives the empty view for an absent field. The
    // exact* readers take a value only when the field is exactly the type's
    // width (1, 2, 4 or 8 bytes); an absent or odd-sized field gives nothing.
    ByteView bytes(QmPFieldId id) const {
        const ByteView* data = find(id);
        return data ? *data : ByteView{};
    }
    std::optional<ByteView> optionalBytes(QmPFieldId id) const {
        const ByteView* data = find(id);
        if (!data) return std::nullopt;
        return *data;
    }
    std::optional<std::uint8_t> exactByte(QmPFieldId id) const {
        const ByteView* data = find(id);
        if (!data || data->size() != 1) return std::nullopt;
        return byteAt(*data, 0);
    }
    std::optional<std::int16_t> exactInteger(QmPFieldId id) const {
        const ByteView* data = find(id);
        if (!data || data->size() != 2) return std::nullopt;
        return CommonLib::StrToInteger(*data);
    }
    std::optional<std::int32_t> exactLong(QmPFieldId id) const {
        const ByteView* data = find(id);
        if (!data || data->size() != 4) return std::nullopt;
        return CommonLib::StrToLong(*data);
    }
    std::optional<double> exactDouble(QmPFieldId id) const {
        const ByteView* data = find(id);
        if (!data || data->size() != 8) return std::nullopt;
        return CommonLib::StrToDouble(*data);
    }

private:
    // Ids 0..31 (every field of every message but the lists) are found by a
    // direct table; other ids by a scan while the frame is small and by a
    // hash index past kLinearLimit fields.
    static constexpr int kDirectIds = 32;
    static constexpr std::size_t kLinearLimit = 16;
    std::vector<QmPField> fields_;
    std::array<std::uint32_t, kDirectIds> direct_{};  // index + 1; 0 = absent
    std::unordered_map<QmPFieldId, std::uint32_t> index_;

    static bool isDirect(QmPFieldId id) { return id >= 0 && id < kDirectIds; }
    std::optional<std::size_t> position(QmPFieldId id) const {
        if (isDirect(id)) {
            const std::uint32_t slot = direct_[static_cast<std::size_t>(id)];
            if (slot == 0) return std::nullopt;
            return slot - 1;
        }
        return scanPosition(id);
    }
    std::optional<std::size_t> scanPosition(QmPFieldId id) const;
};

struct QmPParseOutcome {
    QmPParseResult result = QmPParseResult::QmPParseIncomplete;
    std::size_t bytesToDrop = 0;  // L + 6 for results 0, 2, 4, 5, 6; else 0
};

// Parses the frame at the front of `buffer` into `fields` (which it adds to
// and never clears: a field id left from an earlier parse counts as a
// duplicate). Copies no field data: the views point into `buffer`. Reads
// nothing outside `buffer`, nor outside the frame's own payload; all offsets
// are computed in 64 bits. `maxFrameSize` bounds L + 6.
QmPParseOutcome parseQmPFrame(ByteView buffer, QmPFieldMap& fields,
                              std::int64_t maxFrameSize = kDefaultMaxFrameSize);

// XOR of all bytes of the range.
std::uint8_t computeQmPCheck(ByteView bytes);
// True when `check` is ',' or the XOR of `bytes`.
bool verifyQmPCheck(ByteView bytes, std::uint8_t check);

// Appends one frame holding `fields` in map order. The check byte is the XOR
// of the new frame's bytes when `doCRC`, else ','. False (and nothing
// appended) when the payload would not fit the 32-bit length.
bool appendQmPFrame(ByteString& out, const QmPFieldMap& fields, bool doCRC = false);

// Builds one frame field by field, copying each field's data as it is added,
// so the caller's memory need not outlive the call. Shared by every sender of
// the client and by the bundled server.
class QmPFrameWriter {
public:
    // False, and nothing written, when the id was already added.
    bool addField(QmPFieldId id, ByteView data);
    bool addByte(QmPFieldId id, std::uint8_t value);
    bool addFlag(QmPFieldId id, bool value) { return addByte(id, value ? 1 : 0); }
    bool addInteger(QmPFieldId id, std::int16_t value);
    bool addLong(QmPFieldId id, std::int32_t value);
    bool addDouble(QmPFieldId id, double value);

    std::size_t fieldCount() const { return ids_.size(); }
    // The whole frame; ',' as check byte unless `doCRC`.
    ByteString frame(bool doCRC = false) const;
    void appendFrameTo(ByteString& out, bool doCRC = false) const;
    void reset();

private:
    ByteString payload_;
    std::vector<QmPFieldId> ids_;
    std::unordered_map<QmPFieldId, bool> bigIndex_;
};

}  // namespace ostrel
