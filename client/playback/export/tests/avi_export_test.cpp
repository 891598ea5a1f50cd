/*
 * Runs an AviExport against a fake session that records requests, progress and outcome, with no
 * socket or player behind it. The exchange goes in lockstep: StartAviExport creates the file and
 * sends the first request, and each answer stores or repeats a frame, then leads to the next
 * request or to the finished file. The tests play the server by calling ProcessFrameDataResponse,
 * then check the recorded calls and the AVI bytes on disk. One group breaks a running export in
 * different ways over an older file; the last tests cover start conditions, selection arithmetic
 * and failure text on their own.
 */
#include "client/playback/export/avi_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/foundation/core/bitmap_font.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/translation.h"
#include "client/playback/export/avi_file_name.h"
#include "client/playback/tests/support/riff_reader.h"
#include "platform/tests/support/temp_folder.h"
#include "platform/tests/support/test_jpeg.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::le32;

// The two colours lie far apart in blue, 230 against 40, and in green, 40 against 200, so a byte
// read back tells them apart despite JPEG loss.
constexpr ColorRef kBlue = rgbColor(20, 40, 230);
constexpr ColorRef kGreen = rgbColor(30, 200, 40);

// A player's session as the export sees it: every call noted.
class FakeExportSession final : public AviExportSession {
public:
    // Appears in the log line for a late answer. LateAnswerIsLoggedAndDropped changes it after the
    // export to show that the number is read at that time.
    int stateNumber = 210;
    // Which sends the socket refuses (0-based).
    std::function<bool(int)> refuse = [](int) { return false; };
    // Parsed requests in sending order, accepted ones only. The list of timeouts grows in step
    // with it, so one index serves both.
    std::vector<qmp::FrameDataRequest> requests;
    std::vector<std::chrono::milliseconds> timeouts;
    std::vector<std::pair<int, std::string>> logs;
    std::vector<double> times;
    std::vector<int> progress;
    int restores = 0;
    std::vector<fs::path> completed;
    std::vector<std::string> failures;
    // The separate lists cannot show which call came first; this one can.
    std::vector<std::string> events;  // restore / completed / failed, in order

    int ExportStateNumber() const override { return stateNumber; }
    bool SendExportRequest(ByteView frame, std::chrono::milliseconds timeout) override {
        // Accepted plus refused sends give the number of this attempt: after two accepted and one
        // refused, the next is 3.
        if (refuse(static_cast<int>(requests.size() + refused))) {
            ++refused;
            return false;
        }
        QmPFieldMap fields;
        const ByteString copy(frame);
        // The frame is parsed here, so a malformed request fails the test that sent it. EXPECT is
        // used because the ASSERT macros need a function returning void.
        EXPECT_EQ(parseQmPFrame(copy, fields).result, QmPParseResult::QmPParseOk);
        EXPECT_EQ(fields.bytes(1), "0029");
        requests.push_back(qmp::parseMessage<qmp::FrameDataRequest>(fields));
        timeouts.push_back(timeout);
        // Just notes the request. The answer comes later from the test and not from inside this
        // call, so the exporter is not re-entered while sending.
        return true;
    }
    void LogExport(std::uint8_t level, ByteView text) override {
        logs.emplace_back(level, std::string(text));
    }
    void MoveExportTime(double seconds) override { times.push_back(seconds); }
    void ShowExportProgress(int percent) override { progress.push_back(percent); }
    void RestoreControlsAfterExport() override {
        ++restores;
        events.push_back("restore");
    }
    void ExportCompleted(const fs::path& file) override {
        completed.push_back(file);
        events.push_back("completed");
    }
    void ExportFailed(ByteView reason) override {
        failures.emplace_back(reason);
        events.push_back("failed");
    }

    int refused = 0;
};

// 15 January 2024 as a date value.
const double kDay = OstrelLibNew::YmdToDate(20240115);
constexpr double kEight = 8 * 3600.0;

