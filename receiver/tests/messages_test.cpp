/*
 * Checks the message structs, their catalogue and the dispatch by message code. For each buildable
 * type, sample() supplies a filled message that is built into a frame, parsed into a field map,
 * turned back into a struct and built again, and the two frames must be identical. The other tests
 * pin down single layouts and use QmPFrameWriter to make input with missing, short or miscounted
 * fields. They show which defaults the parser falls back to and where a list ends.
 */
#include "receiver/protocol/messages.h"

#include <gtest/gtest.h>

#include <set>

#include "client/foundation/core/field_codec.h"

namespace ostrel::qmp {
namespace {

using R = QmPParseResult;

// One filled-in sample of every message that can be built. A catalogue code
// without a sample fails to compile (the X-macro below asks for each).
template <typename M>
M sample();

template <>
SessionRequest sample() {
    return {};
}
template <>
SessionResponse sample() {
    return {"S1D-42"};
}
template <>
LoginRequest sample() {
    // The byte E4 lies outside ASCII and checks that text passes through as raw bytes.
    return {"oper\xE4tor", "A9993E364706816ABA3E25717850C26C9CD0D89D"};
}
template <>
LoginResponse sample() {
    return {std::uint8_t{1}, 0x0000F00F};
}
template <>
StreamNGNInfoRequest sample() {
    return {};
}
template <>
StreamNGNInfoResponse sample() {
    StreamNGNInfoResponse m;
    StreamInfoRecord a;
    a.StreamNumber = 3;
    a.StreamName = "Kassa 1";
    a.Bit3Value = 1;
    StreamInfoRecord b;
    b.StreamNumber = 7;
    b.StreamName = "Door";
    b.Text4 = "t4";
    b.Bit0Flag = true;
    m.streams = {a, b};
    // The literal lives for the whole run, so the view stays valid after this function returns.
    m.corpConfig = ByteView("corp");
    return m;
}
template <>
DataRequest sample() {
    return {12};
}
template <>
DataResponse sample() {
    return {ByteView("\xFF\xD8jpeg"), 99, 1, 42, DateTimeCodes{20240307, 143005250}};
}
template <>
FrameRepeat sample() {
    return {};
}
template <>
CreateTracksRequest sample() {
    // The empty path stands in the middle, so a parser that skipped empty items would change the
    // list and the rebuilt bytes.
    return {{3, -1, 700}, {"C:\\rec\\a.qmv", "", "b"}, true};
}
template <>
TrackInfo sample() {
    TrackInfo m;
    TrackInfoEntry source;
    source.trackType = 1;
    source.sourceId = 3;
    source.engineSourceId = 1001;
    source.name = "Kassa 1";
    TrackInfoEntry file;
    file.trackType = 2;
    file.filePath = "D:\\arch\\x.qmv";
    file.engineSourceId = 1002;
    file.name = "x";
    file.recordingDate = 45358.0;
    TrackInfoEntry engineOnly;
    // This entry is written only as an EngineEntry in field 102, with no nested frame in field
    // 202. Parsing has to restore the flag from that difference.
    engineOnly.fromTrackEntry = false;
    engineOnly.engineSourceId = -1;
    engineOnly.name = "Engine";
    m.entries = {source, file, engineOnly};
    return m;
}
template <>
FrameRequest sample() {
    return {{20240307, 120000000}, -4};
}
template <>
FrameDataRequest sample() {
    return {{20240307, 120000000}, -10, 5};
}
template <>
FrameDataResponse sample() {
    return {17, 1, "\xFF\xD8picture"};
}
template <>
GraphRequest sample() {
    return {5, 1, 302, 45358.0, 45359.0};
}
template <>
GraphResponse sample() {
    return {3, "abc", "def", "ghi"};
}
template <>
ProgressIndicator sample() {
    return {std::uint8_t{55}};
}
template <>
MDRequest sample() {
    MDRequest m;
    m.from = {20240307, 0};
    m.to = {20240308, 235959999};
    m.field4 = 1;
    m.sourceId = 9;
    m.field6 = 16;
    m.area[0] = 1;
    m.area[1] = 2;
    m.area[2] = 30;
    m.area[3] = 40;
    m.field15 = 5;
    m.field16 = 6;
    return m;
}
template <>
SearchResponse sample() {
    return {{20240307, 5007}};
}
template <>
CancelRequest sample() {
    return {};
}
template <>
TextSearchRequest sample() {
    return {{20240301, 0}, {20240302, 0}, 4, true, "TOTAL*"};
}
template <>
TextCountRequest sample() {
    return {{20240301, 0}, {20240302, 0}, 4, false, 0, {"cash", "", "card"}};
}
template <>
TextCountResponse sample() {
    return {0, {10, 0, -1}};
}
template <>
SrcFileRequest sample() {
    return {true, 8};
}
template <>
SrcFilesResponse sample() {
    SrcFilesResponse m;
    // The second item uses 1, 2, 3 and 4 for its dates and times, so values mixed up by the parser
    // change the rebuilt bytes.
    m.files = {{1000, {20240301, 0}, {20240301, 10000000}, "a.qmv"}, {5, {1, 2}, {3, 4}, "b"}};
    return m;
}
template <>
ArchFilesResponse sample() {
    ArchFilesResponse m;
    m.files = {{77, {20240302, 0}, {20240302, 5}, "archived.qmv"}};
    return m;
}
template <>
ArchieveStructureRequest sample() {
    return {};
}
template <>
ArchieveStructureResponse sample() {
    return {0, {"2024-03", "2024-04"}};
}
template <>
ArchFileRequest sample() {
    return {"2024-03"};
}
template <>
FileFunctionRequest sample() {
    return {"2024-03\\a.qmv", 1};
}
template <>
FileFunctionResponse sample() {
    return {0, "done"};
}

// Comparing bytes needs no equality operator on the structs. A mistake that builder and parser
// share would cancel out here, so the order of values inside a field needs checks of its own, as
// in the frame time and track entry tests.
template <typename M>
void expectRoundTrip() {
    const M original = sample<M>();
    const ByteString frame = buildMessage(original);
    QmPFieldMap fields;
    const QmPParseOutcome outcome = parseQmPFrame(frame, fields);
    ASSERT_EQ(outcome.result, R::QmPParseOk) << messageName(M::kCode);
    // Nothing follows the frame, so the parser must want to drop exactly its length.
    ASSERT_EQ(outcome.bytesToDrop, frame.size());
    EXPECT_EQ(fields.bytes(1), messageCodeDigits(M::kCode));
    EXPECT_EQ(messageCodeOf(fields), M::kCode);
    EXPECT_EQ(frame.back(), ',');
    // Every field survives: the parsed message builds the same bytes again.
    const M parsed = parseMessage<M>(fields);
    EXPECT_EQ(buildMessage(parsed), frame) << messageName(M::kCode);
    // And it dispatches to the handler of its own type.
    bool reached = false;
    // The lambda accepts M alone, so it is reached only if the code in field 1 was mapped to this
    // very type.
    EXPECT_EQ(dispatchMessage(fields, [&](const M&) { reached = true; }), DispatchResult::Handled);
    EXPECT_TRUE(reached) << messageName(M::kCode);
}

// Only the name and the log name are used, but the macro must take all five columns of the
// catalogue. Outside a template the branch not taken is still checked by the compiler, so each
// name has to be a declared type even when it is not buildable.
#define ROUND_TRIP_IF_BUILDABLE(name, code, logName, direction, timeout) \
    if constexpr (isBuildable(MessageCode::name)) {                      \
        SCOPED_TRACE(logName);                                           \
        expectRoundTrip<name>();                                         \
    }

// The test body is the expanded catalogue. A failed ASSERT leaves only its own expectRoundTrip
// call, so the messages after it still run.
TEST(Messages,
     EveryCatalogueMessageBuildsAndParsesBack){OSTREL_QMP_MESSAGES(ROUND_TRIP_IF_BUILDABLE)}

TEST(Messages, CatalogueTable) {
    // 35 different codes with 1 as the smallest and 35 as the largest leave no gap in between.
    std::set<int> codes;
    for (const MessageInfo& info : kMessageCatalogue) codes.insert(static_cast<int>(info.code));
    EXPECT_EQ(codes.size(), 35u);
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), 35);
    EXPECT_EQ(messageCodeDigits(MessageCode::SessionRequest), "0010");
    // Two codes share this name, so a name does not identify a message; the code does.
    EXPECT_EQ(messageName(MessageCode::ArchFilesResponse), "EngineFilesResponse");
    EXPECT_EQ(messageName(MessageCode::SrcFilesResponse), "EngineFilesResponse");
    EXPECT_EQ(messageCodeFromDigits("0031"), MessageCode::FrameRepeat);
    // The text must be exactly four digits for a value from 1 to 35. These fail by range at both
    // ends, by length and by a letter.
    EXPECT_FALSE(messageCodeFromDigits("0036"));
    EXPECT_FALSE(messageCodeFromDigits("0000"));
    EXPECT_FALSE(messageCodeFromDigits("10"));
    EXPECT_FALSE(messageCodeFromDigits("00a1"));
    EXPECT_EQ(senderTimeout(MessageCode::CreateTracksRequest), kCreateTracksTimeout);
    EXPECT_EQ(senderTimeout(MessageCode::GraphRequest), std::chrono::milliseconds(30000));
    EXPECT_EQ(senderTimeout(MessageCode::FrameDataRequest), std::chrono::milliseconds(20000));
    EXPECT_EQ(senderTimeout(MessageCode::SessionRequest), std::chrono::milliseconds(5000));
    EXPECT_EQ(senderTimeout(MessageCode::MDRequest), kNoTimeout);
}

