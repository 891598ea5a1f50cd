/*
 * Turns byte buffers into QmP fields and fields back into frames. parseQmPFrame checks header,
 * length and check byte before it walks the payload, storing views of the buffer in a QmPFieldMap;
 * those views last only as long as the buffer's bytes stay put. Outgoing frames come either from
 * such a map through appendQmPFrame or from QmPFrameWriter, which copies field data as it is added
 * and puts header and check byte around it at the end. Both directions share the little-endian
 * helpers and computeQmPCheck, so a change to the layout must be made on the reading and the
 * writing side together.
 */
#include "receiver/protocol/qmp_frame.h"

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "client/foundation/core/field_codec.h"

namespace ostrel {
namespace {

// Little-endian loads; the caller has checked that the bytes are there.
template <typename T>
T loadLittleEndian(ByteView bytes, std::size_t offset) {
    using U = std::make_unsigned_t<T>;
    U v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    // On a big-endian host the bytes 0A 00 00 00 load as 0x0A000000; the loop moves byte i to the
    // mirrored place and gives 10. U is unsigned so that no shift drags a sign bit along.
    if constexpr (std::endian::native == std::endian::big) {
        U swapped = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            swapped |= static_cast<U>(((v >> (8 * i)) & 0xFF) << (8 * (sizeof(U) - 1 - i)));
        v = swapped;
    }
    return static_cast<T>(v);
}

std::int32_t readInt32(ByteView bytes, std::size_t offset) {
    return loadLittleEndian<std::int32_t>(bytes, offset);
}
std::int16_t readInt16(ByteView bytes, std::size_t offset) {
    return loadLittleEndian<std::int16_t>(bytes, offset);
}

void appendInt32(ByteString& out, std::int32_t value) {
    // Shifting the unsigned copy gives the two's complement bytes from the lowest up: 10 becomes
    // 0A 00 00 00, and -1 becomes four FF bytes.
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void appendInt16(ByteString& out, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Bounds the payload a builder writes, not what a reader takes: parseQmPFrame with its default
// maxFrameSize answers a much smaller frame with QmPParseBadLength.
constexpr std::int64_t kMaxPayload = std::numeric_limits<std::int32_t>::max();

}  // namespace

const char* parseResultName(QmPParseResult result) {
    switch (result) {
        case QmPParseResult::QmPParseOk:
            return "QmPParseOk";
        case QmPParseResult::QmPParseBadVersion:
            return "QmPParseBadVersion";
        case QmPParseResult::QmPParseDuplicateField:
            return "QmPParseDuplicateField";
        case QmPParseResult::QmPParseIncomplete:
            return "QmPParseIncomplete";
        case QmPParseResult::QmPParseBadCheck:
            return "QmPParseBadCheck";
        case QmPParseResult::QmPParseBadFieldID:
            return "QmPParseBadFieldID";
        case QmPParseResult::QmPParseBadFieldData:
            return "QmPParseBadFieldData";
        case QmPParseResult::QmPParseBadLength:
            return "QmPParseBadLength";
    }
    return "QmPParseUnknown";
}

// --- QmPFieldMap -----------------------------------------------------------

std::optional<std::size_t> QmPFieldMap::scanPosition(QmPFieldId id) const {
    // This limit must match the point at which insert() fills index_. Callers pass only ids
    // outside the direct table, because index_ leaves direct ids out and would report them absent.
    if (fields_.size() <= kLinearLimit) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].id == id) return i;
        }
        return std::nullopt;
    }
    const auto it = index_.find(id);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

bool QmPFieldMap::insert(QmPFieldId id, ByteView data) {
    if (position(id)) return false;
    fields_.push_back({id, data});
    const auto slot = static_cast<std::uint32_t>(fields_.size() - 1);
    // Slots are stored plus one, since 0 marks an absent id: the first field of a map is recorded
    // as 1.
    if (isDirect(id)) direct_[static_cast<std::size_t>(id)] = slot + 1;
    // True once per fill, on the 17th field, even when that field's own id is a direct one. The
    // loop also covers the field just added; later ones go through the branch below.
    if (fields_.size() == kLinearLimit + 1) {
        // Past a handful of fields a scan per lookup would make long lists
        // quadratic: index the other ids from here on.
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (!isDirect(fields_[i].id)) index_[fields_[i].id] = static_cast<std::uint32_t>(i);
        }
    } else if (fields_.size() > kLinearLimit && !isDirect(id)) {
        index_[id] = slot;
    }
    return true;
}