// How many moments an export from start to end asks for: start + n steps
// up to the first that reaches the end (within half a millisecond).
int stepsBetween(double start, double end, int stepMs) {
    // Starts at one because the first moment is asked for even when the selection has no length.
    // From 28800 to 28800.5 in 200 ms steps the loop passes 0, 0.2 and 0.4 s, giving 4: the moment
    // at 0.6 s is the first to reach the end.
    int steps = 1;
    for (int n = 0; std::min(start + n * stepMs / 1000.0, kLastMomentOfDay) < end - 0.0005; ++n)
        ++steps;
    return steps;
}

// Type 1 is what the exporter takes as a picture; the WrongType case passes 2 and is turned down.
qmp::FrameDataResponse answer(std::int32_t id, const ByteString& jpeg, std::uint8_t type = 1) {
    qmp::FrameDataResponse a;
    a.frameNumber = id;
    a.dataType = type;
    a.jpeg = jpeg;
    return a;
}

class AviExportTest : public ::testing::Test {
protected:
    // The exporter calls back into this session, so session has to stay declared before exporter,
    // to be built first and destroyed last.
    AviExportTest() : exporter(session) {}

    // The default codes mean 320x240 and 200 ms, which the byte counts in these tests rely on.
    // Start and end are seconds since midnight.
    AviExportJob job(double start, double end, std::uint8_t resolution = 1, std::uint8_t rate = 2) {
        AviExportJob j;
        j.folder = exports;
        j.sourceName = "Camera 1";
        j.sourceId = 7;
        j.date = kDay;
        j.startTime = start;
        j.endTime = end;
        j.resolutionCode = resolution;
        j.rateCode = rate;
        return j;
    }

    // Answers every request in turn with the ids given, then stops.
    void answerWith(AviExport& e, const std::vector<std::int32_t>& ids, const ByteString& jpeg) {
        for (std::int32_t id : ids) {
            // Catches an export that ends before the ids run out. A failed ASSERT leaves only this
            // helper, not the test calling it.
            ASSERT_TRUE(e.Running());
            e.ProcessFrameDataResponse(answer(id, jpeg));
        }
    }

    std::vector<std::string> exportEntries() const {
        std::vector<std::string> names;
        // A missing folder counts as no entries; iterating over it would throw.
        if (!fs::exists(exports)) return names;
        for (const auto& entry : fs::directory_iterator(exports))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    const fs::path exports = ExportsFolder();
    const fs::path target = exports / "Camera 1.avi";
    // Already the size of the default resolution code, so it needs no stretching.
    const ByteString jpeg = test::makeSolidJpeg(320, 240, kBlue);
    FakeExportSession session;
    AviExport exporter;
};

TEST_F(AviExportTest, WorkedExampleFromRequestsToFile) {
    // Half a second in 0.2 s steps asks for 0, 0.2, 0.4 and 0.6 s: the end falls between two
    // steps, and the first moment past it is still exported.
    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight + 0.5)));
    ASSERT_EQ(session.requests.size(), 1u);
    // The time code reads as hours, minutes, seconds and milliseconds: 80000000 is 8:00:00.000,
    // and the last one below, 80000600, is 8:00:00.600.
    EXPECT_EQ(session.requests[0].position, (DateTimeCodes{20240115, 80000000}));
    // No frame has been answered yet, so the request carries the starting value -10.
    EXPECT_EQ(session.requests[0].lastFrameId, -10);
    EXPECT_EQ(session.requests[0].sourceId, 7);
    EXPECT_EQ(session.timeouts[0], std::chrono::milliseconds(20000));

    answerWith(exporter, {7, 8, 8, 9}, jpeg);
    EXPECT_FALSE(exporter.Running());
    ASSERT_EQ(session.requests.size(), 4u);
    const std::vector<std::int32_t> times = {80000000, 80000200, 80000400, 80000600};
    // Each request names the id of the answer before it. The final 9 is missing because that
    // answer ends the export.
    const std::vector<std::int32_t> lastIds = {-10, 7, 8, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(session.requests[i].position.timeCode, times[i]);
        EXPECT_EQ(session.requests[i].lastFrameId, lastIds[i]);
    }
    EXPECT_EQ(session.completed, std::vector<fs::path>{target});
    // The controls are restored before the player hears of the result; the failure tests hold to
    // the same order.
    EXPECT_EQ(session.events, (std::vector<std::string>{"restore", "completed"}));
    EXPECT_TRUE(session.failures.empty());
    // The play position stays at the last moment exported.
    EXPECT_DOUBLE_EQ(exporter.Time(), session.times.back());
    EXPECT_NEAR(exporter.Time(), kEight + 0.6, 1e-6);

    const ByteString bytes = test::readFileBytes(target);
    // Ids 7, 8, 8, 9 store three chunks, as the second 8 repeats the first, and four index
    // entries: 232 + 3 * 230408 + 8 + 64.
    ASSERT_EQ(bytes.size(), 691528u);
    EXPECT_EQ(le32(bytes, 4), 691520u);
    EXPECT_EQ(le32(bytes, 48), 3u);
    EXPECT_EQ(le32(bytes, 140), 4u);
    EXPECT_EQ(le32(bytes, 224), 691228u);
    const auto riff = test::readRiff(bytes);
    ASSERT_TRUE(riff);
    std::vector<std::uint32_t> offsets;
    for (const auto& e : test::readAviIndex(bytes, *riff->find("idx1")))
        offsets.push_back(e.offset);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{232, 230640, 230640, 461048}));
    EXPECT_EQ(exportEntries(), std::vector<std::string>{"Camera 1.avi"});
}

