/*
 * Checks QmPManagerLDB in both directions: ProcessMessage takes one frame off the front of a
 * LinearDataBuffer and keeps its fields, and GetOutput appends a frame built from the fields. The
 * parser keeps its fields from call to call, so Reset() has to come between frames that repeat an
 * id. The result also tells what happened to the buffer: an incomplete frame, a bad version or a
 * bad length leaves it alone, while a bad check byte, bad field data or a duplicate id drops the
 * whole frame.
 */
#include "receiver/protocol/frame_parser.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using R = QmPParseResult;

ByteString bytes(std::initializer_list<int> values) {
    ByteString out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Version 01, payload length 0A 00 00 00 = 10, field id 01 00, data length 04 00 00 00, the text
// 0010, and a comma in the check position: 1 + 4 + 10 + 1 = 16 bytes.
const ByteString kSessionRequest = bytes({0x01, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00,
                                          0x00, 0x00, 0x30, 0x30, 0x31, 0x30, 0x2C});

// Writes the length lowest byte first. The closing comma is the byte GetOutput puts in the check
// position when its first argument is false.
ByteString frameOf(const ByteString& payload) {
    ByteString out = bytes({1});
    const auto l = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(l >> (8 * i)));
    return out + payload + ",";
}

// A field costs 6 bytes more than its data: two for the id and four for the length.
ByteString field(int id, const ByteString& data) {
    ByteString out = bytes({id & 0xFF, (id >> 8) & 0xFF});
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
    return out + data;
}

struct BufferCase {
    const char* name;
    ByteString input;
    R result;
    std::int32_t leftInBuffer;
};

