/*
 * Pins down the byte layout of a frame and how the parser answers good, partial and damaged
 * buffers. A frame is a version byte, a four-byte payload length, the payload and a check byte;
 * the payload is a row of fields made of a two-byte id, a four-byte length and data, with numbers
 * low byte first. Small builders put such bytes together by hand, independently of the frame
 * writer. A parse fills the caller's map with views into the input and returns a result with a
 * count of bytes to drop, so the input must outlive the use of the map.
 */
#include "receiver/protocol/qmp_frame.h"

#include <gtest/gtest.h>

#include <random>

namespace ostrel {
namespace {

using R = QmPParseResult;

ByteString bytes(std::initializer_list<int> values) {
    ByteString out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// The SessionRequest of the wire examples: one field, id 1, "0010".
const ByteString kSessionRequestUnchecked = bytes({0x01, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04,
                                                   0x00, 0x00, 0x00, 0x30, 0x30, 0x31, 0x30, 0x2C});

ByteString withCheck(ByteString frame, int check) {
    frame.back() = static_cast<char>(check);
    return frame;
}

// A frame with the given payload and the unchecked check byte.
ByteString frameOf(const ByteString& payload) {
    ByteString out = bytes({1});
    const auto l = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(l >> (8 * i)));
    return out + payload + ",";
}

// The default of -1 writes the true length; a value of zero or more is written as given while the
// data stays whole, so a field can lie about its size. 0xFFFFFFFF arrives as a positive 64-bit
// number, so it is not taken for the default and goes out as four FF bytes.
ByteString field(int id, const ByteString& data, std::int64_t declaredLength = -1) {
    ByteString out;
    out.push_back(static_cast<char>(id & 0xFF));
    out.push_back(static_cast<char>((id >> 8) & 0xFF));
    const auto n = static_cast<std::uint32_t>(declaredLength >= 0 ? declaredLength
                                                                  : std::int64_t(data.size()));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
    return out + data;
}

TEST(QmPFrame, SessionRequestIsSixteenBytesWithEitherCheckByte) {
    QmPFrameWriter writer;
    ASSERT_TRUE(writer.addField(1, "0010"));
    EXPECT_EQ(writer.frame(false), kSessionRequestUnchecked);
    // The XOR of the first 15 bytes: 01^0A^01^04 is 0E and 30^30^31^30 is 01, together 0F.
    EXPECT_EQ(writer.frame(true), withCheck(kSessionRequestUnchecked, 0x0F));

    for (int check : {0x2C, 0x0F}) {
        const ByteString frame = withCheck(kSessionRequestUnchecked, check);
        QmPFieldMap fields;
        const QmPParseOutcome out = parseQmPFrame(frame, fields);
        EXPECT_EQ(out.result, R::QmPParseOk);
        EXPECT_EQ(out.bytesToDrop, 16u);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields.bytes(1), "0010");
    }
}

struct ParseCase {
    const char* name;
    ByteString input;
    R result;
    std::size_t dropped;
    std::size_t fieldsLeft;  // fields in the map afterwards
};

TEST(QmPFrame, ParseResultsAndWhatEachDrops) {
    const ByteString twoField1 = frameOf(field(1, "0010") + field(1, "0011"));
    // Dropped sizes are the payload plus six bytes of frame: 20 + 6 = 26 for the two equal ids, 13
    // + 6 = 19 for the spare bytes. Fields read before an error stay in the map, hence one field
    // left in those two rows. A payload length of 0x7FFFFFFA plus 6 is one more than a signed
    // 32-bit number holds, and it is refused from the header alone instead of being waited for.
    const ParseCase cases[] = {
        {"empty buffer waits", "", R::QmPParseIncomplete, 0, 0},
        {"four header bytes wait", bytes({0x01, 0x0A, 0x00, 0x00}), R::QmPParseIncomplete, 0, 0},
        {"bad version seen with the whole header", bytes({0x02, 0, 0, 0, 0}), R::QmPParseBadVersion,
         0, 0},
        {"bad version not judged before the header", bytes({0x02, 0, 0, 0}), R::QmPParseIncomplete,
         0, 0},
        {"payload not all there", kSessionRequestUnchecked.substr(0, 15), R::QmPParseIncomplete, 0,
         0},
        {"good frame", kSessionRequestUnchecked, R::QmPParseOk, 16, 1},
        {"wrong check byte", withCheck(kSessionRequestUnchecked, 0x0E), R::QmPParseBadCheck, 16, 0},
        {"duplicate field id", twoField1, R::QmPParseDuplicateField, twoField1.size(), 1},
        {"no field at all", bytes({0x01, 0, 0, 0, 0, 0x2C}), R::QmPParseBadFieldData, 6, 0},
        {"negative field length", frameOf(field(1, "abcd", 0xFFFFFFFF)), R::QmPParseBadFieldData,
         16, 0},
        {"field runs past the payload", frameOf(field(1, "abcd", 5)) + "xxxxxx",
         R::QmPParseBadFieldData, 16, 0},
        {"field runs past the buffer", frameOf(field(1, "abcd", 50)), R::QmPParseBadFieldData, 16,
         0},
        {"three spare payload bytes", frameOf(field(1, "0010") + "xyz"), R::QmPParseBadFieldData,
         19, 1},
        {"negative payload length", bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C}),
         R::QmPParseBadLength, 0, 0},
        {"payload larger than any buffer", bytes({0x01, 0xFA, 0xFF, 0xFF, 0x7F}),
         R::QmPParseBadLength, 0, 0},
        {"empty field is valid", frameOf(field(7, "")), R::QmPParseOk, 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmPFieldMap fields;
        const QmPParseOutcome out = parseQmPFrame(c.input, fields);
        EXPECT_EQ(out.result, c.result) << parseResultName(out.result);
        EXPECT_EQ(out.bytesToDrop, c.dropped);
        EXPECT_EQ(fields.size(), c.fieldsLeft);
    }
}