TEST_F(AviExportTest, SelectionWithoutLengthExportsOneFrame) {
    AviExportJob oneMoment = job(kEight, kEight);
    oneMoment.folder.clear();  // the exports folder of the data folder
    ASSERT_TRUE(exporter.StartAviExport(oneMoment));
    answerWith(exporter, {3}, jpeg);
    EXPECT_FALSE(exporter.Running());
    // The first moment already reaches the end, so no second request goes out, and progress is
    // shown only when another request follows.
    EXPECT_EQ(session.requests.size(), 1u);
    EXPECT_TRUE(session.progress.empty());
    const ByteString bytes = test::readFileBytes(target);
    EXPECT_EQ(bytes.size(), 232u + 8 + 230400 + 8 + 16);
    EXPECT_EQ(le32(bytes, 48), 1u);
    EXPECT_EQ(le32(bytes, 140), 1u);
}

TEST_F(AviExportTest, ConstantFrameIdGivesOneChunkAndAnEntryPerStep) {
    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight + 1.9, 1, 3)));  // 100 ms steps
    std::size_t answered = 0;
    // The bound of 100 keeps an export that does not end from hanging the test.
    while (exporter.Running() && answered < 100) {
        exporter.ProcessFrameDataResponse(answer(42, jpeg));
        ++answered;
    }
    // Gives 20: nineteen steps of 0.1 s after the first moment reach 1.9 s.
    const int steps = stepsBetween(kEight, kEight + 1.9, 100);
    EXPECT_GE(steps, 20);
    EXPECT_EQ(answered, static_cast<std::size_t>(steps));
    const ByteString bytes = test::readFileBytes(target);
    EXPECT_EQ(le32(bytes, 48), 1u);
    EXPECT_EQ(le32(bytes, 140), static_cast<std::uint32_t>(steps));
    // One chunk plus 16 bytes of index per step, 230968 in all for 20 steps.
    EXPECT_EQ(bytes.size(), 232u + 8 + 230400 + 8 + 16u * steps);
    for (const auto& e : test::readAviIndex(bytes, *test::readRiff(bytes)->find("idx1")))
        EXPECT_EQ(e.offset, 232u);
    // The request carries the id answered last.
    EXPECT_EQ(session.requests.back().lastFrameId, 42);
}

// Ten steps of 0.2 s summed fall short of 2 s; the moments are counted in
// steps, so the export ends at the selection's end and not one step past it.
TEST_F(AviExportTest, MomentsAreCountedInStepsNotSummed) {
    ASSERT_TRUE(exporter.StartAviExport(job(36000, 36002)));
    std::int32_t id = 0;
    while (exporter.Running() && id < 100) exporter.ProcessFrameDataResponse(answer(++id, jpeg));
    // Eleven requests, n from 0 to 10, each moment being start + n * 0.2 s. The codes read
    // 10:00:01.000 for n = 5 and 10:00:02.000 for n = 10, with no drift in the milliseconds.
    ASSERT_EQ(session.requests.size(), 11u);
    EXPECT_EQ(session.requests.back().position.timeCode, 100002000);
    EXPECT_EQ(session.requests[5].position.timeCode, 100001000);
    EXPECT_EQ(le32(test::readFileBytes(target), 140), 11u);
}