void QmPFieldMap::update(QmPFieldId id, ByteView data) {
    if (const auto pos = position(id)) {
        // The field keeps its slot, so direct_ and index_ stay right without being touched.
        fields_[*pos].data = data;
    } else {
        insert(id, data);
    }
}

void QmPFieldMap::clear() {
    // Must run before fields_ is emptied, because the stored ids tell which direct_ slots to zero.
    // A slot left set would make position() return an index into fields that are gone.
    for (const QmPField& f : fields_) {
        if (isDirect(f.id)) direct_[static_cast<std::size_t>(f.id)] = 0;
    }
    fields_.clear();
    if (!index_.empty()) index_.clear();
}

// --- check byte ------------------------------------------------------------

std::uint8_t computeQmPCheck(ByteView bytes) {
    // 32 bytes at a time in four independent words, then eight at a time,
    // then fold the words and add the last bytes; equals the byte-wise XOR.
    std::uint64_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    const char* p = bytes.data();
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t c[4];
        // memcpy allows any alignment of the buffer. Host byte order does not matter, since every
        // byte of a word ends up XORed into the same result.
        std::memcpy(c, p + i, 32);
        w0 ^= c[0];
        w1 ^= c[1];
        w2 ^= c[2];
        w3 ^= c[3];
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t c;
        std::memcpy(&c, p + i, 8);
        w0 ^= c;
    }
    const std::uint64_t word = w0 ^ w1 ^ w2 ^ w3;
    std::uint8_t check = 0;
    for (int shift = 0; shift < 64; shift += 8) check ^= static_cast<std::uint8_t>(word >> shift);
    // The tail is at most 7 bytes. The 15 checked bytes of the SessionRequest example take one
    // 8-byte step and 7 single ones, giving 0F; an empty range gives 0.
    for (; i < bytes.size(); ++i) check ^= byteAt(bytes, i);
    return check;
}

bool verifyQmPCheck(ByteView bytes, std::uint8_t check) {
    return check == static_cast<std::uint8_t>(kQmPUncheckedByte) || check == computeQmPCheck(bytes);
}

// --- parser ----------------------------------------------------------------

QmPParseOutcome parseQmPFrame(ByteView buffer, QmPFieldMap& fields, std::int64_t maxFrameSize) {
    using R = QmPParseResult;
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (size < kQmPHeaderSize) return {R::QmPParseIncomplete, 0};
    // The version is judged only once the whole header is there.
    if (byteAt(buffer, 0) != kQmPProtocolVersion) return {R::QmPParseBadVersion, 0};

    const std::int64_t payloadLength = readInt32(buffer, 1);
    const std::int64_t frameSize = payloadLength + kQmPHeaderSize + 1;
    // Tested before completeness, so a length that can never be satisfied ends the stream instead
    // of being waited for. The 64-bit sum cannot overflow even for the largest L.
    if (payloadLength < 0 || frameSize > maxFrameSize) return {R::QmPParseBadLength, 0};
    if (size < frameSize) return {R::QmPParseIncomplete, 0};

    const auto drop = static_cast<std::size_t>(frameSize);
    const std::int64_t payloadEnd = kQmPHeaderSize + payloadLength;  // offset of the check byte
    // Checked before any field is read, so a bad check leaves `fields` untouched. Later failures
    // do not: fields inserted before the faulty one stay in the map, and the caller must clear it
    // before parsing again.
    if (!verifyQmPCheck(buffer.substr(0, static_cast<std::size_t>(payloadEnd)),
                        byteAt(buffer, static_cast<std::size_t>(payloadEnd)))) {
        return {R::QmPParseBadCheck, drop};
    }

    // Field loop. `pos` counts from the frame start, header included. A
    // field that would run past the payload end is refused here, so no view
    // ever reaches outside its own frame.
    std::int64_t pos = kQmPHeaderSize;
    // Since pos includes the 5 header bytes, pos < L means that at least 6 payload bytes remain.
    // With L = 10 the payload ends at 15: the loop enters at pos 5, reads 6 header and 4 data
    // bytes, and returns QmPParseOk at 15.
    while (pos < payloadLength) {  // at least one field header of payload left
        if (size - pos < 2) return {R::QmPParseBadFieldID, drop};
        const QmPFieldId id = readInt16(buffer, static_cast<std::size_t>(pos));
        pos += 2;
        if (payloadEnd - pos < 4) return {R::QmPParseBadFieldData, drop};
        const std::int64_t dataLength = readInt32(buffer, static_cast<std::size_t>(pos));
        pos += 4;
        // Comparing with the bytes left, rather than adding first, keeps the declared length from
        // ever moving pos beyond payloadEnd.
        if (dataLength < 0 || payloadEnd - pos < dataLength) return {R::QmPParseBadFieldData, drop};
        const ByteView data = dataLength == 0 ? ByteView{}
                                              : buffer.substr(static_cast<std::size_t>(pos),
                                                              static_cast<std::size_t>(dataLength));
        pos += dataLength;
        if (!fields.insert(id, data)) return {R::QmPParseDuplicateField, drop};
        if (pos == payloadEnd) return {R::QmPParseOk, drop};
    }
    // No field at all, or spare payload bytes too few for a field header.
    return {R::QmPParseBadFieldData, drop};
}

