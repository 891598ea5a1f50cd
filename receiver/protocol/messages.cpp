/*
 * Converts each message struct to and from numbered frame fields, with one writeFields and
 * readFields overload pair per catalogue code. buildMessage puts the code into field 1 and then
 * calls writeFields; parseMessage, also reached through dispatchMessage, calls readFields on a
 * frame that is already split into fields. Readers replace a missing or wrongly sized field with a
 * default instead of failing, and only TrackInfo carries an error out. Lists travel as a count
 * field plus one field per entry, and small shared helpers turn indexes into field ids and keep
 * counts within the id range. No state is kept between calls.
 */
#include "receiver/protocol/messages.h"

#include <algorithm>

#include "client/foundation/core/field_codec.h"

namespace ostrel::qmp {
namespace {

// The index counts from 0, so base 100 with index 0 gives field 100 and index 2 gives field 102.
// The cast to a field id is unchecked: callers must first limit the index with readableEntries,
// writableEntries or a smaller cap.
QmPFieldId listFieldId(int base, std::size_t index) {
    return static_cast<QmPFieldId>(base + static_cast<int>(index));
}

// Ids base .. base + count - 1 that can exist (ids stop at 32767).
std::size_t readableEntries(int base, std::int16_t count) {
    // This must come before the cast to std::size_t, where a negative count would turn into a huge
    // one. A count of 0 or below is an empty list. For base 100 the upper limit is 32767 - 100 + 1
    // = 32668, so a received count of 32767 yields 32668 entries.
    if (count < 1) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(count), maxListEntries(base));
}

// The result is also sent as an Integer count field, so the cap of 32767 keeps the cast to int16
// from overflowing whatever the base. Callers write this number, not the vector's size, so that
// the count matches the fields that follow.
std::size_t writableEntries(int base, std::size_t count, std::size_t cap = 32767) {
    return std::min({count, maxListEntries(base), cap});
}

// A field that does not convert gives default codes, so the caller cannot tell it from a pair that
// was sent with those same values.
DateTimeCodes timeDatePair(const QmPFieldMap& fields, QmPFieldId id) {
    return TimeDatePairFromBinary(fields.bytes(id)).value_or(DateTimeCodes{});
}

void addTimeDatePair(QmPFrameWriter& writer, QmPFieldId id, DateTimeCodes codes) {
    writer.addField(id, TimeDatePairToBinary(codes));
}

// A field that is absent or not exactly one byte long reads as false; any non-zero byte reads as
// true.
bool flag(const QmPFieldMap& fields, QmPFieldId id) {
    return fields.exactByte(id).value_or(0) != 0;
}

}  // namespace

// An absent field 1 and one that holds no catalogued code both give nullopt, which dispatchMessage
// reports as NoCode.
std::optional<MessageCode> messageCodeOf(const QmPFieldMap& fields) {
    const ByteView* digits = fields.find(1);
    if (!digits) return std::nullopt;
    return messageCodeFromDigits(*digits);
}

// --- messages without fields -------------------------------------------------------

#define OSTREL_QMP_EMPTY_CODEC(name)                  \
    void writeFields(QmPFrameWriter&, const name&) {} \
    void readFields(const QmPFieldMap&, name&) {}
// Messages without fields still need both functions, because the header declares a pair for each
// catalogue entry and the build and parse templates call them without a special case. A new code
// without fields belongs in this list, otherwise its use fails at link time.
OSTREL_QMP_EMPTY_CODEC(SessionRequest)
OSTREL_QMP_EMPTY_CODEC(StreamNGNInfoRequest)
OSTREL_QMP_EMPTY_CODEC(FrameRepeat)
OSTREL_QMP_EMPTY_CODEC(CancelRequest)
OSTREL_QMP_EMPTY_CODEC(ArchieveStructureRequest)
OSTREL_QMP_EMPTY_CODEC(Reserved32)
OSTREL_QMP_EMPTY_CODEC(Reserved33)
OSTREL_QMP_EMPTY_CODEC(Reserved34)
OSTREL_QMP_EMPTY_CODEC(Reserved35)
#undef OSTREL_QMP_EMPTY_CODEC

// --- handshake ----------------------------------------------------------------------

void writeFields(QmPFrameWriter& w, const SessionResponse& m) { w.addField(2, m.sessionId); }
void readFields(const QmPFieldMap& f, SessionResponse& m) { m.sessionId = f.bytes(2); }