// A first answer that carries the id the first request sent (-10) is a new
// frame: nothing may point before the file's first chunk.
TEST_F(AviExportTest, FirstAnswerWithTheInitialIdIsANewFrame) {
    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight + 0.2)));
    // Both ids equal the -10 already sent. The first has to store a chunk because the file has
    // none, the second repeats it: one chunk and two entries, both at 232.
    answerWith(exporter, {-10, -10}, jpeg);
    const ByteString bytes = test::readFileBytes(target);
    EXPECT_EQ(le32(bytes, 48), 1u);
    EXPECT_EQ(le32(bytes, 140), 2u);
    for (const auto& e : test::readAviIndex(bytes, *test::readRiff(bytes)->find("idx1")))
        EXPECT_EQ(e.offset, 232u);
}

TEST_F(AviExportTest, SizeLimitEndsWithACompleteFile) {
    AviExportTables tables;
    // 461048 bytes, exactly where the second chunk ends, so reaching the limit is enough and it
    // need not be passed.
    tables.sizeLimit = 232 + 2 * (8 + 230400);  // reached by the second chunk
    AviExport limited(session, tables);
    // An hour of selection would take about 18000 requests, so it is the limit that ends this
    // export after two answers.
    ASSERT_TRUE(limited.StartAviExport(job(kEight, kEight + 3600)));
    answerWith(limited, {1, 2}, jpeg);
    EXPECT_FALSE(limited.Running());
    EXPECT_EQ(session.requests.size(), 2u);
    EXPECT_EQ(session.completed.size(), 1u);
    const ByteString bytes = test::readFileBytes(target);
    // The index is added after the limit is met, so the finished file is 40 bytes longer than the
    // limit: 461088.
    EXPECT_EQ(bytes.size(), 232u + 2 * (8 + 230400) + 8 + 32);
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(le32(bytes, 48), 2u);
    EXPECT_EQ(le32(bytes, 140), 2u);
    EXPECT_TRUE(test::readRiff(bytes));
    // Repeated frames do not grow the file: they run on until the end.
    FakeExportSession other;
    AviExport repeating(other, tables);
    // The one stored chunk leaves the file at 230640 bytes before its index, under the limit,
    // however often it is repeated.
    ASSERT_TRUE(repeating.StartAviExport(job(kEight, kEight + 2)));
    int answers = 0;
    while (repeating.Running() && answers < 100) {
        repeating.ProcessFrameDataResponse(answer(1, jpeg));
        ++answers;
    }
    // 2 s in 0.2 s steps gives 11 moments.
    EXPECT_EQ(answers, stepsBetween(kEight, kEight + 2, 200));
    EXPECT_EQ(repeating.File().FrameCount(), 1);
    EXPECT_EQ(other.completed.size(), 1u);
}

TEST_F(AviExportTest, ProgressShowsEachAnsweredMoment) {
    ASSERT_TRUE(exporter.StartAviExport(job(100, 101)));
    int id = 0;
    while (exporter.Running() && id < 20) exporter.ProcessFrameDataResponse(answer(++id, jpeg));
    ASSERT_GE(session.progress.size(), 5u);
    // Percent of the selection at the moment just answered: 0.2 s of 1 s is 20. The answer that
    // reaches the end finishes the file and adds no value, so six requests leave five values.
    EXPECT_EQ(std::vector<int>(session.progress.begin(), session.progress.begin() + 5),
              (std::vector<int>{0, 20, 40, 60, 80}));
    for (int p : session.progress) EXPECT_LE(p, 100);
    // One progress value per request after the first.
    EXPECT_EQ(session.progress.size() + 1, session.requests.size());
}