// The check does not end the test, so a map is returned after a failed parse too.
QmPFieldMap parsed(const ByteString& frame) {
    QmPFieldMap fields;
    EXPECT_EQ(parseQmPFrame(frame, fields).result, R::QmPParseOk);
    return fields;
}

TEST(Messages, FrameTimeIsDateFirstAndRequestPairsTimeFirst) {
    const ByteString response = buildMessage(sample<DataResponse>());
    const QmPFieldMap f = parsed(response);
    // Both halves are four bytes long, so a swapped order would still parse without an error. Here
    // the date comes first, in the request below the time.
    EXPECT_EQ(f.bytes(18), CommonLib::LongToStr(20240307) + CommonLib::LongToStr(143005250));
    const ByteString request = buildMessage(sample<FrameRequest>());
    EXPECT_EQ(parsed(request).bytes(2),
              CommonLib::LongToStr(120000000) + CommonLib::LongToStr(20240307));
}

TEST(Messages, DataResponseDefaultsForMissingOrOddFields) {
    QmPFrameWriter w;
    // Each field has the wrong size: 3 bytes where a Long needs 4, none for a Byte, and 7 for a
    // pair of Longs. A wrong size counts as a missing field, and no value is made from part of the
    // bytes.
    w.addField(1, "0004");
    w.addField(3, "abc");       // not a Long
    w.addField(4, "");          // not a Byte
    w.addField(18, "1234567");  // not 8 bytes
    const ByteString frame = w.frame();
    const DataResponse m = parseMessage<DataResponse>(parsed(frame));
    EXPECT_FALSE(m.frameData);
    EXPECT_EQ(m.frameId, -1);
    EXPECT_EQ(m.dataType, 0);
    EXPECT_EQ(m.motionPercent, 0);
    EXPECT_FALSE(m.frameDateTime);
}

