/*
 * Checks QmPManager, which builds a frame as a string from added fields and parses one from the
 * front of a byte sequence. ProcessMessage hands back the part it did not use as rest, and the
 * caller continues from there. The fields stay readable after the input is gone, but rest is a
 * view of that input and has to be copied before the input is replaced.
 */
#include "receiver/protocol/message_builder.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using R = QmPParseResult;

ByteString sessionRequest() {
    QmPManager m;
    m.Reset();
    m.AddField(1, "0010");
    return m.GetOutput(0, 0);
}

TEST(MessageBuilder, BuildsTheUncheckedFrameInFieldOrder) {
    QmPManager m;
    m.Reset();
    EXPECT_EQ(m.AddField(1, "0012"), 0);
    EXPECT_EQ(m.AddField(2, "user"), 0);
    EXPECT_EQ(m.AddField(3, ""), 0);
    // The return value 2 means that the id is taken. The first value stays, as the check for user
    // below shows.
    EXPECT_EQ(m.AddField(2, "again"), 2);
    const ByteString frame = m.GetOutput(0, 0);
    EXPECT_EQ(frame.back(), ',');
    // 6 bytes surround the payload: version, four length bytes and check byte. Each field adds 6
    // plus its data, so 10, 10 and 6, which makes 32.
    EXPECT_EQ(frame.size(), 6u + 10 + 10 + 6);

    QmPManager parser;
    ByteView rest;
    ASSERT_EQ(parser.ProcessMessage(frame, rest), R::QmPParseOk);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(parser.GetFieldData(2), "user");
    EXPECT_TRUE(parser.GetFieldData(3, "dflt").empty());
    EXPECT_EQ(parser.GetFieldData(4, "dflt"), "dflt");
    const auto& fields = parser.fields();
    std::vector<QmPFieldId> order;
    for (const QmPField& f : fields) order.push_back(f.id);
    EXPECT_EQ(order, (std::vector<QmPFieldId>{1, 2, 3}));
}

// The receive loop of a session owner: fields stay readable after the
// receive text has been replaced by Rest.
TEST(MessageBuilder, FieldsOutliveTheReplacedReceiveBuffer) {
    // Two whole frames of 16 bytes and the first 7 bytes of a third.
    ByteString receive = sessionRequest() + sessionRequest() + sessionRequest().substr(0, 7);
    QmPManager m;
    int parsed = 0;
    R last = R::QmPParseOk;
    while (!receive.empty()) {
        m.Reset();
        ByteView rest;
        last = m.ProcessMessage(receive, rest);
        // rest points into receive, so a separate string is made from it before receive is
        // overwritten.
        receive = ByteString(rest);  // the old storage is gone now
        // An incomplete frame comes back whole as rest. Without this exit the loop would parse the
        // same 7 bytes forever.
        if (last != R::QmPParseOk) break;
        ++parsed;
        EXPECT_EQ(m.GetFieldData(1), "0010");
    }
    EXPECT_EQ(parsed, 2);
    EXPECT_EQ(last, R::QmPParseIncomplete);
    EXPECT_EQ(receive.size(), 7u);
}

TEST(MessageBuilder, RestFollowsTheResult) {
    const ByteString frame = sessionRequest();
    ByteString badCheck = frame;
    badCheck.back() = 0x0E;
    QmPManager m;
    ByteView rest;
    const ByteString badThenNext = badCheck + "next";
    EXPECT_EQ(m.ProcessMessage(badThenNext, rest), R::QmPParseBadCheck);
    // The length was readable, so the end of the bad frame is known and reading can go on behind
    // it. With a bad version nothing is skipped.
    EXPECT_EQ(rest, "next");
    EXPECT_EQ(m.fields().size(), 0u);

    // The explicit length keeps the zero bytes of the header: 5 header bytes and 4 of text.
    const ByteString bad("\x02\x00\x00\x00\x00rest", 9);
    EXPECT_EQ(m.ProcessMessage(bad, rest), R::QmPParseBadVersion);
    EXPECT_EQ(rest, bad);

    const ByteString partial = frame.substr(0, 9);
    EXPECT_EQ(m.ProcessMessage(partial, rest), R::QmPParseIncomplete);
    EXPECT_EQ(rest, partial);
}

TEST(MessageBuilder, BoundedFrameSize) {
    // The argument limits the frame size. This header announces 4096 + 6 = 4102 bytes and is
    // refused at once instead of being reported as incomplete.
    QmPManager m(100);
    const ByteString huge("\x01\x00\x10\x00\x00", 5);  // L = 4096
    ByteView rest;
    EXPECT_EQ(m.ProcessMessage(huge, rest), R::QmPParseBadLength);
    EXPECT_EQ(rest.size(), huge.size());
}

// Nested frames (TrackInfo entries) parse with the same call; Rest is ignored.
TEST(MessageBuilder, ParsesANestedFrameHeldInAField) {
    QmPManager inner;
    inner.AddField(1, "\x01");
    inner.AddField(4, "Track name");
    QmPManager outer;
    outer.AddField(1, "0006");
    // The inner frame is stored as plain field data. The field length covers it, so its own zero
    // bytes and comma need no escaping.
    outer.AddField(200, inner.GetOutput());
    const ByteString frame = outer.GetOutput();

    QmPManager parser;
    ByteView rest;
    ASSERT_EQ(parser.ProcessMessage(frame, rest), R::QmPParseOk);
    const ByteString entry(parser.GetFieldData(200));
    QmPManager second;
    ASSERT_EQ(second.ProcessMessage(entry, rest), R::QmPParseOk);
    EXPECT_EQ(second.GetFieldData(4), "Track name");
}

}  // namespace
}  // namespace ostrel