TEST_F(AviExportTest, StampShowsTheRequestedMomentNotTheFrames) {
    EXPECT_EQ(AviStampText(kDay, kEight), "15.01.2024 8:00:00");
    EXPECT_EQ(AviStampText(kDay, kEight + 0.6), "15.01.2024 8:00:00");  // no milliseconds
    // Seconds are cut, not rounded, or 86399.999 would spill into the next day. The 0.75 in the
    // date makes no difference.
    EXPECT_EQ(AviStampText(kDay + 0.75, 86399.999), "15.01.2024 23:59:59");

    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight)));
    exporter.ProcessFrameDataResponse(answer(1, jpeg));
    const ByteString bytes = test::readFileBytes(target);
    // The top row of the frame is the last row of its chunk: the stamp's
    // white cell begins there, and its first glyph column ('1') below it.
    const std::size_t chunkPixels = 232 + 8;
    const auto pixel = [&](int x, int y) {
        // Rows are stored bottom first and each pixel as blue, green, red. In a 320x240 frame the
        // top left pixel is at 240 + 239 * 960 = 229680.
        const std::size_t at = chunkPixels + (static_cast<std::size_t>(239 - y) * 320 + x) * 3;
        return rgbColor(static_cast<std::uint8_t>(bytes[at + 2]),
                        static_cast<std::uint8_t>(bytes[at + 1]),
                        static_cast<std::uint8_t>(bytes[at]));
    };
    // Measured from the very text the frame should carry, so the loops cover the stamp's cell and
    // nothing of the picture.
    const AviStampCell cell = AviStampCellFor("15.01.2024 8:00:00");
    int ink = 0;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            const ColorRef c = pixel(x, y);
            // Pure black or pure white; a blended glyph edge or a trace of the picture would fail
            // here.
            ASSERT_TRUE(c == rgbColor(0, 0, 0) || c == rgbColor(255, 255, 255)) << x << "," << y;
            ink += c == rgbColor(0, 0, 0) ? 1 : 0;
        }
    }
    // Black pixels are the glyphs. Without this count an empty white cell would pass.
    EXPECT_GT(ink, 100);
    // Outside the cell, the picture.
    EXPECT_NE(pixel(cell.width + 2, 5), rgbColor(255, 255, 255));
    EXPECT_NE(pixel(5, cell.height + 2), rgbColor(255, 255, 255));
}

TEST_F(AviExportTest, ExactSizeAndStretchPaths) {
    const ByteString small = test::makeSolidJpeg(160, 120, kGreen);
    // In turn: a picture already at 320x240, a 160x120 one enlarged to it, and the 320x240 one
    // enlarged to 1024x768. Each round replaces the file of the round before.
    for (const auto& [picture, resolution] :
         {std::pair{jpeg, std::uint8_t{1}}, std::pair{small, std::uint8_t{1}},
          std::pair{jpeg, std::uint8_t{4}}}) {
        FakeExportSession s;
        AviExport e(s);
        ASSERT_TRUE(e.StartAviExport(job(kEight, kEight, resolution)));
        e.ProcessFrameDataResponse(answer(1, picture));
        const ByteString bytes = test::readFileBytes(target);
        const AviPictureSize size = AviExportTables{}.FrameSize(resolution);
        ASSERT_EQ(bytes.size(), 232u + 8 + 3u * size.width * size.height + 8 + 16);
        // The bottom right corner, whatever the path, holds the picture.
        const ColorRef expected = picture == small ? kGreen : kBlue;
        // The bottom row comes first in the chunk, so its last pixel lies width - 1 pixels in, at
        // 240 + 319 * 3 = 1197 for 320x240. Blue is the first byte and green the second. JPEG is
        // lossy, hence the margin of 12.
        EXPECT_NEAR(static_cast<std::uint8_t>(bytes[240 + (size.width - 1) * 3]), blueOf(expected),
                    12);
        EXPECT_NEAR(static_cast<std::uint8_t>(bytes[240 + (size.width - 1) * 3 + 1]),
                    greenOf(expected), 12);
        // The stamp's cell is the same size whatever the path.
        const std::size_t topRow = 240 + static_cast<std::size_t>(size.height - 1) * size.width * 3;
        const int cellWidth = AviStampCellFor("15.01.2024 8:00:00").width;
        // The cell's last column is white in the top row. Just beyond the edge the green byte is
        // far from 0xFF in either picture.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[topRow + (cellWidth - 1) * 3]), 0xFF);
        EXPECT_NE(static_cast<std::uint8_t>(bytes[topRow + (cellWidth + 1) * 3 + 1]), 0xFF);
    }
}

