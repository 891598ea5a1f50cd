// Writes the seeds of the harnesses that drive a session (the AVI export's
// answers, the player's answers, the server's requests) into
// <folder>/<harness>/, made from the protocol's message builders and the
// tests' picture helpers. scripts/fuzz.sh runs it before every run, so the
// seeds always speak today's protocol and the server's seeds ask for the
// days its demo recordings cover (yesterday and today).
//   usage: write_fuzz_seeds <folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "fuzz/fuzz_steps.h"
#include "platform/tests/support/test_jpeg.h"
#include "receiver/protocol/messages.h"
#include "server/demo_archive.h"

namespace {

using namespace ostrel;
namespace fs = std::filesystem;
using fuzz::appendStep;

// Creates the folder when needed and replaces an older seed of the same name. The error code of
// create_directories is not looked at: without a folder the file cannot open, and the stream's
// state makes the result false.
bool writeSeed(const fs::path& folder, const std::string& name, ByteView bytes) {
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// --- the AVI export: a byte of settings, then the server's stream ----------------

ByteString frameAnswer(std::int32_t id, ByteView jpeg, std::uint8_t type = 1,
                       bool checked = false) {
    // Type 1 goes with the pictures here and type 2 with the plain text of the not_a_picture seed.
    // With checked set, the message is built in its checked form.
    qmp::FrameDataResponse answer;
    answer.frameNumber = id;
    answer.dataType = type;
    answer.jpeg = jpeg;
    return qmp::buildMessage(answer, checked);
}

// Seconds of the stretch, resolution code, frame rate code.
ByteString exportSettings(int seconds, int resolution, int rate) {
    // Packs three numbers into one byte: seconds in the low three bits (0 to 7), resolution in the
    // next three (0 to 7), rate in the top two (0 to 3). A larger value would spill into its
    // neighbour. exportSettings(2, 1, 1) gives 2 + 8 + 64 = 74.
    return ByteString(1, static_cast<char>(seconds + 8 * resolution + 64 * rate));
}

bool writeAviExportSeeds(const fs::path& folder) {
    const ByteString blue = test::makeSolidJpeg(64, 48, rgbColor(20, 40, 230));
    const ByteString green = test::makeSolidJpeg(64, 48, rgbColor(30, 200, 40));
    const ByteString grey = test::makeJpeg(400, 300, 90);
    ByteString fresh = exportSettings(2, 1, 1);
    // Odd numbers are blue and even ones green, so each frame differs from the one before in both
    // number and picture.
    for (std::int32_t id = 1; id <= 5; ++id) fresh += frameAnswer(id, id % 2 ? blue : green);
    ByteString repeated = exportSettings(3, 0, 0);
    // The second 7 repeats the number and the picture, the first 8 only the picture.
    for (std::int32_t id : {7, 7, 8, 8}) repeated += frameAnswer(id, green);
    const ByteString notPicture = exportSettings(1, 0, 2) + frameAnswer(1, "TOTAL 12.50", 2);
    // The third frame is 64 by 48 after two of 400 by 300, so the picture size changes in the
    // middle of the stream.
    const ByteString large = exportSettings(1, 2, 2) + frameAnswer(1, grey, 1, true) +
                             frameAnswer(2, grey, 1, true) + frameAnswer(3, blue, 1, true);
    // These settings take the highest resolution and rate codes the byte can hold: 1 + 56 + 192 =
    // 249.
    const ByteString others = exportSettings(1, 7, 3) + frameAnswer(1, blue) +
                              qmp::buildMessage(qmp::FrameRepeat{}) + frameAnswer(2, green);
    return writeSeed(folder, "new_frames", fresh) &&
           writeSeed(folder, "repeated_frames", repeated) &&
           writeSeed(folder, "not_a_picture", notPicture) &&
           writeSeed(folder, "large_grey_checked", large) &&
           writeSeed(folder, "other_messages_between", others);
}

// --- the player: steps (see player_answers_fuzz.cpp for the ops) ---------------------

enum PlayerOp : std::uint8_t {
    kDeliver = 0,
    kTimer = 4,
    kSearchText = 5,
    kSearchFrame = 6,
    kSearchMotion = 7,
    kPlayButton = 8,
    kClockTick = 9,
    kRefresh = 10,
    kServerCloses = 11 + 16,
};

qmp::TrackInfoEntry trackEntry(std::uint8_t type, std::int16_t source, ByteView path,
                               std::int16_t engine, ByteView name) {
    qmp::TrackInfoEntry entry;
    entry.trackType = type;
    entry.sourceId = source;
    entry.filePath = path;
    entry.engineSourceId = engine;
    entry.name = name;
    // The whole part counts days, with 46000 being 9 December 2025, and the fraction is 9 / 24 of
    // a day.
    if (type == 2) entry.recordingDate = 45999.375;  // the day before, 09:00
    return entry;
}

// The player's tracks (sources 3 and 5, one file) with engines 1001 to 1003.
ByteString threeTracks() {
    // trackCount is not derived from the entries, so a track added here needs the count raised as
    // well.
    qmp::TrackInfo list;
    list.entries = {trackEntry(1, 3, {}, 1001, "Cam 3"), trackEntry(1, 5, {}, 1002, "Cam 5"),
                    trackEntry(2, 0, "arch/day1.qav", 1003, "day1")};
    list.trackCount = 3;
    return qmp::buildMessage(list);
}

// Only the short engine entries, as an older server sends them.
ByteString engineEntriesOnly() {
    // Put together field by field instead of through a message type. Fields 100 to 102 hold
    // "1001Track" to "1003Track", the same engine numbers that threeTracks() gives, and the 3 in
    // field 5 equals the entries the loop adds.
    QmPFrameWriter w;
    w.addField(1, "0006");
    w.addInteger(5, 3);
    for (std::int16_t i = 0; i < 3; ++i)
        w.addField(static_cast<QmPFieldId>(100 + i),
                   CommonLib::IntegerToStr(static_cast<std::int16_t>(1001 + i)) + "Track");
    return w.frame();
}

ByteString graph() {
    // The lengths are spelled out because the series are binary: measured as a C string, series2
    // would end at its first byte, a zero. Each series is as long as count says.
    qmp::GraphResponse answer;
    answer.count = 4;
    answer.series1 = ByteView("\x10\x20\xff\x40", 4);
    answer.series2 = ByteView("\x00\x05\xff\x00", 4);
    answer.series3 = ByteView("\x01\x01\xff\x02", 4);
    return qmp::buildMessage(answer);
}

// 9 December 2025, the fake host's day.
ByteString searchAnswer(std::int32_t timeCode, std::int32_t dateCode = 20251209) {
    // A time code reads as hours, minutes, seconds and milliseconds, so 103000000 is 10:30:00.000
    // and 90000000 is 09:00.
    return qmp::buildMessage(qmp::SearchResponse{DateTimeCodes{dateCode, timeCode}});
}

ByteString progress(std::uint8_t percent) {
    qmp::ProgressIndicator message;
    message.percent = percent;
    return qmp::buildMessage(message);
}

bool writePlayerSeeds(const fs::path& folder) {
    // The common start of the three search seeds: tracks first, then the graph. Each call returns
    // a fresh string that the seed goes on appending to.
    const auto ready = [] {
        ByteString steps;
        appendStep(steps, kDeliver, threeTracks());
        appendStep(steps, kDeliver, graph());
        return steps;
    };
    ByteString text = ready();
    appendStep(text, kSearchText, "TOTAL");
    appendStep(text, kDeliver, progress(40));
    appendStep(text, kDeliver, searchAnswer(103000000));
    appendStep(text, kClockTick, "\x0a");

    ByteString motion = ready();
    appendStep(motion, kSearchMotion, ByteView("\x3c\x3c\x14\x14", 4));
    appendStep(motion, kPlayButton);
    appendStep(motion, kDeliver, searchAnswer(-1, 0));

    // The connection ends while the frame search has no answer yet. After the timer step the
    // tracks arrive again, followed by an answer to the search begun before the loss.
    ByteString lost = ready();
    appendStep(lost, kSearchFrame, "\x02");
    appendStep(lost, kServerCloses);
    appendStep(lost, kTimer);
    appendStep(lost, kDeliver, threeTracks());
    appendStep(lost, kDeliver, searchAnswer(90000000));

    // Does not begin with ready(): the short engine entries have to be the first track list here,
    // and the full list comes only after the refresh.
    ByteString engines;
    appendStep(engines, kDeliver, engineEntriesOnly());
    appendStep(engines, kDeliver, graph());
    appendStep(engines, kRefresh);
    appendStep(engines, kDeliver, threeTracks());
    appendStep(engines, kTimer);

    return writeSeed(folder, "text_search", text) &&
           writeSeed(folder, "motion_search_cancelled", motion) &&
           writeSeed(folder, "frame_search_connection_lost", lost) &&
           writeSeed(folder, "engine_entries_then_refresh", engines);
}

// --- the server: steps that send a request or let time pass ---------------------------

constexpr std::uint8_t kSend = 0;
// 3 + 4k lets k times 20 ms pass (k 1..63).
constexpr std::uint8_t pause(int steps) { return static_cast<std::uint8_t>(3 + 4 * steps); }

// Wraps one protocol message in a kSend step, so a seed mixes requests and pauses in the order
// they are appended.
template <typename M>
void request(ByteString& steps, const M& message, bool checked = false) {
    appendStep(steps, kSend, qmp::buildMessage(message, checked));
}

bool writeServerSeeds(const fs::path& folder) {
    using server::DemoArchive;
    // Taken from the clock at each run, so the server seeds' bytes change from day to day.
    const std::int32_t today = server::todayDateCode();
    const std::int32_t yesterday = server::dayBefore(today);
    const double todayValue = OstrelLibNew::YmdToDate(today);
    const std::string yesterdayFile = DemoArchive::ShortFileName(1, yesterday, 9);

    qmp::CreateTracksRequest tracks;
    // Three sources and one file make four tracks; the data requests below name 1001 and 1004.
    tracks.sourceIds = {1, 2, 5};
    tracks.filePaths = {yesterdayFile};

    ByteString playback;
    request(playback, tracks);
    request(playback, qmp::FrameRequest{{today, 90000000}, 0});
    request(playback, qmp::DataRequest{1001});
    appendStep(playback, pause(10));
    request(playback, qmp::FrameRequest{{today, 100000000}, -200});
    request(playback, qmp::DataRequest{1004});
    appendStep(playback, pause(20));

    qmp::CreateTracksRequest oneTrack;
    oneTrack.sourceIds = {1};
    qmp::MDRequest motion;
    motion.from = {today, 80000000};
    motion.to = {today, 120000000};
    motion.sourceId = 1001;
    motion.field6 = 2;
    motion.area[2] = motion.area[3] = 100;
    motion.field16 = 10;
    qmp::TextSearchRequest text;
    text.from = {yesterday, 80000000};
    text.to = {today, 120000000};
    text.sourceId = 2;
    text.filter = "TOTAL";
    qmp::GraphRequest graphAsked;
    graphAsked.sourceId = 1;
    graphAsked.graphSetting = 1;
    // The 24.0 keeps the division in floating point; 8 / 24 in integers would be 0. The graph runs
    // from 08:00 to 12:00.
    graphAsked.start = todayValue + 8 / 24.0;
    graphAsked.end = todayValue + 12 / 24.0;
    ByteString searches;
    request(searches, oneTrack);
    request(searches, motion);
    appendStep(searches, pause(30));
    request(searches, text);
    // Only 40 ms pass before the cancel, against 600 ms after the motion search, so that it can
    // meet a text search still at work.
    appendStep(searches, pause(2));
    request(searches, qmp::CancelRequest{});
    request(searches, graphAsked);
    appendStep(searches, pause(50));

    ByteString exports;
    request(exports, oneTrack);
    // The first frame request carries -10 and the two after it 1, while the time moves on by 200
    // ms each.
    std::int32_t last = -10;
    for (std::int32_t ms : {0, 200, 400}) {
        request(exports, qmp::FrameDataRequest{{today, 90000000 + ms}, last, 1001});
        last = 1;
    }
    request(exports, qmp::FrameDataRequest{{yesterday, 110000000}, -10, 1});

    ByteString archive;
    request(archive, qmp::StreamNGNInfoRequest{});
    request(archive, qmp::SrcFileRequest{false, 1});
    request(archive, qmp::ArchieveStructureRequest{});
    // The archive folders are the months before this one: the last of them.
    int year = today / 10000;
    // For 20260115 this is 1 - 1 = 0, which the branch below turns into December of the year
    // before: "2025-12".
    int month = today / 100 % 100 - 1;
    if (month == 0) {
        month = 12;
        --year;
    }
    char folderName[16];
    std::snprintf(folderName, sizeof folderName, "%04d-%02d", year, month);
    request(archive, qmp::ArchFileRequest{folderName});
    const std::string path = "SRC\\Gate\\" + DemoArchive::ShortFileName(1, yesterday, 8);
    request(archive, qmp::FileFunctionRequest{path, 0});
    request(archive, qmp::FileFunctionRequest{yesterdayFile, 1});

    qmp::TextCountRequest count;
    count.from = {yesterday, 0};
    count.to = {today, 235959999};
    count.sourceId = 2;
    count.filters = {"TOTAL", "CASH"};
    // Must match the number of filters listed above.
    count.filterCount = 2;
    ByteString counts;
    request(counts, count, true);

    ByteString again;
    request(again, qmp::SessionRequest{});
    request(again, qmp::LoginRequest{"demo", "0000000000000000000000000000000000000000"});
    request(again, qmp::DataRequest{1});
    appendStep(again, pause(5));
    request(again, qmp::DataRequest{6});
    appendStep(again, pause(60));

    return writeSeed(folder, "playback", playback) && writeSeed(folder, "searches", searches) &&
           writeSeed(folder, "export_frames", exports) && writeSeed(folder, "archive", archive) &&
           writeSeed(folder, "text_count_checked", counts) &&
           writeSeed(folder, "session_again", again);
}

}  // namespace

// Exits with 2 for wrong usage, 1 when a seed cannot be written and 0 otherwise. The first failed
// write ends the run, leaving the seeds written before it in place. The subfolder names have to
// match the harnesses that read them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    if (!writeAviExportSeeds(folder / "avi_export") ||
        !writePlayerSeeds(folder / "player_answers") ||
        !writeServerSeeds(folder / "server_requests")) {
        std::fprintf(stderr, "write_fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