// The stream list tells how many of its first records were sent: a count
// beyond them (or a gap) must not turn into streams that do not exist.
TEST(Messages, StreamListCountsTheLeadingRecordsSent) {
    // count is what field 5 claims and recordIds are the records really written. entries is the
    // expected size of the list, present the number of records that arrived without a gap from id
    // 100 on.
    struct Case {
        std::int16_t count;
        std::vector<QmPFieldId> recordIds;
        std::size_t entries;
        std::size_t present;
    };
    const StreamInfoRecord record = sample<StreamNGNInfoResponse>().streams[0];
    const ByteString bytes = OstrelLibNew::StreamInfoToBinary(record);
    // A count of 3 with records 100 and 102 gives three entries but only one present, because the
    // gap at 101 ends the run. The list size follows the count, so code that wants real streams
    // has to stop at streamsPresent. A negative count gives no entries.
    for (const Case& c :
         {Case{2, {100, 101}, 2, 2}, Case{3, {100, 101}, 3, 2}, Case{3, {100, 102}, 3, 1},
          Case{2, {}, 2, 0}, Case{0, {100}, 0, 0}, Case{-1, {100}, 0, 0}}) {
        SCOPED_TRACE(c.count);
        QmPFrameWriter w;
        w.addField(1, "0002");
        w.addInteger(5, c.count);
        for (QmPFieldId id : c.recordIds) w.addField(id, bytes);
        const ByteString frame = w.frame();
        const auto m = parseMessage<StreamNGNInfoResponse>(parsed(frame));
        EXPECT_EQ(m.streamCount, c.count);
        EXPECT_EQ(m.streams.size(), c.entries);
        EXPECT_EQ(m.streamsPresent, c.present);
        if (c.present > 0) {
            EXPECT_EQ(m.streams[0].StreamName, "Kassa 1");
        }
    }
}