TEST_F(AviExportTest, UndecodableFramesRepeatThePictureBeforeThem) {
    ByteString corrupt = jpeg;
    // The data breaks off midway, so the start still looks like a JPEG and the fault shows only
    // while decoding.
    corrupt.resize(corrupt.size() / 2);
    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight + 0.4)));
    exporter.ProcessFrameDataResponse(answer(1, corrupt));
    exporter.ProcessFrameDataResponse(answer(2, jpeg));
    // The header claims 20000x20000 for the same picture data, and the answer is treated like one
    // that cannot be decoded.
    exporter.ProcessFrameDataResponse(answer(3, test::withFrameSize(jpeg, 20000, 20000)));
    EXPECT_FALSE(exporter.Running());
    const ByteString bytes = test::readFileBytes(target);
    // Each id is new, so each answer gets a chunk of its own even when the picture in it is an old
    // one.
    ASSERT_EQ(le32(bytes, 48), 3u);
    // Blue byte of the chunk's first pixel, the bottom left corner, which the stamp at the top
    // left does not reach.
    const auto cornerBlue = [&](int chunk) {
        return static_cast<std::uint8_t>(bytes[240 + chunk * (8 + 230400)]);
    };
    EXPECT_EQ(cornerBlue(0), 0);  // black before the first good picture
    EXPECT_NEAR(cornerBlue(1), blueOf(kBlue), 12);
    EXPECT_NEAR(cornerBlue(2), blueOf(kBlue), 12);
}

// The last moment of the day can be asked for, never the day after's first.
TEST_F(AviExportTest, MomentsStopAtTheDaysLastMillisecond) {
    ASSERT_TRUE(exporter.StartAviExport(job(86399.5, 86400)));
    int id = 0;
    while (exporter.Running() && id < 20) exporter.ProcessFrameDataResponse(answer(++id, jpeg));
    // The moments are 86399.5, 86399.7 and 86399.9, then 86400.1, which is held back to 86399.999.
    // That has to count as the end although the selection runs a millisecond further, or the
    // export would ask for the same moment again and again.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(session.requests.back().position, (DateTimeCodes{20240115, 235959999}));
    for (const auto& r : session.requests) EXPECT_EQ(r.position.dateCode, 20240115);
}

TEST_F(AviExportTest, LateAnswerIsLoggedAndDropped) {
    ASSERT_TRUE(exporter.StartAviExport(job(kEight, kEight)));
    exporter.ProcessFrameDataResponse(answer(1, jpeg));
    session.stateNumber = 300;
    // Taken after the export has finished, so the comparison below shows that the late frame did
    // not touch the file.
    const auto before = test::readFileBytes(target);
    exporter.ProcessFrameDataResponse(answer(2, jpeg));
    EXPECT_EQ(session.logs.back(),
              (std::pair<int, std::string>{10, "ProcessFrameDataResponse at invalid State=300"}));
    EXPECT_EQ(test::readFileBytes(target), before);
    EXPECT_EQ(session.requests.size(), 1u);
}

TEST_F(AviExportTest, HostileSourceNamesLandSanitisedInTheExportsFolder) {
    const fs::path home = dataFolder();
    // Lists what lies in the data folder apart from the exports folder and its contents; rfind
    // with position 0 is a test for the prefix.
    const auto outsideExports = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(home)) {
            const std::string path = e.path().string();
            if (path.rfind(exports.string(), 0) != 0) names.push_back(path);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken before the exports run. The recursive iterator throws on a missing folder, so the data
    // folder has to exist by now.
    const std::vector<std::string> before = outsideExports();
    for (const ByteString& name :
         {ByteString("../../x\\y"), ByteString(300, 'n'), ByteString("..")}) {
        FakeExportSession s;
        AviExport e(s);
        AviExportJob j = job(kEight, kEight);
        j.sourceName = name;
        ASSERT_TRUE(e.StartAviExport(j));
        e.ProcessFrameDataResponse(answer(1, jpeg));
        ASSERT_EQ(s.completed.size(), 1u);
        EXPECT_EQ(s.completed[0].parent_path(), exports);
    }
    // Separators turn into underscores and leading dots are gone, 300 letters are cut to 100
    // before the extension, and "..", with nothing left of it, becomes "export".
    EXPECT_EQ(exportEntries(), (std::vector<std::string>{"_.._x_y.avi", "export.avi",
                                                         std::string(100, 'n') + ".avi"}));
    // Besides the exports folder nothing new in the data folder, and nothing
    // where the name's way up would have led.
    std::vector<std::string> after = outsideExports();
    if (!after.empty() && after.back() == exports.string()) after.pop_back();
    std::erase(after, exports.string());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(home.parent_path() / "x\\y"));
    EXPECT_FALSE(fs::exists(home / "x\\y"));
}