void writeFields(QmPFrameWriter& w, const LoginRequest& m) {
    w.addField(2, m.userName);
    w.addField(3, m.loginDigest);
}
void readFields(const QmPFieldMap& f, LoginRequest& m) {
    m.userName = f.bytes(2);
    m.loginDigest = f.bytes(3);
}

void writeFields(QmPFrameWriter& w, const LoginResponse& m) {
    // An unset status leaves field 4 out altogether, and the reader then gets nullopt back, so
    // accepted() is false on both ends.
    if (m.loginStatus) w.addByte(4, *m.loginStatus);
    w.addLong(17, m.userRights);
}
void readFields(const QmPFieldMap& f, LoginResponse& m) {
    m.loginStatus = f.exactByte(4);
    m.userRights = f.exactLong(17).value_or(0);
}

// --- live data -------------------------------------------------------------------------

void writeFields(QmPFrameWriter& w, const StreamNGNInfoResponse& m) {
    // With more streams than field ids, the surplus at the end is dropped and the count in field 5
    // shrinks with it.
    const std::size_t n = writableEntries(100, m.streams.size());
    w.addInteger(5, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        w.addField(listFieldId(100, i), OstrelLibNew::StreamInfoToBinary(m.streams[i]));
    if (m.corpConfig) w.addField(20, *m.corpConfig);
}
void readFields(const QmPFieldMap& f, StreamNGNInfoResponse& m) {
    // streamCount keeps the number as sent, even when negative or too large; loops should go by
    // streams.size(), which follows the limited n.
    m.streamCount = f.exactInteger(5).value_or(0);
    const std::size_t n = readableEntries(100, m.streamCount);
    m.streams.assign(n, StreamInfoRecord{});
    // Starts at "all present" and is lowered once, at the first gap; the comparison with n in the
    // loop stops later gaps from moving it. With a count of 4 and fields 100, 101 and 103 sent, it
    // becomes 2 at index 2 and stays 2, although the record of field 103 is still read into
    // streams[3].
    m.streamsPresent = n;
    for (std::size_t i = 0; i < n; ++i) {
        const ByteView* record = f.find(listFieldId(100, i));
        if (record == nullptr && m.streamsPresent == n) m.streamsPresent = i;
        // An absent record is decoded from an empty view, so streams keeps one element per index
        // and later records do not shift down.
        OstrelLibNew::StreamInfoFromBinary(record != nullptr ? *record : ByteView{}, m.streams[i]);
    }
    m.corpConfig = f.optionalBytes(20);
}

void writeFields(QmPFrameWriter& w, const DataRequest& m) { w.addInteger(5, m.sourceId); }
void readFields(const QmPFieldMap& f, DataRequest& m) {
    m.sourceId = f.exactInteger(5).value_or(0);
}

void writeFields(QmPFrameWriter& w, const DataResponse& m) {
    // Tests whether the optional is set, not whether the bytes are empty: an empty frame still
    // sends field 2, and the reader keeps that distinction through optionalBytes.
    if (m.frameData) w.addField(2, *m.frameData);
    w.addLong(3, m.frameId);
    w.addByte(4, m.dataType);
    w.addByte(6, m.motionPercent);
    if (m.frameDateTime) w.addField(18, DateTimePairToBinary(*m.frameDateTime));
}
void readFields(const QmPFieldMap& f, DataResponse& m) {
    m.frameData = f.optionalBytes(2);
    m.frameId = f.exactLong(3).value_or(-1);
    m.dataType = f.exactByte(4).value_or(0);
    m.motionPercent = f.exactByte(6).value_or(0);
    // This field uses the DateTimePair conversion, while positions in the other messages use the
    // TimeDatePair one. Writer and reader of a field have to stay on the same conversion.
    m.frameDateTime = DateTimePairFromBinary(f.bytes(18));
}

// --- playback tracks ----------------------------------------------------------------------

void writeFields(QmPFrameWriter& w, const CreateTracksRequest& m) {
    // The ids have no count of their own; the reader derives it from the field length, so three
    // ids make a 6-byte field. An empty list still sends field 2, with no bytes.
    ByteString ids;
    for (std::int16_t id : m.sourceIds) ids += CommonLib::IntegerToStr(id);
    w.addField(2, ids);
    if (m.withFileField) {
        ByteString paths;
        for (ByteView path : m.filePaths) paths += CommonLib::CountedString(path);
        w.addField(3, paths);
    }
}
void readFields(const QmPFieldMap& f, CreateTracksRequest& m) {
    const ByteView ids = f.bytes(2);
    m.sourceIds.clear();
    // The test i + 2 <= size keeps substr within the field: 5 bytes give two ids and the last byte
    // is ignored.
    for (std::size_t i = 0; i + 2 <= ids.size(); i += 2)
        m.sourceIds.push_back(CommonLib::StrToInteger(ids.substr(i, 2)));
    m.filePaths.clear();
    const ByteView* paths = f.find(3);
    // Presence alone decides this, so an empty field 3 gives true with no paths, which matches
    // what the writer sends for an empty list.
    m.withFileField = paths != nullptr;
    if (!paths) return;
    std::size_t pos = 0;
    // Each round reads a 2-byte length and then that many bytes. The loop condition guarantees pos
    // + 2 <= size, so the subtraction below cannot wrap. In a 10-byte field with lengths 3 and 4,
    // the first path moves pos to 5; then 10 - 5 - 2 = 3 bytes remain, fewer than 4, and reading
    // stops with one path. A length of 0 adds an empty path and still advances by 2, so the loop
    // ends.
    while (pos + 2 <= paths->size()) {
        const std::int16_t length = CommonLib::StrToInteger(paths->substr(pos, 2));
        if (length < 0 || paths->size() - pos - 2 < static_cast<std::size_t>(length)) break;
        m.filePaths.push_back(paths->substr(pos + 2, static_cast<std::size_t>(length)));
        pos += 2 + static_cast<std::size_t>(length);
    }
}

namespace {

// Builds the nested frame with its own writer, so its field ids are separate from the outer
// message's: field 1 here is the track type, not a message code. The type also decides whether
// field 2 holds a path or a source id, which is why it has to be right before the entry is
// written.
ByteString trackEntryFrame(const TrackInfoEntry& e) {
    QmPFrameWriter entry;
    entry.addByte(1, e.trackType);
    if (e.trackType == 2) {
        entry.addField(2, e.filePath);
    } else {
        entry.addInteger(2, e.sourceId);
    }
    entry.addInteger(3, e.engineSourceId);
    entry.addField(4, e.name);
    if (e.trackType == 2 && e.recordingDate) entry.addDouble(5, *e.recordingDate);
    return entry.frame();
}

// A TrackEntry nested frame. False when it does not parse as one whole frame.
bool readTrackEntry(ByteView value, TrackInfoEntry& e) {
    // The map is local, but the views copied into e point into the bytes of value, so they stay
    // usable after return for as long as the receive buffer is unchanged.
    QmPFieldMap fields;
    const QmPParseOutcome outcome =
        parseQmPFrame(value, fields, static_cast<std::int64_t>(value.size()));
    if (outcome.result != QmPParseResult::QmPParseOk) return false;
    e.fromTrackEntry = true;
    // Takes the first byte of a field of any length, unlike exactByte, which would refuse a longer
    // one. A type other than 1 or 2 is no error: the entry keeps its name and engine id, and
    // neither sourceId nor filePath is set.
    const ByteView type = fields.bytes(1);
    e.trackType = type.empty() ? 0 : byteAt(type, 0);
    if (e.trackType == 1) e.sourceId = fields.exactInteger(2).value_or(0);
    if (e.trackType == 2) {
        e.filePath = fields.bytes(2);
        e.recordingDate = fields.exactDouble(5);
    }
    e.engineSourceId = fields.exactInteger(3).value_or(0);
    e.name = fields.bytes(4);
    return true;
}

}  // namespace

void writeFields(QmPFrameWriter& w, const TrackInfo& m) {
    // The cap keeps the id ranges apart: entry 100 uses fields 199 and 299, while a 101st would
    // need field 200, which already holds the first TrackEntry.
    const std::size_t n = std::min(m.entries.size(), kMaxTrackInfoEntries);
    w.addInteger(5, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        // An entry that came from an EngineEntry gets no field in the 200 range. The reader finds
        // that field empty and falls back to the 100 range, so the entry keeps its origin through
        // a round trip.
        if (m.entries[i].fromTrackEntry)
            w.addField(listFieldId(200, i), trackEntryFrame(m.entries[i]));
    }
    // A second pass puts all fields of the 100 range after those of the 200 range, the order the
    // layout describes.
    for (std::size_t i = 0; i < n; ++i) {
        w.addField(listFieldId(100, i), CommonLib::IntegerToStr(m.entries[i].engineSourceId) +
                                            ByteString(m.entries[i].name));
    }
}
void readFields(const QmPFieldMap& f, TrackInfo& m) {
    m.trackCount = f.exactInteger(5).value_or(0);
    m.entries.clear();
    m.error = TrackListError::None;
    // The limit is taken from base 200, the higher of the two ranges, so ids in both ranges exist
    // for each index below n.
    const std::size_t n = readableEntries(200, m.trackCount);
    for (std::size_t i = 0; i < n; ++i) {
        TrackInfoEntry entry;
        const ByteView trackEntry = f.bytes(listFieldId(200, i));
        // bytes() gives an empty view for an absent field as well as for an empty one, so both
        // cases take the EngineEntry path.
        if (!trackEntry.empty()) {
            if (!readTrackEntry(trackEntry, entry)) {
                // Entries read before the bad one stay in the list and trackCount keeps the
                // announced number, so callers have to look at error before they treat the list as
                // complete.
                m.error = TrackListError::InvalidTrackInfo;
                return;
            }
        } else {
            const ByteView engineEntry = f.bytes(listFieldId(100, i));
            // Exactly 2 bytes is enough and gives an empty name; fewer cannot hold the engine
            // source id.
            if (engineEntry.size() < 2) {
                m.error = TrackListError::InvalidEngineList;
                return;
            }
            entry.fromTrackEntry = false;
            entry.engineSourceId = CommonLib::StrToInteger(engineEntry.substr(0, 2));
            entry.name = engineEntry.substr(2);
        }
        m.entries.push_back(entry);
    }
}

void writeFields(QmPFrameWriter& w, const FrameRequest& m) {
    addTimeDatePair(w, 2, m.position);
    // Leaving out a zero speed loses nothing, because the reader turns an absent field 4 into 0.
    if (m.speed != 0) w.addLong(4, m.speed);
}
void readFields(const QmPFieldMap& f, FrameRequest& m) {
    m.position = timeDatePair(f, 2);
    m.speed = f.exactLong(4).value_or(0);
}

void writeFields(QmPFrameWriter& w, const FrameDataRequest& m) {
    addTimeDatePair(w, 2, m.position);
    w.addLong(3, m.lastFrameId);
    w.addInteger(5, m.sourceId);
}
void readFields(const QmPFieldMap& f, FrameDataRequest& m) {
    m.position = timeDatePair(f, 2);
    // An absent id overwrites the struct's initial -10 with 0, so a reader cannot take 0 as proof
    // that the field was sent.
    m.lastFrameId = f.exactLong(3).value_or(0);
    m.sourceId = f.exactInteger(5).value_or(0);
}

void writeFields(QmPFrameWriter& w, const FrameDataResponse& m) {
    w.addLong(3, m.frameNumber);
    w.addByte(4, m.dataType);
    w.addField(2, m.jpeg);
}
void readFields(const QmPFieldMap& f, FrameDataResponse& m) {
    m.frameNumber = f.exactLong(3).value_or(0);
    m.dataType = f.exactByte(4).value_or(0);
    m.jpeg = f.bytes(2);
}

// --- graph and searches ------------------------------------------------------------------------

void writeFields(QmPFrameWriter& w, const GraphRequest& m) {
    w.addInteger(5, m.sourceId);
    w.addByte(6, m.graphSetting);
    w.addInteger(7, m.slotCount);
    w.addDouble(8, m.start);
    w.addDouble(9, m.end);
}
void readFields(const QmPFieldMap& f, GraphRequest& m) {
    m.sourceId = f.exactInteger(5).value_or(0);
    m.graphSetting = f.exactByte(6).value_or(0);
    // The struct's initial 302 serves senders only; after reading, a missing count is 0.
    m.slotCount = f.exactInteger(7).value_or(0);
    m.start = f.exactDouble(8).value_or(0.0);
    m.end = f.exactDouble(9).value_or(0.0);
}

// count is sent as given and is not compared with the lengths of the three series, here or in the
// reader. Code that indexes a series by count has to check that series' own size.
void writeFields(QmPFrameWriter& w, const GraphResponse& m) {
    w.addInteger(7, m.count);
    w.addField(2, m.series1);
    w.addField(3, m.series2);
    w.addField(10, m.series3);
}
void readFields(const QmPFieldMap& f, GraphResponse& m) {
    m.count = f.exactInteger(7).value_or(0);
    m.series1 = f.bytes(2);
    m.series2 = f.bytes(3);
    m.series3 = f.bytes(10);
}

void writeFields(QmPFrameWriter& w, const ProgressIndicator& m) {
    if (m.percent) w.addByte(4, *m.percent);
}
void readFields(const QmPFieldMap& f, ProgressIndicator& m) { m.percent = f.exactByte(4); }

void writeFields(QmPFrameWriter& w, const MDRequest& m) {
    addTimeDatePair(w, 2, m.from);
    addTimeDatePair(w, 3, m.to);
    w.addByte(4, m.field4);
    w.addInteger(5, m.sourceId);
    w.addByte(6, m.field6);
    // The four area bytes occupy fields 11 to 14 in array order, so area[0] is field 11 and
    // area[3] is field 14; the reader uses the same offsets.
    for (int i = 0; i < 4; ++i) w.addByte(static_cast<QmPFieldId>(11 + i), m.area[i]);
    w.addByte(15, m.field15);
    w.addByte(16, m.field16);
}
void readFields(const QmPFieldMap& f, MDRequest& m) {
    m.from = timeDatePair(f, 2);
    m.to = timeDatePair(f, 3);
    m.field4 = f.exactByte(4).value_or(0);
    m.sourceId = f.exactInteger(5).value_or(0);
    m.field6 = f.exactByte(6).value_or(0);
    for (int i = 0; i < 4; ++i)
        m.area[i] = f.exactByte(static_cast<QmPFieldId>(11 + i)).value_or(0);
    m.field15 = f.exactByte(15).value_or(0);
    m.field16 = f.exactByte(16).value_or(0);
}

void writeFields(QmPFrameWriter& w, const SearchResponse& m) { addTimeDatePair(w, 2, m.position); }
void readFields(const QmPFieldMap& f, SearchResponse& m) { m.position = timeDatePair(f, 2); }

void writeFields(QmPFrameWriter& w, const TextSearchRequest& m) {
    addTimeDatePair(w, 2, m.from);
    addTimeDatePair(w, 3, m.to);
    w.addInteger(5, m.sourceId);
    w.addFlag(4, m.searchFlag);
    w.addField(10, m.filter);
}
void readFields(const QmPFieldMap& f, TextSearchRequest& m) {
    m.from = timeDatePair(f, 2);
    m.to = timeDatePair(f, 3);
    m.sourceId = f.exactInteger(5).value_or(0);
    m.searchFlag = flag(f, 4);
    m.filter = f.bytes(10);
}

void writeFields(QmPFrameWriter& w, const TextCountRequest& m) {
    addTimeDatePair(w, 2, m.from);
    addTimeDatePair(w, 3, m.to);
    w.addInteger(5, m.sourceId);
    w.addFlag(4, m.searchFlag);
    // The count sent comes from filters; a value the caller puts in filterCount has no effect on
    // the frame.
    const std::size_t n = writableEntries(100, m.filters.size());
    w.addInteger(7, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) w.addField(listFieldId(100, i), m.filters[i]);
}
void readFields(const QmPFieldMap& f, TextCountRequest& m) {
    m.from = timeDatePair(f, 2);
    m.to = timeDatePair(f, 3);
    m.sourceId = f.exactInteger(5).value_or(0);
    m.searchFlag = flag(f, 4);
    m.filterCount = f.exactInteger(7).value_or(0);
    m.filters.clear();
    const std::size_t n = readableEntries(100, m.filterCount);
    // An absent filter is stored as empty text instead of being skipped, so filters[i] always
    // belongs to field 100 + i.
    for (std::size_t i = 0; i < n; ++i) m.filters.push_back(f.bytes(listFieldId(100, i)));
}

void writeFields(QmPFrameWriter& w, const TextCountResponse& m) {
    const std::size_t n = writableEntries(100, m.hitCounts.size());
    w.addInteger(7, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) w.addLong(listFieldId(100, i), m.hitCounts[i]);
}
void readFields(const QmPFieldMap& f, TextCountResponse& m) {
    m.filterCount = f.exactInteger(7).value_or(0);
    m.hitCounts.clear();
    const std::size_t n = readableEntries(100, m.filterCount);
    // A missing or wrongly sized count becomes 0 and keeps its place, so each hit count stays at
    // the index of its field. A reported 0 can therefore also mean that no usable value was sent.
    for (std::size_t i = 0; i < n; ++i)
        m.hitCounts.push_back(f.exactLong(listFieldId(100, i)).value_or(0));
}

// --- archive
// --------------------------------------------------------------------------------------

void writeFields(QmPFrameWriter& w, const SrcFileRequest& m) {
    w.addFlag(4, m.searchFlag);
    w.addInteger(5, m.sourceId);
}
void readFields(const QmPFieldMap& f, SrcFileRequest& m) {
    m.searchFlag = flag(f, 4);
    m.sourceId = f.exactInteger(5).value_or(0);
}

namespace {

// Takes the common base struct, so one layout serves both response codes and a change here affects
// both.
void writeFileList(QmPFrameWriter& w, const EngineFilesList& m) {
    const std::size_t n = writableEntries(100, m.files.size());
    w.addInteger(5, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const FileItem& item = m.files[i];
        // Five Longs of 4 bytes fill the 20 bytes of kFileItemFixedSize, and the name takes the
        // rest without a length. The order has to match the offsets in readFileList. An item with
        // an empty name is exactly 20 bytes long, which the reader skips.
        ByteString value =
            CommonLib::LongToStr(item.size) + CommonLib::LongToStr(item.start.dateCode) +
            CommonLib::LongToStr(item.start.timeCode) + CommonLib::LongToStr(item.end.dateCode) +
            CommonLib::LongToStr(item.end.timeCode);
        value += item.name;
        w.addField(listFieldId(100, i), value);
    }
}

void readFileList(const QmPFieldMap& f, EngineFilesList& m) {
    m.fileCount = f.exactInteger(5).value_or(0);
    m.files.clear();
    const std::size_t n = readableEntries(100, m.fileCount);
    for (std::size_t i = 0; i < n; ++i) {
        const ByteView v = f.bytes(listFieldId(100, i));
        // Ensures that the fixed offsets below exist and that at least one name byte follows: 25
        // bytes give a 5-byte name, 20 bytes or an absent field give no item. Skipped items leave
        // no gap, so files can be shorter than fileCount and an index into it does not reveal the
        // field id.
        if (v.size() <= kFileItemFixedSize) continue;
        FileItem item;
        item.size = CommonLib::StrToLong(v.substr(0, 4));
        item.start = {CommonLib::StrToLong(v.substr(4, 4)), CommonLib::StrToLong(v.substr(8, 4))};
        item.end = {CommonLib::StrToLong(v.substr(12, 4)), CommonLib::StrToLong(v.substr(16, 4))};
        item.name = v.substr(kFileItemFixedSize);
        m.files.push_back(item);
    }
}

}  // namespace

// The two file responses stay separate types, so a dispatch handler can tell the codes apart
// although their fields are identical.
void writeFields(QmPFrameWriter& w, const SrcFilesResponse& m) { writeFileList(w, m); }
void readFields(const QmPFieldMap& f, SrcFilesResponse& m) { readFileList(f, m); }
void writeFields(QmPFrameWriter& w, const ArchFilesResponse& m) { writeFileList(w, m); }
void readFields(const QmPFieldMap& f, ArchFilesResponse& m) { readFileList(f, m); }

void writeFields(QmPFrameWriter& w, const ArchieveStructureResponse& m) {
    const std::size_t n = writableEntries(100, m.folders.size());
    w.addInteger(5, static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) w.addField(listFieldId(100, i), m.folders[i]);
}
void readFields(const QmPFieldMap& f, ArchieveStructureResponse& m) {
    m.count = f.exactInteger(5).value_or(0);
    m.folders.clear();
    const std::size_t n = readableEntries(100, m.count);
    // Absent folders are kept as empty names, so folders has n elements even when fields are
    // missing.
    for (std::size_t i = 0; i < n; ++i) m.folders.push_back(f.bytes(listFieldId(100, i)));
}

void writeFields(QmPFrameWriter& w, const ArchFileRequest& m) { w.addField(2, m.folder); }
void readFields(const QmPFieldMap& f, ArchFileRequest& m) { m.folder = f.bytes(2); }

void writeFields(QmPFrameWriter& w, const FileFunctionRequest& m) {
    w.addField(2, m.filePath);
    w.addByte(4, m.function);
}
void readFields(const QmPFieldMap& f, FileFunctionRequest& m) {
    m.filePath = f.bytes(2);
    m.function = f.exactByte(4).value_or(0);
}

void writeFields(QmPFrameWriter& w, const FileFunctionResponse& m) {
    w.addByte(4, m.result);
    w.addField(2, m.message);
}
void readFields(const QmPFieldMap& f, FileFunctionResponse& m) {
    // The fallback is 255 because 0 means done: a missing or malformed result must not look like
    // success.
    m.result = f.exactByte(4).value_or(255);
    m.message = f.bytes(2);
}

}  // namespace ostrel::qmp