TEST(Messages, FrameRequestWithoutStepHasNoField4) {
    FrameRequest m = sample<FrameRequest>();
    // Zero is expressed by leaving field 4 out.
    m.speed = 0;
    const ByteString frame = buildMessage(m);
    EXPECT_FALSE(parsed(frame).contains(4));
}

TEST(Messages, LoginAcceptedOnlyByExactlyOneByteOfOne) {
    QmPFrameWriter w;
    w.addField(1, "0013");
    // The first byte alone would be accepted. The second makes the field the wrong size, and that
    // must be enough to refuse the login.
    w.addField(4, ByteString("\x01\x00", 2));
    const ByteString frame = w.frame();
    EXPECT_FALSE(parseMessage<LoginResponse>(parsed(frame)).accepted());
    EXPECT_TRUE(
        parseMessage<LoginResponse>(parsed(buildMessage(sample<LoginResponse>()))).accepted());
    LoginResponse rejected;
    rejected.loginStatus = 0;
    EXPECT_FALSE(parseMessage<LoginResponse>(parsed(buildMessage(rejected))).accepted());
}

TEST(Messages, TrackEntriesFollowThePlayersLayout) {
    const ByteString frame = buildMessage(sample<TrackInfo>());
    const QmPFieldMap f = parsed(frame);
    // Path in field 2 and name in field 4 of the nested entry.
    QmPFieldMap entry;
    // Entry i is a nested frame in field 200 + i, so 201 is the file entry, the second of the
    // sample.
    ASSERT_EQ(parseQmPFrame(f.bytes(201), entry).result, R::QmPParseOk);
    EXPECT_EQ(entry.bytes(2), "D:\\arch\\x.qmv");
    EXPECT_EQ(entry.bytes(4), "x");
    EXPECT_EQ(entry.exactInteger(3), 1002);
    // Every entry also has its EngineEntry for readers of field 100 only.
    EXPECT_EQ(CommonLib::StrToInteger(f.bytes(100).substr(0, 2)), 1001);
    // The third entry has fromTrackEntry set to false and so gets no nested frame. The parser
    // finds it in field 102 instead.
    EXPECT_FALSE(f.contains(202));

    const TrackInfo m = parseMessage<TrackInfo>(f);
    ASSERT_EQ(m.entries.size(), 3u);
    EXPECT_EQ(m.error, TrackListError::None);
    EXPECT_EQ(m.entries[0].sourceId, 3);
    EXPECT_EQ(m.entries[1].recordingDate, 45358.0);
    EXPECT_FALSE(m.entries[2].fromTrackEntry);
    EXPECT_EQ(m.entries[2].engineSourceId, -1);
    EXPECT_EQ(m.entries[2].name, "Engine");
}