// Every way an export can fail: the reason reaches the player, no file of
// the export is left, and an older export of the same name is kept byte for
// byte.
struct FailureCase {
    const char* name;
    // Run against an export that has stored one frame and is waiting for its second answer.
    std::function<void(AviExport&, FakeExportSession&)> cause;
    std::string reason;  // empty: the player is told nothing (unload)
    // Makes the file fail at its second chunk, so the cause has only to supply a new frame.
    bool failWrites = false;
};

class AviExportFailureTest : public AviExportTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AviExportFailureTest, ReportsWhyAndKeepsTheOlderFile) {
    const FailureCase& c = GetParam();
    fs::create_directories(exports);
    const ByteString older = "an older export of this source";
    test::writeFileBytes(target, older);

    int writes = 0;
    FileReplaceOptions options;
    if (c.failWrites) {
        // The header and the first chunk go through; the second chunk fails.
        options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            // Three writes get through; the fourth and later ones fail as on a full disk.
            if (++writes > 3) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        };
    }
    AviExport e(session, AviExportTables{}, options);
    // Ten seconds in 0.2 s steps make 51 moments, so the export is still running after one answer
    // when the cause strikes.
    ASSERT_TRUE(e.StartAviExport(job(kEight, kEight + 10)));
    e.ProcessFrameDataResponse(answer(1, jpeg));
    ASSERT_TRUE(e.Running());
    EXPECT_EQ(exportEntries().size(), 2u);  // the older file and the one under way

    c.cause(e, session);

    EXPECT_FALSE(e.Running());
    if (c.reason.empty()) {
        // Abandon reports no failure and restores no controls; a log entry is the trace it leaves.
        EXPECT_TRUE(session.failures.empty());
        EXPECT_EQ(session.restores, 0);
        EXPECT_NE(session.logs.back().second.find("abandoned"), std::string::npos);
    } else {
        EXPECT_EQ(session.failures, std::vector<std::string>{c.reason});
        // The controls come back before the failure is reported.
        EXPECT_EQ(session.events, (std::vector<std::string>{"restore", "failed"}));
    }
    EXPECT_TRUE(session.completed.empty());
    EXPECT_EQ(exportEntries(), std::vector<std::string>{"Camera 1.avi"});
    EXPECT_EQ(test::readFileBytes(target), older);

    // Whatever comes after is dropped.
    const std::size_t requests = session.requests.size();
    // The ended export gets a frame with a new id and then a timeout. A further request, a second
    // failure report or a new file would show below.
    e.ProcessFrameDataResponse(answer(9, jpeg));
    e.FrameTimedOut();
    EXPECT_EQ(session.requests.size(), requests);
    EXPECT_LE(session.failures.size(), 1u);
    EXPECT_EQ(exportEntries(), std::vector<std::string>{"Camera 1.avi"});
}