TEST(QmPFrame, MaximumFrameSizeIsTheWholeFrame) {
    const ByteString frame = kSessionRequestUnchecked;
    QmPFieldMap fields;
    // The limit covers header and check byte as well: the payload is 10 bytes, yet 16 is the
    // smallest limit that passes.
    EXPECT_EQ(parseQmPFrame(frame, fields, 16).result, R::QmPParseOk);
    fields.clear();
    EXPECT_EQ(parseQmPFrame(frame, fields, 15).result, R::QmPParseBadLength);
    // A wrong version or length leaves no frame size to skip by, so these two drop nothing and
    // count as broken; an incomplete frame just waits.
    EXPECT_TRUE(isBrokenStream(R::QmPParseBadLength));
    EXPECT_TRUE(isBrokenStream(R::QmPParseBadVersion));
    EXPECT_FALSE(isBrokenStream(R::QmPParseIncomplete));
}

TEST(QmPFrame, FieldsLeftFromAnEarlierParseCountAsDuplicates) {
    QmPFieldMap fields;
    ASSERT_EQ(parseQmPFrame(kSessionRequestUnchecked, fields).result, R::QmPParseOk);
    // The parser adds to the map without clearing it, so the second parse meets id 1 again.
    EXPECT_EQ(parseQmPFrame(kSessionRequestUnchecked, fields).result, R::QmPParseDuplicateField);
}

TEST(QmPFrame, TwoFramesBackToBack) {
    const ByteString second = frameOf(field(1, "0011") + field(2, "SID"));
    const ByteString buffer = kSessionRequestUnchecked + second;
    QmPFieldMap fields;
    const QmPParseOutcome first = parseQmPFrame(buffer, fields);
    ASSERT_EQ(first.result, R::QmPParseOk);
    EXPECT_EQ(first.bytesToDrop, kSessionRequestUnchecked.size());
    EXPECT_EQ(fields.bytes(1), "0010");

    fields.clear();
    // Slices a view and not the string: a substring of the string would be a temporary, gone after
    // this statement while the fields still pointed into it.
    const QmPParseOutcome next = parseQmPFrame(ByteView(buffer).substr(first.bytesToDrop), fields);
    ASSERT_EQ(next.result, R::QmPParseOk);
    EXPECT_EQ(next.bytesToDrop, second.size());
    EXPECT_EQ(fields.bytes(1), "0011");
    EXPECT_EQ(fields.bytes(2), "SID");
}

TEST(QmPFrame, EveryPrefixOfAFrameWaits) {
    // The 300-byte field brings the payload to 326 bytes, or 0x146, so the length needs more than
    // its low byte.
    const ByteString frame =
        frameOf(field(1, "0004") + field(2, ByteString(300, 'j')) + field(3, "abcd"));
    for (std::size_t len = 0; len < frame.size(); ++len) {
        QmPFieldMap fields;
        const QmPParseOutcome out = parseQmPFrame(ByteView(frame).substr(0, len), fields);
        EXPECT_EQ(out.result, R::QmPParseIncomplete) << len;
        EXPECT_EQ(out.bytesToDrop, 0u);
    }
}

TEST(QmPFrame, FieldsAreViewsIntoTheBuffer) {
    const ByteString frame = frameOf(field(1, "0004") + field(2, "picture"));
    QmPFieldMap fields;
    ASSERT_EQ(parseQmPFrame(frame, fields).result, R::QmPParseOk);
    // 5 bytes of header, 10 of the first field, then 6 for the second field's id and length.
    EXPECT_EQ(fields.bytes(2).data(), frame.data() + 5 + 10 + 6);
}