TEST(Messages, TrackListErrorsStopAtTheBadEntry) {
    {
        QmPFrameWriter w;
        w.addField(1, "0006");
        w.addInteger(5, 0);
        const ByteString frame = w.frame();
        EXPECT_TRUE(parseMessage<TrackInfo>(parsed(frame)).entries.empty());
    }
    {
        QmPFrameWriter w;
        w.addField(1, "0006");
        w.addInteger(5, -3);
        const ByteString frame = w.frame();
        EXPECT_TRUE(parseMessage<TrackInfo>(parsed(frame)).entries.empty());
    }
    {
        TrackInfo good = sample<TrackInfo>();
        QmPFrameWriter w;
        w.addField(1, "0006");
        w.addInteger(5, 3);
        // This frame has none of the track fields and still counts as an entry, because the nested
        // parse itself succeeds.
        w.addField(200, buildMessage(SessionRequest{}));  // a whole frame: fine
        w.addField(201, "not a frame");
        // A valid EngineEntry for the same index. It must not stand in for the broken nested
        // frame: a fallback applies where field 201 is missing, not where it is bad.
        w.addField(101, CommonLib::IntegerToStr(5) + "n");
        const ByteString frame = w.frame();
        const TrackInfo m = parseMessage<TrackInfo>(parsed(frame));
        EXPECT_EQ(m.entries.size(), 1u);
        EXPECT_EQ(m.error, TrackListError::InvalidTrackInfo);
    }
    {
        QmPFrameWriter w;
        w.addField(1, "0006");
        w.addInteger(5, 2);
        w.addField(100, CommonLib::IntegerToStr(5) + "first");
        // One byte is too short for the two-byte id. The entry before it is kept and the error
        // tells why the list is shorter than its count.
        w.addField(101, "x");
        const ByteString frame = w.frame();
        const TrackInfo m = parseMessage<TrackInfo>(parsed(frame));
        ASSERT_EQ(m.entries.size(), 1u);
        EXPECT_EQ(m.entries[0].name, "first");
        EXPECT_EQ(m.error, TrackListError::InvalidEngineList);
    }
}

TEST(Messages, FileItemsOfTwentyBytesOrFewerAreSkipped) {
    QmPFrameWriter w;
    w.addField(1, "0020");
    w.addInteger(5, 3);
    w.addField(100, ByteString(20, '\0'));
    // The name begins after 20 bytes, so this item of 21 bytes has the name n and the one before
    // it has none. fileCount still reports the 3 that were announced, so it can be larger than the
    // list.
    w.addField(101, ByteString(20, '\0') + "n");
    w.addField(102, "short");
    const ByteString frame = w.frame();
    const ArchFilesResponse m = parseMessage<ArchFilesResponse>(parsed(frame));
    EXPECT_EQ(m.fileCount, 3);
    ASSERT_EQ(m.files.size(), 1u);
    EXPECT_EQ(m.files[0].name, "n");
}

TEST(Messages, FileFunctionResultDefaultsTo255) {
    QmPFrameWriter w;
    w.addField(1, "0022");
    // Two zero bytes are not a Byte. Taking the first one would give 0, a value that a real answer
    // can carry, while 255 shows that no usable result came.
    w.addField(4, ByteString("\x00\x00", 2));
    const ByteString frame = w.frame();
    EXPECT_EQ(parseMessage<FileFunctionResponse>(parsed(frame)).result, 255);
}