// Each result against a receive buffer: what stays behind for the next pass.
TEST(FrameParser, ResultsAndWhatStaysInTheBuffer) {
    const ByteString tail = "TAIL";
    ByteString badCheck = kSessionRequest;
    // Neither the comma nor 0x0F, the check byte that GetOutput computes for this same field.
    badCheck.back() = 0x0E;
    // A row that takes nothing expects its full input length, such as 5 + 4 = 9 for the bad
    // version; a row that drops the frame expects the 4 bytes of the tail. FF FF FF FF is a length
    // of -1.
    const BufferCase cases[] = {
        {"ok takes exactly the frame", kSessionRequest + tail, R::QmPParseOk, 4},
        {"bad version takes nothing", bytes({2, 0, 0, 0, 0}) + tail, R::QmPParseBadVersion, 9},
        {"duplicate drops the frame", frameOf(field(1, "a") + field(1, "b")) + tail,
         R::QmPParseDuplicateField, 4},
        {"incomplete takes nothing", kSessionRequest.substr(0, 12), R::QmPParseIncomplete, 12},
        {"bad check drops the frame", badCheck + tail, R::QmPParseBadCheck, 4},
        {"bad field data drops the frame", bytes({1, 0, 0, 0, 0, 0x2C}) + tail,
         R::QmPParseBadFieldData, 4},
        {"negative length takes nothing", bytes({1, 0xFF, 0xFF, 0xFF, 0xFF}) + tail,
         R::QmPParseBadLength, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinearDataBuffer buffer(1024, 10'000'000);
        buffer.AppendStr(c.input);
        // A new parser for each case, since a field kept from an earlier one would turn into a
        // duplicate.
        QmPManagerLDB parser;
        EXPECT_EQ(parser.ProcessMessage(buffer), c.result);
        EXPECT_EQ(buffer.getDataLen(), c.leftInBuffer);
    }
}

TEST(FrameParser, FrameLargerThanTheBufferCanHoldIsABrokenStream) {
    LinearDataBuffer buffer(1024, 1000);
    // L = 995: the frame would be 1001 bytes, one more than the buffer can hold.
    buffer.AppendStr(bytes({1, 0xE3, 0x03, 0, 0}));
    QmPManagerLDB parser;
    // Incomplete would make the caller wait for bytes the buffer can never take. The frame is
    // therefore refused as soon as its header is in.
    EXPECT_EQ(parser.ProcessMessage(buffer), R::QmPParseBadLength);
    EXPECT_EQ(buffer.getDataLen(), 5);

    // One more byte of room makes the same header the start of an ordinary partial frame.
    LinearDataBuffer fits(1024, 1001);
    fits.AppendStr(bytes({1, 0xE3, 0x03, 0, 0}));
    EXPECT_EQ(parser.ProcessMessage(fits), R::QmPParseIncomplete);
}

TEST(FrameParser, TwoFramesBackToBackAndViewsSurviveTheDrop) {
    LinearDataBuffer buffer;
    buffer.AppendStr(kSessionRequest + frameOf(field(1, "0011") + field(2, "SESSION")));
    QmPManagerLDB parser;
    ASSERT_EQ(parser.ProcessMessage(buffer), R::QmPParseOk);
    EXPECT_EQ(parser.GetFieldData(1), "0010");
    EXPECT_EQ(parser.getFieldCount(), 1);

    parser.Reset();
    ASSERT_EQ(parser.ProcessMessage(buffer), R::QmPParseOk);
    EXPECT_TRUE(buffer.isEmpty());
    // Dropping moved only the buffer's start: the views still read the bytes.
    EXPECT_EQ(parser.GetFieldData(1), "0011");
    EXPECT_EQ(parser.GetFieldData(2), "SESSION");
}

TEST(FrameParser, WithoutResetASecondFrameRepeatingAnIdIsADuplicate) {
    LinearDataBuffer buffer;
    buffer.AppendStr(kSessionRequest + kSessionRequest);
    QmPManagerLDB parser;
    ASSERT_EQ(parser.ProcessMessage(buffer), R::QmPParseOk);
    // The rejected frame is removed as well, so the next pass does not meet the same bytes again.
    EXPECT_EQ(parser.ProcessMessage(buffer), R::QmPParseDuplicateField);
    EXPECT_TRUE(buffer.isEmpty());
}

// AddField never replaces a value and reports an id that is taken. UpdateField replaces it, or
// adds the field when it is missing, which is how the count gets to 2.
TEST(FrameParser, FieldLookupAndDefaults) {
    QmPManagerLDB parser;
    EXPECT_EQ(parser.getProtocolVersion(), 1);
    EXPECT_EQ(parser.GetFieldData(9, "dflt"), "dflt");
    EXPECT_FALSE(parser.FieldExists(9));
    EXPECT_EQ(parser.AddField(9, "first"), QmPManagerLDB::kFieldAdded);
    EXPECT_EQ(parser.AddField(9, "second"), QmPManagerLDB::kFieldExists);
    EXPECT_EQ(parser.GetFieldData(9), "first");
    parser.UpdateField(9, "third");
    EXPECT_EQ(parser.GetFieldData(9), "third");
    parser.UpdateField(10, "new");
    EXPECT_EQ(parser.getFieldCount(), 2);
    parser.Reset();
    EXPECT_EQ(parser.getFieldCount(), 0);
}

TEST(FrameParser, OutputOfAnEmptyMapAndBehindExistingData) {
    QmPManagerLDB parser;
    LinearDataBuffer unchecked;
    ASSERT_EQ(parser.GetOutput(false, unchecked), QmPManagerLDB::kOutputDone);
    EXPECT_EQ(unchecked.view(), bytes({1, 0, 0, 0, 0, 0x2C}));
    LinearDataBuffer checked;
    ASSERT_EQ(parser.GetOutput(true, checked), QmPManagerLDB::kOutputDone);
    EXPECT_EQ(checked.view(), bytes({1, 0, 0, 0, 0, 1}));

    parser.AddField(1, "0010");
    LinearDataBuffer behind;
    behind.AppendStr("XYZ");
    ASSERT_EQ(parser.GetOutput(true, behind), QmPManagerLDB::kOutputDone);
    ByteString expected = kSessionRequest;
    // 0x0F is the XOR of the fifteen frame bytes before it. XYZ must stay out of it: those three
    // bytes would change the result to 0x54.
    expected.back() = 0x0F;
    EXPECT_EQ(behind.view(), "XYZ" + expected);
}

TEST(FrameParser, OutputRefusedByAFullBufferAppendsNothing) {
    QmPManagerLDB parser;
    parser.AddField(1, "0010");
    // 10 bytes are held and the frame needs 16, so 26 against a limit of 20. Part of a frame in
    // the buffer would put whoever reads the stream out of step.
    LinearDataBuffer small(8, 20);
    small.AppendStr("0123456789");
    EXPECT_EQ(parser.GetOutput(false, small), QmPManagerLDB::kOutputFailed);
    EXPECT_EQ(small.view(), "0123456789");
}

TEST(FrameParser, BuiltFrameParsesBack) {
    QmPManagerLDB builder;
    // 70000 is 0x11170 and does not fit in 16 bits, so the upper bytes of both lengths are in use.
    const ByteString picture(70000, 'p');
    builder.AddField(1, "0004");
    builder.AddField(2, picture);
    builder.AddField(5, "");
    LinearDataBuffer buffer(1024, 10'000'000);
    ASSERT_EQ(builder.GetOutput(false, buffer), 0);
    QmPManagerLDB parser;
    ASSERT_EQ(parser.ProcessMessage(buffer), R::QmPParseOk);
    EXPECT_EQ(parser.GetFieldData(2), picture);
    EXPECT_TRUE(parser.FieldExists(5));
    // A field that is present but empty must win over the default.
    EXPECT_TRUE(parser.GetFieldData(5, "x").empty());
}

}  // namespace
}  // namespace ostrel