// Each cause runs as a test of its own, named by the lambda at the end. GoogleTest wants those
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, AviExportFailureTest,
    ::testing::Values(
        FailureCase{"TimeOut", [](AviExport& e, FakeExportSession&) { e.FrameTimedOut(); },
                    "Frame timeout"},
        FailureCase{"Close", [](AviExport& e, FakeExportSession&) { e.SocketClosed(); },
                    "Socket closed by remote side"},
        FailureCase{"WrongType",
                    [](AviExport& e, FakeExportSession&) {
                        e.ProcessFrameDataResponse(answer(2, ByteString("text"), 2));
                    },
                    "Invalid data type - 2"},
        FailureCase{"Cancel", [](AviExport& e, FakeExportSession&) { e.Cancel(); },
                    "Export interrupted by user"},
        FailureCase{
            "SocketError",
            [](AviExport& e, FakeExportSession&) { e.SocketError("Connection reset by peer"); },
            "Socket error - Connection reset by peer"},
        FailureCase{"RefusedSend",
                    [](AviExport& e, FakeExportSession& s) {
                        // Set only now, so the first two requests have gone out and the one that
                        // follows this answer is refused.
                        s.refuse = [](int) { return true; };
                        e.ProcessFrameDataResponse(
                            answer(2, test::makeSolidJpeg(320, 240, kGreen)));
                    },
                    "Socket not connected"},
        FailureCase{"FileError",
                    [](AviExport& e, FakeExportSession&) {
                        // Id 2 is new, so a second chunk has to be written and meets the failing
                        // write. Repeating id 1 would only add an index entry.
                        e.ProcessFrameDataResponse(
                            answer(2, test::makeSolidJpeg(320, 240, kGreen)));
                    },
                    "File error - No space left on device", true},
        FailureCase{"Unload", [](AviExport& e, FakeExportSession&) { e.Abandon(); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AviExportTest, FileThatCannotBeCreatedFailsAtTheStart) {
    // A file where the exports folder should be.
    test::writeFileBytes(exports, "not a folder");
    // The call answers false and the session hears of the failure as well. The file is created
    // before the first request, so none has been sent.
    EXPECT_FALSE(exporter.StartAviExport(job(kEight, kEight + 1)));
    EXPECT_FALSE(exporter.Running());
    ASSERT_EQ(session.failures.size(), 1u);
    // Only the prefix is fixed; the text after it depends on the error the system gives.
    EXPECT_EQ(session.failures[0].rfind("File error - ", 0), 0u) << session.failures[0];
    EXPECT_GT(session.failures[0].size(), std::string("File error - ").size());
    EXPECT_TRUE(session.requests.empty());
    EXPECT_EQ(test::readFileBytes(exports), "not a folder");
}

TEST_F(AviExportTest, FirstRequestRefusedEndsTheExport) {
    // By the time of the first send the file has been created, and the empty folder below shows
    // that it is removed again.
    session.refuse = [](int) { return true; };
    EXPECT_FALSE(exporter.StartAviExport(job(kEight, kEight + 1)));
    EXPECT_EQ(session.failures, std::vector<std::string>{"Socket not connected"});
    EXPECT_TRUE(exportEntries().empty());
}

TEST(AviExportStart, NeedsAReadyPlayerATrackAndASelection) {
    struct Case {
        bool ready;
        int item;
        int upper;
        bool selection;
        bool starts;
    };
    // Readiness, a selection and 0 <= item < upper are all needed. Item 1 with upper 1 is one past
    // the end, and with upper 0 there is nothing to point at.
    for (const Case& c : {Case{true, 0, 1, true, true}, Case{true, 2, 3, true, true},
                          Case{false, 0, 1, true, false}, Case{true, -1, 1, true, false},
                          Case{true, 1, 1, true, false}, Case{true, 0, 0, true, false},
                          Case{true, 0, 1, false, false}})
        EXPECT_EQ(AviExportCanStart(c.ready, c.item, c.upper, c.selection), c.starts)
            << c.ready << c.item << c.upper << c.selection;
}

TEST(AviExportStart, SelectionScalesOntoTheTimeLine) {
    const AviSelectionTimes t = AviSelectionToTimes(3600, 7200, 250, 500, 1000);
    EXPECT_DOUBLE_EQ(t.start, 4500);
    EXPECT_DOUBLE_EQ(t.end, 5400);
    // A width of zero cannot be divided by; the selection then begins where the time line does.
    const AviSelectionTimes none = AviSelectionToTimes(3600, 7200, 1, 2, 0);
    EXPECT_DOUBLE_EQ(none.start, 3600);
}

TEST(AviExportStart, FailureTextNamesTheReason) {
    // The sentence around the reason is a translated text, so the English texts are loaded first.
    // The reason itself goes in unchanged.
    Translation::LoadEnglishTexts();
    EXPECT_EQ(AviExportFailureText("Frame timeout"), u"AVI export failed. (Frame timeout)");
}

}  // namespace
}  // namespace ostrel