TEST(QmPFrame, TypedReadsNeedTheExactWidth) {
    const ByteString frame =
        frameOf(field(1, "0013") + field(4, bytes({1})) + field(5, bytes({1, 2})) +
                field(6, bytes({1, 2, 3})) + field(17, bytes({1, 0, 0, 0})) +
                field(18, ByteString(8, '\0')));
    QmPFieldMap f;
    ASSERT_EQ(parseQmPFrame(frame, f).result, R::QmPParseOk);
    EXPECT_EQ(f.exactByte(4), 1);
    EXPECT_FALSE(f.exactByte(5));
    // Bytes 01 02 read low byte first. A wrong width or an absent id gives no value, so neither is
    // confused with a stored zero.
    EXPECT_EQ(f.exactInteger(5), 0x0201);
    EXPECT_FALSE(f.exactInteger(6));
    EXPECT_FALSE(f.exactLong(6));
    EXPECT_EQ(f.exactLong(17), 1);
    EXPECT_EQ(f.exactDouble(18), 0.0);
    EXPECT_FALSE(f.exactByte(99));
    EXPECT_TRUE(f.bytes(99).empty());
    EXPECT_FALSE(f.optionalBytes(99));
}

TEST(QmPFrame, ManyFieldsStayUniqueAndFindable) {
    QmPFrameWriter writer;
    for (int id = 100; id < 5100; ++id)
        ASSERT_TRUE(writer.addField(static_cast<QmPFieldId>(id), "v"));
    EXPECT_FALSE(writer.addField(4000, "again"));
    EXPECT_FALSE(writer.addField(100, "again"));
    const ByteString frame = writer.frame();
    QmPFieldMap fields;
    ASSERT_EQ(parseQmPFrame(frame, fields).result, R::QmPParseOk);
    EXPECT_EQ(fields.size(), 5000u);
    EXPECT_TRUE(fields.contains(5099));
    EXPECT_FALSE(fields.contains(5100));
    EXPECT_FALSE(fields.insert(4321, "dup"));
    fields.update(4321, "new");
    EXPECT_EQ(fields.bytes(4321), "new");
}

TEST(QmPFrame, CheckByteIsTheXorOfTheFrame) {
    ByteString data;
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>(i * 37));
    for (std::size_t len = 0; len < 40; ++len) {
        std::uint8_t expected = 0;
        for (std::size_t i = 0; i < len; ++i) expected ^= static_cast<std::uint8_t>(data[i]);
        EXPECT_EQ(computeQmPCheck(ByteView(data).substr(0, len)), expected) << len;
    }
    // The XOR of "anything" is 0A, so it is the comma, 2C, that is accepted here as the mark of an
    // unchecked frame.
    EXPECT_TRUE(verifyQmPCheck("anything", ','));
}

TEST(QmPFrame, AppendFrameOfAMap) {
    QmPFieldMap empty;
    ByteString out;
    // An empty map is written as a frame without fields, although the parser refuses such a frame
    // as bad field data. Its XOR is just the version byte, 1.
    ASSERT_TRUE(appendQmPFrame(out, empty, false));
    EXPECT_EQ(out, bytes({1, 0, 0, 0, 0, 0x2C}));
    out.clear();
    ASSERT_TRUE(appendQmPFrame(out, empty, true));
    EXPECT_EQ(out, bytes({1, 0, 0, 0, 0, 1}));

    QmPFieldMap one;
    one.insert(1, "0010");
    out = "prefix";
    ASSERT_TRUE(appendQmPFrame(out, one, true));
    // Appending keeps what out held, and the prefix takes no part in the check byte, which is
    // still 0F.
    EXPECT_EQ(out, "prefix" + withCheck(kSessionRequestUnchecked, 0x0F));
}

// Random and mutated input: every call returns a result, drops no more than
// the buffer holds, and waits only without dropping.
TEST(QmPFrame, BadInputNeverCrashes) {
    std::mt19937 rng(1234);
    const ByteString good =
        frameOf(field(1, "0004") + field(2, "abcdef") + field(3, bytes({1, 0, 0, 0})));
    for (int round = 0; round < 20000; ++round) {
        ByteString input = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) input[rng() % input.size()] = static_cast<char>(rng());
        input.resize(rng() % (input.size() + 1));
        // Every third round replaces the edited frame with up to 39 random bytes, about a quarter
        // of them forced to 1 so that the version byte is often right.
        if (round % 3 == 0) {
            input.clear();
            const std::size_t len = rng() % 40;
            for (std::size_t i = 0; i < len; ++i)
                input.push_back(static_cast<char>(rng() % 4 == 0 ? 1 : rng()));
        }
        QmPFieldMap fields;
        const QmPParseOutcome out = parseQmPFrame(input, fields);
        EXPECT_LE(out.bytesToDrop, input.size());
        const bool drops = out.bytesToDrop > 0;
        // A frame that is consumed, even a bad one, must drop something, or a caller looping over
        // its buffer would not advance.
        EXPECT_EQ(drops, !(out.result == R::QmPParseIncomplete || isBrokenStream(out.result)));
        for (const QmPField& f : fields) {
            // An empty view may point anywhere, so the bounds are checked for fields with data.
            // The upper bound is the dropped bytes, so a result that drops nothing must leave no
            // such field.
            if (f.data.empty()) continue;
            EXPECT_GE(f.data.data(), input.data());
            EXPECT_LE(f.data.data() + f.data.size(), input.data() + out.bytesToDrop);
        }
    }
}

}  // namespace
}  // namespace ostrel
