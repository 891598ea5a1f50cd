/*
 * Drives a receiver that has already been brought to the data stage by delivering hand-built
 * frames to it, then checks what a poller sees. Arriving bytes are parsed at once and change the
 * frame counter, state history, text and buffers, while a picture is only kept as JPEG bytes until
 * a poll such as GetImage or GetDataType needs it. Tests therefore read decodeCount before and
 * after a poll to show when the work is done. Later tests cover text accumulation, frame rate on a
 * clock moved by hand, and frames that are split, damaged or oversized.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/cdib_section.h"
#include "receiver/tests/support/receiver_fixture.h"

namespace ostrel::testing {
namespace {

using namespace std::chrono_literals;

// Base of the tests here. The parameterized fixtures derive from it too, so their cases start from
// the same connected receiver.
class ReceiverData : public ReceiverTest {
protected:
    // The connection has to come first, since it produces output and events of its own. Clearing
    // both afterwards lets a test compare the whole states list with only what its own deliveries
    // caused.
    void SetUp() override {
        connectToDataRequest();
        takeSent();
        clearEvents();
    }
    // This is the receiver's own running count, starting at 0 for each test, and not the id
    // carried in a frame. A frame sent with id 5 as the second one gives 2.
    std::int32_t frameID() const { return rec->GetCurrentFrameID(); }
};

TEST_F(ReceiverData, OnlyTheNewestPictureIsDecodedAndOnlyWhenPolled) {
    deliver(imageFrame(makeJpeg(64, 48), 1) + imageFrame(makeJpeg(32, 16), 2));
    EXPECT_EQ(frameID(), 2);  // both counted
    EXPECT_EQ(rec->decodeCount(), 0);
    // One 110 for the arrival of the bytes, then one 120 for each of the two pictures, although
    // both came in a single read.
    EXPECT_EQ(states, (std::vector<int>{110, 120, 120}));

    const PictureView view = rec->GetImage();
    EXPECT_EQ(rec->decodeCount(), 1);
    EXPECT_EQ(view.width, 32);
    EXPECT_EQ(view.height, 16);
    EXPECT_EQ(view.frameID, 2);
    ASSERT_NE(view.bits, nullptr);
    EXPECT_GE(view.stride, 32 * 4);

    // Polling again decodes nothing more.
    rec->GetDataType();
    rec->GetImage();
    EXPECT_EQ(rec->decodeCount(), 1);
}

TEST_F(ReceiverData, PicturesOfSeveralReadsBeforeAPollCostOneDecode) {
    // The widths are 8, 16, 24, 32 and 40, so the 40 reported below can only come from the fifth
    // picture.
    for (int i = 1; i <= 5; ++i) deliver(imageFrame(makeJpeg(8 * i, 8), i));
    EXPECT_EQ(rec->decodeCount(), 0);
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->decodeCount(), 1);
    EXPECT_EQ(rec->GetImage().width, 40);
    EXPECT_TRUE(rec->GotNewFrame());
    rec->ClearNewFrameFlag();
    EXPECT_FALSE(rec->GotNewFrame());
}

// Pictures of one size at full size decode into the memory the bitmap
// already has: neither the bitmap nor its memory is made anew each time.
TEST_F(ReceiverData, FullSizePicturesReuseTheBitmapAndItsMemory) {
    deliver(imageFrame(makeJpeg(64, 48, 10), 1));
    const cDIBSection* first = rec->picture();
    ASSERT_NE(first, nullptr);
    std::vector<const std::uint8_t*> bits;
    for (int i = 2; i <= 5; ++i) {
        deliver(imageFrame(makeJpeg(64, 48, static_cast<std::uint8_t>(10 * i)), i));
        EXPECT_EQ(rec->picture(), first) << i;
        bits.push_back(rec->GetImage().bits);
    }
    // One decode for the first picture, caused by picture(), and one for each of frames 2 to 5.
    // Calling picture() and then GetImage on the same frame costs a single decode.
    EXPECT_EQ(rec->decodeCount(), 5);
    // Two buffers take turns: the one shown and the one decoded into.
    EXPECT_EQ(bits[0], bits[2]);
    // The list starts at frame 2, so indexes 0 and 2 are frames 2 and 4, and indexes 1 and 3 are
    // frames 3 and 5.
    EXPECT_EQ(bits[1], bits[3]);
}

TEST_F(ReceiverData, TheSoundPathDoesNotPayForPictures) {
    deliver(imageFrame(makeJpeg(16, 16), 1));
    // Asking for type 6 can be answered without touching the picture. Asking for type 1 cannot,
    // because a picture that fails to decode is reported as type 5 instead.
    EXPECT_FALSE(rec->CheckDataType(6));
    EXPECT_EQ(rec->decodeCount(), 0);
    EXPECT_TRUE(rec->CheckDataType(1));
    EXPECT_EQ(rec->decodeCount(), 1);
}

TEST_F(ReceiverData, CorruptPictureShowsAsDecodeErrorUntilTheNextGoodOne) {
    deliver(imageFrame(makeJpeg(16, 16), 1));
    EXPECT_EQ(rec->GetDataType(), 1);
    ByteString broken = makeJpeg(24, 24);
    // Half the bytes keep the start of the JPEG but lose the rest of its data. The frame around it
    // is built afterwards and is valid, so the failure appears in the decoder and not in the
    // parser.
    broken.resize(broken.size() / 2);
    deliver(imageFrame(broken, 2));
    EXPECT_EQ(rec->GetDataType(), 5);
    EXPECT_TRUE(hasDebug(10, "JPG Decode Failed"));
    // Reading the error does not clear it. It lasts until a picture decodes again.
    EXPECT_EQ(rec->GetDataType(), 5);
    EXPECT_EQ(rec->GetImage().width, 16);  // the last good picture stays
    deliver(imageFrame(makeJpeg(20, 20), 3));
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().width, 20);
}

// A poller that shows pictures scaled down asks for less: the largest JPEG
// reduction that still gives at least the hinted size, else full size.
struct HintCase {
    int width, height;          // the picture
    int hintWidth, hintHeight;  // the hint
    int scale;                  // the reduction chosen
    int outWidth, outHeight;    // the picture as GetImage reports it
};

// Combines the connected receiver with one row of the hint table, so each row runs on a fresh
// receiver with no hint left from another.
class ReceiverDecodeHint : public ReceiverData, public ::testing::WithParamInterface<HintCase> {};

TEST_P(ReceiverDecodeHint, DecodesAtTheLargestReductionStillAtLeastTheHint) {
    const HintCase& c = GetParam();
    rec->SetDecodeSizeHint(c.hintWidth, c.hintHeight);
    deliver(imageFrame(makeJpeg(c.width, c.height), 1));
    const PictureView view = rec->GetImage();
    EXPECT_EQ(rec->decodeScale(), c.scale);
    EXPECT_EQ(view.width, c.outWidth);
    EXPECT_EQ(view.height, c.outHeight);
    // The picture's own size comes beside the reduced surface.
    EXPECT_EQ(view.fullWidth, c.width);
    EXPECT_EQ(view.fullHeight, c.height);
    EXPECT_EQ(rec->pictureFullWidth(), c.width);
    EXPECT_EQ(rec->pictureFullHeight(), c.height);
    ASSERT_NE(view.bits, nullptr);
    // Four bytes per pixel is the least a row can take. The stride follows the reduced width, not
    // the picture's own.
    EXPECT_GE(view.stride, std::int64_t{c.outWidth} * 4);
    EXPECT_EQ(rec->decodeCount(), 1);
}

// A reduction is accepted only if both sides still reach the hint. For 640 x 480 and a hint of 100
// x 200, a quarter gives 160 x 120, and 120 is below 200, so half is used. For 100 x 75 an eighth
// is 12.5 x 9.375, rounded up to 13 x 10: a hint of 13 x 10 just fits, while 13 x 11 needs a
// quarter, 25 x 19.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ReceiverDecodeHint,
    ::testing::Values(HintCase{640, 480, 0, 0, 1, 640, 480},      // no hint: full size
                      HintCase{640, 480, 320, 240, 2, 320, 240},  // exactly half
                      HintCase{640, 480, 321, 240, 1, 640, 480},  // one pixel more than half
                      HintCase{640, 480, 100, 200, 2, 320, 240},  // the taller need decides
                      HintCase{640, 480, 160, 120, 4, 160, 120},
                      HintCase{640, 480, 1, 1, 8, 80, 60},          // never below an eighth
                      HintCase{640, 480, 2000, 2000, 1, 640, 480},  // more than there is
                      HintCase{640, 480, -5, 10, 1, 640, 480},      // a bad side means no hint
                      HintCase{100, 75, 13, 10, 8, 13, 10},         // odd sides round up
                      HintCase{100, 75, 13, 11, 4, 25, 19}));

// The JPEG bytes outlive a successful decode, which lets a new hint take effect on a source that
// has stopped sending. What triggers the second decode is a change of the resulting reduction, not
// of the hint itself.
TEST_F(ReceiverData, ChangedHintDecodesTheKeptPictureAgainAtTheNextPoll) {
    deliver(imageFrame(makeJpeg(640, 480), 1));
    EXPECT_EQ(rec->GetImage().width, 640);
    rec->SetDecodeSizeHint(160, 120);
    EXPECT_EQ(rec->decodeCount(), 1);  // nothing until somebody polls
    PictureView view = rec->GetImage();
    EXPECT_EQ(view.width, 160);
    EXPECT_EQ(view.fullWidth, 640);
    EXPECT_EQ(view.fullHeight, 480);
    EXPECT_EQ(view.frameID, 1);
    EXPECT_EQ(rec->decodeCount(), 2);
    rec->GetDataType();
    EXPECT_EQ(rec->decodeCount(), 2);  // the same hint again costs nothing

    // Back to full size for a poller that shows pixels 1:1, although the
    // source sends nothing new.
    rec->SetDecodeSizeHint(0, 0);
    view = rec->GetImage();
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(view.height, 480);
    EXPECT_EQ(view.fullWidth, 640);
    EXPECT_EQ(view.fullHeight, 480);
    EXPECT_EQ(rec->decodeCount(), 3);
    // A hint that gives the same reduction decodes nothing again.
    rec->SetDecodeSizeHint(400, 300);
    rec->GetImage();
    // Half of 640 x 480 is 320 x 240, too small for 400 x 300, so the reduction stays 1 as it was
    // without a hint.
    EXPECT_EQ(rec->decodeCount(), 3);
}

TEST_F(ReceiverData, HintedPicturesFollowTheSourceAndKeepTheLastGoodOneOnFailure) {
    rec->SetDecodeSizeHint(100, 100);
    deliver(imageFrame(makeJpeg(640, 480), 1));
    EXPECT_EQ(rec->GetImage().width, 160);
    deliver(imageFrame(makeJpeg(320, 240), 2));  // the source changed its size
    // The same width comes from different reductions: 640 / 4 and 320 / 2 are both 160. Only the
    // full width and the scale show that the second picture was decoded.
    EXPECT_EQ(rec->GetImage().width, 160);
    EXPECT_EQ(rec->GetImage().fullWidth, 320);
    EXPECT_EQ(rec->decodeScale(), 2);

    ByteString broken = makeJpeg(640, 480);
    broken.resize(broken.size() / 2);
    deliver(imageFrame(broken, 3));
    EXPECT_EQ(rec->GetDataType(), 5);
    EXPECT_EQ(rec->GetImage().width, 160);      // the last good picture stays
    EXPECT_EQ(rec->GetImage().fullWidth, 320);  // with its own full size
    EXPECT_EQ(rec->GetImage().fullHeight, 240);
    // Its bytes are gone: a new hint leaves it as it is.
    rec->SetDecodeSizeHint(0, 0);
    EXPECT_EQ(rec->GetImage().width, 160);
    // The kept picture and the reported type are separate: GetImage still serves the old surface
    // while the type stays 5.
    EXPECT_EQ(rec->GetDataType(), 5);
    deliver(imageFrame(makeJpeg(64, 48), 4));
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->GetImage().width, 64);
}

TEST_F(ReceiverData, TakingTheControlForAnotherSourceDropsTheHint) {
    // The hint is set to something other than zero first, so the zeros below must come from
    // InitReceiver.
    rec->SetDecodeSizeHint(320, 240);
    rec->InitReceiver("other", 7, "127.0.0.1", 4000, "user", "");
    EXPECT_EQ(rec->decodeHintWidth(), 0);
    EXPECT_EQ(rec->decodeHintHeight(), 0);
}

// A client that fell behind finds many frames in the socket: they are taken
// a frame at a time, so the buffers stay the size of one frame.
TEST_F(ReceiverData, ManyWaitingFramesKeepTheBuffersSmall) {
    ByteString burst;
    // The payloads alone add up to 40 x 100000 = 4000000 bytes. A receive buffer below 1000000 at
    // the end means the burst was not left sitting in it.
    for (int i = 1; i <= 40; ++i) {
        burst += dataResponse({i, 4, ByteString(100000, static_cast<char>('a' + i % 26)),
                               std::nullopt, std::nullopt});
    }
    deliver(burst + textFrame("last", 41));
    EXPECT_EQ(frameID(), 41);
    // The text stands alone because the frames before it were of type 4, and text following
    // another type starts fresh.
    EXPECT_EQ(data(), "last\r\n");
    const OstrelRec::BufferUse use = rec->bufferUse();
    EXPECT_LT(use.receiveBuffer, 1000000);
}

// One large frame grows the receive buffer; the small frames after it give
// the memory back.
TEST_F(ReceiverData, TheReceiveBufferShrinksBackAfterALargeFrame) {
    deliver(dataResponse({1, 4, ByteString(3000000, 'x'), std::nullopt, std::nullopt}));
    EXPECT_GT(rec->bufferUse().receiveBuffer, 3000000);
    // Shrinking is checked after 119 small frames, so the memory may be given back gradually and
    // need not go with the first of them.
    for (int i = 2; i <= 120; ++i) deliver(textFrame("tick " + std::to_string(i), i));
    EXPECT_EQ(data().substr(data().size() - 10), "tick 120\r\n");
    EXPECT_LT(rec->bufferUse().receiveBuffer, 64 * 1024);
}

TEST_F(ReceiverData, HugePictureHeaderIsRefusedWithoutAllocating) {
    // A valid JPEG whose frame header claims 65000 x 65000 pixels.
    ByteString jpeg = makeJpeg(16, 16);
    // In a baseline JPEG the marker ff c0 is followed by two length bytes and one precision byte,
    // so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first. The bytes fd
    // e8 are 65000. At four bytes per pixel such a picture would need 16900000000 bytes.
    const auto sof = jpeg.find("\xff\xc0");
    ASSERT_NE(sof, ByteString::npos);
    jpeg[sof + 5] = '\xfd';
    jpeg[sof + 6] = '\xe8';
    jpeg[sof + 7] = '\xfd';
    jpeg[sof + 8] = '\xe8';
    deliver(imageFrame(jpeg, 1));
    EXPECT_EQ(rec->GetDataType(), 5);
    // No good picture came before this one, so there is nothing older to fall back on and the view
    // is empty.
    EXPECT_EQ(rec->GetImage().bits, nullptr);
}

TEST_F(ReceiverData, WithoutDecodingTheJpegBytesAreData) {
    rec->SetDecodeJPG(false);
    const ByteString jpeg = makeJpeg(8, 8);
    deliver(imageFrame(jpeg, 1));
    // With decoding off the bytes pass through unchanged. The type is still 1, so a caller tells
    // the two modes apart by its own setting.
    EXPECT_EQ(data(), jpeg);
    EXPECT_EQ(rec->GetDataType(), 1);
    EXPECT_EQ(rec->decodeCount(), 0);
}

TEST_F(ReceiverData, DataResponseWithoutFrameDataUpdatesFiguresButNotTheState) {
    deliver(textFrame("a", 1));
    clearEvents();
    // The pair is a date as year, month, day and a time as hours, minutes, seconds and
    // milliseconds: 143005250 is 14:30:05.250, read back below as 52205.25 seconds.
    ByteString dt = DateTimePairToBinary({20240307, 143005250});
    deliver(dataResponse({5, 2, std::nullopt, 33, dt}));
    EXPECT_EQ(state(), 110);  // set by the arrival, not by the message
    // The count goes from 1 to 2 even though the message carries id 5 and no data.
    EXPECT_EQ(frameID(), 2);
    EXPECT_EQ(rec->GetMotionPerc(), 33);
    double date = 0, time = 0;
    rec->GetCurrentFrameDateTime(date, time);
    EXPECT_EQ(date, OstrelLibNew::YmdToDate(20240307));
    EXPECT_DOUBLE_EQ(time, 14 * 3600 + 30 * 60 + 5.25);
    EXPECT_EQ(states, (std::vector<int>{110}));
    EXPECT_EQ(data(), "a\r\n");
}

TEST_F(ReceiverData, EmptyPictureIsCountedButKeepsThePreviousFrame) {
    deliver(imageFrame(makeJpeg(16, 16), 1));
    rec->GetImage();
    clearEvents();
    // Data that is present but empty behaves like missing data: the frame is counted, no 120
    // follows the 110, and the earlier picture needs no second decode.
    deliver(dataResponse({2, 1, ByteString(), std::nullopt, std::nullopt}));
    EXPECT_EQ(frameID(), 2);
    EXPECT_EQ(states, (std::vector<int>{110}));
    EXPECT_EQ(rec->GetImage().width, 16);
    EXPECT_EQ(rec->decodeCount(), 1);
}

TEST_F(ReceiverData, OddSizedFieldsFallBackToDefaults) {
    deliver(dataResponse({std::nullopt, 2, ByteString("x"), 50, ByteString(7, '\0')}));
    double date = 0, time = 0;
    rec->GetCurrentFrameDateTime(date, time);
    // A time field of the wrong length gives -2 for both values. The rest of the message is still
    // used, as the motion value of 50 shows.
    EXPECT_EQ(date, -2);
    EXPECT_EQ(time, -2);
    EXPECT_EQ(rec->GetMotionPerc(), 50);
    // Type field of 2 bytes reads as type 0.
    deliver(messageWithCode("0004"));
    EXPECT_EQ(rec->GetDataType(), 0);
    // The 50 from the message before is not carried over; a message without that field resets it
    // to 0.
    EXPECT_EQ(rec->GetMotionPerc(), 0);
}

// One row of the text table: the two modes, the frames as text and id, the text expected at the
// end, and how far the frame counter must move.
struct TextCase {
    const char* name;
    std::uint8_t appendMode;
    std::uint8_t playbackMode;
    std::vector<std::pair<const char*, std::int32_t>> frames;
    const char* expected;
    int counted;
};
// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as TextCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ReceiverText : public ReceiverData, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReceiverText, AccumulatesByMode) {
    const TextCase& c = GetParam();
    rec->SetTextAppendMode(c.appendMode);
    rec->SetPlaybackMode(c.playbackMode);
    const std::int32_t before = frameID();
    for (const auto& [text, id] : c.frames) deliver(textFrame(text, id));
    EXPECT_EQ(data(), c.expected);
    EXPECT_EQ(frameID() - before, c.counted);
}

// In append mode 0 a frame repeating the previous id adds no text but is counted, so ids 5, 5, 6
// give two lines and a count of 3. Id -1 clears what was there. Append mode 1 keeps only the
// newest text and adds no line end. Playback mode 3 puts new text in front, and playback mode 1
// clears before each frame unless append mode 2 overrides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverText,
    ::testing::Values(
        TextCase{"RepeatedIdIsTakenAsEmpty",
                 0,
                 0,
                 {{"one", 5}, {"two", 5}, {"three", 6}},
                 "one\r\nthree\r\n",
                 3},
        TextCase{"IdMinusOneStartsOver", 0, 0, {{"one", 5}, {"two", -1}}, "two\r\n", 2},
        TextCase{"ReplaceKeepsNewestWithoutLineEnd", 1, 0, {{"one", 1}, {"two", 2}}, "two", 2},
        TextCase{"BackwardPutsNewFirst", 0, 3, {{"one", 1}, {"two", 2}}, "two\r\none\r\n", 2},
        TextCase{"PositionedClearsBeforeEachFrame", 0, 1, {{"one", 1}, {"two", 2}}, "two\r\n", 2},
        TextCase{"AppendModeNeverClears", 2, 1, {{"one", 1}, {"two", 2}}, "one\r\ntwo\r\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverData, TextIsCappedKeepingTheNewestEnd) {
    deliver(textFrame(ByteString(7999, 'a'), 1));
    deliver(textFrame("bc", 2));  // 7999 + 2 + 2 + 2 = 8005
    const ByteString d = data();
    // The excess is cut from the front, so the newest line survives whole together with its line
    // end.
    ASSERT_EQ(d.size(), 8000u);
    EXPECT_EQ(d.substr(d.size() - 4), "bc\r\n");

    rec->SetTextAppendMode(1);
    // Replacing is capped as well: of 8002 bytes the last 8000 stay, which the final y confirms.
    deliver(textFrame(ByteString(8001, 'x') + "y", 3));
    EXPECT_EQ(data().size(), 8000u);
    EXPECT_EQ(data().back(), 'y');
}

// In playback mode 3 the newest text is at the front; the cap keeps it.
TEST_F(ReceiverData, BackwardTextCapKeepsTheNewestLines) {
    rec->SetPlaybackMode(3);
    deliver(textFrame(ByteString(7990, 'o'), 1));
    // With both line ends this comes to 7990 + 2 + 6 + 2 = 8000 bytes, exactly the cap.
    deliver(textFrame("newest", 2));
    const ByteString d = data();
    ASSERT_EQ(d.size(), 8000u);
    EXPECT_EQ(d.substr(0, 8), "newest\r\n");
}

TEST_F(ReceiverData, TextAfterAnotherTypeStartsFresh) {
    deliver(textFrame("one", 1));
    deliver(dataResponse({2, 7, ByteString("ev"), std::nullopt, std::nullopt}));
    EXPECT_EQ(data(), "ev");
    deliver(textFrame("two", 3));
    EXPECT_EQ(data(), "two\r\n");
}

// Unlike text, a type 6 frame with a repeated id neither moves the counter nor raises the new
// frame flag. Its bytes still replace the old ones, so data() alone does not tell a repeat from a
// new frame.
TEST_F(ReceiverData, RepeatedAudioFrameIsNotCountedAgain) {
    deliver(dataResponse({9, 6, ByteString("s1"), std::nullopt, std::nullopt}));
    const auto counted = frameID();
    rec->ClearNewFrameFlag();
    deliver(dataResponse({9, 6, ByteString("s2"), std::nullopt, std::nullopt}));
    EXPECT_EQ(frameID(), counted);
    EXPECT_FALSE(rec->GotNewFrame());
    EXPECT_EQ(data(), "s2");
    deliver(dataResponse({10, 6, ByteString("s3"), std::nullopt, std::nullopt}));
    EXPECT_EQ(frameID(), counted + 1);
    EXPECT_TRUE(rec->GotNewFrame());
}

TEST_F(ReceiverData, FrameRepeatAfterAModeChangeShowsTheLastTextAgain) {
    deliver(textFrame("one", 1));
    deliver(textFrame("two", 2));
    rec->SetPlaybackMode(3);
    const auto before = frameID();
    deliver(frameRepeat());
    // Only the last text comes back, not both lines in the new order, so the mode change discards
    // the accumulated text.
    EXPECT_EQ(data(), "two\r\n");
    EXPECT_EQ(frameID(), before + 1);
    // Without a mode change a repeat changes nothing.
    deliver(frameRepeat());
    EXPECT_EQ(frameID(), before + 1);
    EXPECT_EQ(states.back(), 120);
}

TEST_F(ReceiverData, FrameCounterWrapsToZeroAfter999999) {
    ByteString batch;
    // Frames without an id are counted one by one. A batch holds 10000 of them, so 99 batches
    // reach 990000 and the hundredth passes 999999.
    for (int i = 0; i < 10000; ++i)
        batch += dataResponse({std::nullopt, 4, ByteString("n"), std::nullopt, std::nullopt});
    for (int i = 0; i < 100; ++i) {
        deliver(batch);
        if (i == 98) {
            EXPECT_EQ(frameID(), 990000);
        }
        // Keeps the recorded history from growing by an entry for every one of the million frames.
        states.clear();
    }
    EXPECT_EQ(frameID(), 0);  // the 1000000th frame
    EXPECT_TRUE(std::isfinite(rec->GetFPS()));
}

TEST_F(ReceiverData, FrameRateIsMeasuredOverFiftyFrames) {
    for (int i = 0; i < 49; ++i) {
        rec->GetDataType();
        fake.clock.advance(40ms);
        deliver(imageFrame(makeJpeg(8, 8), i));
    }
    // The window is still one frame short, so no rate has been published yet.
    EXPECT_EQ(rec->GetFPS(), 0);
    fake.clock.advance(40ms);
    deliver(imageFrame(makeJpeg(8, 8), 49));
    // Fifty frames at 40 ms make 2 seconds, and 50 / 2 is 25.
    EXPECT_NEAR(rec->GetFPS(), 25.0, 1e-9);

    // FrameRepeats count towards the rate as well.
    for (int i = 0; i < 50; ++i) {
        rec->GetDataType();
        fake.clock.advance(100ms);
        deliver(frameRepeat());
    }
    // Fifty repeats at 100 ms make 5 seconds, which gives 10. The rate is that of the newest
    // window and not an average with the 25 before it.
    EXPECT_NEAR(rec->GetFPS(), 10.0, 1e-9);
}

TEST_F(ReceiverData, FrameRateOfAWindowWithoutMeasurableTimeStaysFinite) {
    // The clock does not move here, so the window closes with zero elapsed time. Dividing by it
    // would give infinity; the previous rate is kept instead, 0 here and 50 in the last loop.
    for (int i = 0; i < 50; ++i) deliver(textFrame("t", i));
    EXPECT_EQ(rec->GetFPS(), 0);
    for (int i = 0; i < 50; ++i) {
        rec->GetDataType();
        fake.clock.advance(20ms);
        deliver(textFrame("t", 100 + i));
    }
    EXPECT_NEAR(rec->GetFPS(), 50.0, 1e-9);
    for (int i = 0; i < 50; ++i) deliver(textFrame("t", 200 + i));
    EXPECT_NEAR(rec->GetFPS(), 50.0, 1e-9);
}

// A dropped bad frame does not hold back the frames behind it.
TEST_F(ReceiverData, BytesBehindABadFrameAreParsedInTheSamePass) {
    ByteString bad = textFrame("bad", 1);
    bad.back() = '\x0e';  // wrong check byte
    // A frame announcing 20 bytes (hex 14) that carries the same 10-byte field twice. The explicit
    // lengths are needed because the bytes contain zeros. The digits stand in a literal of their
    // own, since otherwise the preceding hex escape would swallow them.
    ByteString dup = ByteString("\x01\x14\x00\x00\x00", 5) +
                     ByteString(
                         "\x01\x00\x04\x00\x00\x00"
                         "0004",
                         10) +
                     ByteString(
                         "\x01\x00\x04\x00\x00\x00"
                         "0004",
                         10) +
                     ",";
    deliver(bad + dup + textFrame("good", 2));
    EXPECT_EQ(data(), "good\r\n");
    // Both bad frames were removed completely; a leftover byte would count as pending and give 1.
    EXPECT_EQ(rec->DataStatus(), 0);
}

TEST_F(ReceiverData, PartialFrameWaitsForTheRest) {
    const ByteString frame = textFrame("split", 1);
    deliver(frame.substr(0, 7));
    EXPECT_EQ(rec->DataStatus(), 1);
    EXPECT_EQ(data(), "");
    deliver(frame.substr(7));
    EXPECT_EQ(data(), "split\r\n");
    EXPECT_EQ(rec->DataStatus(), 0);
}

TEST_F(ReceiverData, AsksToBeWokenWhenTheRestOfABigFrameIsThere) {
    const ByteString frame = imageFrame(makeJpeg(64, 64), 1);
    deliver(frame.substr(0, 3));
    EXPECT_EQ(fake.socket->lowWatermark, 1u);  // length not known yet
    deliver(frame.substr(3, 100));
    // 3 + 100 bytes have arrived, so the socket need only report once the other size - 103 are
    // there, which saves a wakeup for every small piece.
    EXPECT_EQ(fake.socket->lowWatermark, frame.size() - 103);
    deliver(frame.substr(103) + textFrame("t", 2).substr(0, 1));
    // The mark must drop back to 1 after the big frame. If it stayed high, a short frame behind it
    // could wait in the socket unnoticed.
    EXPECT_EQ(fake.socket->lowWatermark, 1u);
    EXPECT_EQ(frameID(), 1);
}

TEST_F(ReceiverData, BytesArrivingDuringAPassAreTakenInOrder) {
    bool injected = false;
    rec->setEvents({nullptr, nullptr, [&](std::int16_t s) {
                        // The second frame raises 120 too, so without the flag the callback would
                        // deliver again and again from inside itself.
                        if (s == 120 && !injected) {
                            injected = true;
                            deliver(textFrame("second", 2));
                        }
                    }});
    deliver(textFrame("first", 1));
    EXPECT_TRUE(injected);
    // The nested delivery happens while the first frame is still being handled, yet its text must
    // neither overtake nor replace the first.
    EXPECT_EQ(data(), "first\r\nsecond\r\n");
}

// The buffer holds at most 10000000 bytes: a frame of exactly that size is
// received even when the bytes behind it arrive in the same read.
TEST_F(ReceiverData, LargestFrameFitsTheBufferWithMoreBytesBehindIt) {
    const ByteString big =
        dataResponse({1, 4, ByteString(9999961, 'z'), std::nullopt, std::nullopt});
    // The frame adds 39 bytes around its data, 9999961 + 39 = 10000000. The check stops the test
    // if that overhead ever changes, as it would then no longer sit on the limit.
    ASSERT_EQ(big.size(), 10000000u);
    deliver(big + textFrame("after", 2));
    EXPECT_EQ(rec->GetDataType(), 2);
    EXPECT_EQ(data(), "after\r\n");
    EXPECT_EQ(frameID(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReceiverData, FrameLargerThanTheBufferIsABrokenStream) {
    // One data byte more than the largest frame that fits, so 10000001 bytes in all. This is
    // treated as an error of the connection and not as a bad frame to skip: one error with code 1,
    // and state 2.
    ByteString big = dataResponse({1, 4, ByteString(9999962, 'z'), std::nullopt, std::nullopt});
    deliver(big);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 1);
    EXPECT_EQ(state(), 2);
}

TEST_F(ReceiverData, DataStatusFollowsStateAndBuffer) {
    EXPECT_EQ(rec->DataStatus(), 0);  // state 100, nothing pending
    rec->PausedConnect();
    // The state decides here, as the buffer is just as empty as before the call. The value 1
    // belongs to a connected receiver holding part of a frame.
    EXPECT_EQ(rec->DataStatus(), 2);
}

}  // namespace
}  // namespace ostrel::testing