TEST(Messages, SearchResponseFoundOnlyForARealMoment) {
    EXPECT_TRUE(sample<SearchResponse>().found());
    // Both halves have to be valid: a date of 0 fails despite its time, and a time of -1 fails
    // despite its date.
    EXPECT_FALSE((SearchResponse{{0, 5}}).found());
    EXPECT_FALSE((SearchResponse{{20240101, -1}}).found());
    QmPFrameWriter w;
    w.addField(1, "0024");
    const ByteString frame = w.frame();
    EXPECT_FALSE(parseMessage<SearchResponse>(parsed(frame)).found());
}

TEST(Messages, CountsBeyondTheFieldIdRangeReadNoPhantomFields) {
    QmPFrameWriter w;
    w.addField(1, "0028");
    // From id 100 on, the last of 32767 entries would need id 100 + 32766 = 32866, more than a
    // signed 16-bit id can hold. The list is cut to maxListEntries(100), and entries within it
    // that were not sent read as 0.
    w.addInteger(7, 32767);
    w.addLong(100, 5);
    const ByteString frame = w.frame();
    const TextCountResponse m = parseMessage<TextCountResponse>(parsed(frame));
    EXPECT_EQ(m.hitCounts.size(), maxListEntries(100));
    EXPECT_EQ(m.hitCounts[0], 5);
    EXPECT_EQ(m.hitCounts[1], 0);
}

TEST(Messages, CreateTracksForTheWizardHasNoFileField) {
    // The last member decides whether field 3 is written, not whether the list is empty: false
    // leaves it out, and true sends both fields even with empty lists.
    CreateTracksRequest m{{12}, {}, false};
    const ByteString frame = buildMessage(m);
    const QmPFieldMap f = parsed(frame);
    EXPECT_EQ(f.bytes(2), CommonLib::IntegerToStr(12));
    EXPECT_FALSE(f.contains(3));
    // The player sends both, empty ones too.
    const ByteString player = buildMessage(CreateTracksRequest{{}, {}, true});
    const QmPFieldMap p = parsed(player);
    EXPECT_TRUE(p.contains(2) && p.contains(3));
    EXPECT_TRUE(p.bytes(3).empty());
}

TEST(Messages, DispatchSkipsWhatTheOwnerDoesNotHandle) {
    int sessions = 0;
    // overloaded joins the lambdas into one handler. Its parameter types decide what is handled: a
    // message that no lambda accepts gives NotHandled and calls none of them.
    auto handler = overloaded{[&](const SessionResponse& m) {
                                  EXPECT_EQ(m.sessionId, "S1D-42");
                                  ++sessions;
                              },
                              [&](const LoginResponse&) {}};
    const ByteString session = buildMessage(sample<SessionResponse>());
    EXPECT_EQ(dispatchMessage(parsed(session), handler), DispatchResult::Handled);
    EXPECT_EQ(sessions, 1);

    const ByteString data = buildMessage(sample<DataResponse>());
    EXPECT_EQ(dispatchMessage(parsed(data), handler), DispatchResult::NotHandled);

    // Both codes are in the catalogue, so the result is NotHandled and not NoCode.
    for (const char* code : {"0032", "0035"}) {
        QmPFrameWriter w;
        w.addField(1, code);
        const ByteString frame = w.frame();
        EXPECT_EQ(dispatchMessage(parsed(frame), handler), DispatchResult::NotHandled) << code;
    }
    // A number outside the catalogue, letters and an empty field all count as no code, the same as
    // a frame without field 1.
    for (const char* code : {"0036", "abcd", ""}) {
        QmPFrameWriter w;
        w.addField(1, code);
        const ByteString frame = w.frame();
        EXPECT_EQ(dispatchMessage(parsed(frame), handler), DispatchResult::NoCode) << code;
    }
    QmPFrameWriter noCode;
    noCode.addField(2, "x");
    const ByteString frame = noCode.frame();
    EXPECT_EQ(dispatchMessage(parsed(frame), handler), DispatchResult::NoCode);
}

}  // namespace
}  // namespace ostrel::qmp