// --- builders --------------------------------------------------------------

bool appendQmPFrame(ByteString& out, const QmPFieldMap& fields, bool doCRC) {
    // The total is summed before the first write, which is what leaves `out` unchanged on failure.
    std::int64_t payload = 0;
    for (const QmPField& f : fields)
        payload += kQmPFieldHeaderSize + static_cast<std::int64_t>(f.data.size());
    if (payload > kMaxPayload) return false;

    const std::size_t start = out.size();
    // The 6 extra bytes are version, length and check. Growing may move the storage of `out`, so
    // the views in `fields` must not point into it.
    out.reserve(start + static_cast<std::size_t>(payload) + 6);
    out.push_back(static_cast<char>(kQmPProtocolVersion));
    appendInt32(out, static_cast<std::int32_t>(payload));
    for (const QmPField& f : fields) {
        appendInt16(out, f.id);
        appendInt32(out, static_cast<std::int32_t>(f.data.size()));
        out.append(f.data);
    }
    // Starting at `start` keeps frames already in `out` from entering this frame's XOR.
    out.push_back(doCRC ? static_cast<char>(computeQmPCheck(ByteView(out).substr(start)))
                        : kQmPUncheckedByte);
    return true;
}

bool QmPFrameWriter::addField(QmPFieldId id, ByteView data) {
    // The size test comes before the id tests because emplace below records the id as it checks
    // it; a field refused for size must not leave its id marked as used.
    if (static_cast<std::int64_t>(payload_.size()) + kQmPFieldHeaderSize +
            static_cast<std::int64_t>(data.size()) >
        kMaxPayload) {
        return false;
    }
    if (ids_.size() < 16) {
        for (QmPFieldId known : ids_) {
            if (known == id) return false;
        }
        // Adding the 16th id copies the 15 known ones and the new one into bigIndex_. From the
        // 17th on, emplace alone both detects a duplicate and records the id.
        if (ids_.size() == 15) {
            for (QmPFieldId known : ids_) bigIndex_[known] = true;
            bigIndex_[id] = true;
        }
    } else if (!bigIndex_.emplace(id, true).second) {
        return false;
    }
    ids_.push_back(id);
    appendInt16(payload_, id);
    appendInt32(payload_, static_cast<std::int32_t>(data.size()));
    payload_.append(data);
    return true;
}

bool QmPFrameWriter::addByte(QmPFieldId id, std::uint8_t value) {
    const char byte = static_cast<char>(value);
    // The view of a local is enough here, as addField copies the byte before it returns.
    return addField(id, ByteView(&byte, 1));
}

bool QmPFrameWriter::addInteger(QmPFieldId id, std::int16_t value) {
    return addField(id, CommonLib::IntegerToStr(value));
}

bool QmPFrameWriter::addLong(QmPFieldId id, std::int32_t value) {
    return addField(id, CommonLib::LongToStr(value));
}

bool QmPFrameWriter::addDouble(QmPFieldId id, double value) {
    return addField(id, CommonLib::DoubleToStr(value));
}

void QmPFrameWriter::appendFrameTo(ByteString& out, bool doCRC) const {
    const std::size_t start = out.size();
    out.reserve(start + payload_.size() + 6);
    out.push_back(static_cast<char>(kQmPProtocolVersion));
    // The cast cannot lose anything, because addField keeps payload_ within kMaxPayload. The
    // writer is left as it was, so the same frame can be appended again.
    appendInt32(out, static_cast<std::int32_t>(payload_.size()));
    out.append(payload_);
    out.push_back(doCRC ? static_cast<char>(computeQmPCheck(ByteView(out).substr(start)))
                        : kQmPUncheckedByte);
}

ByteString QmPFrameWriter::frame(bool doCRC) const {
    ByteString out;
    appendFrameTo(out, doCRC);
    return out;
}

void QmPFrameWriter::reset() {
    payload_.clear();
    ids_.clear();
    // Ids left here would be refused as duplicates once a later frame passes 16 fields.
    bigIndex_.clear();
}

}  // namespace ostrel
