// The AVI export of a player against the bundled recording server, on real
// sockets, offscreen: the file read back by ffprobe and ffmpeg, the pixels of
// the exact-size path against the server's own picture, the failures the
// server can cause, and source names that try to leave the exports folder.
//
// ffprobe and ffmpeg (Debian's ffmpeg package) check the files. Without them
// the checks that need them skip, unless OSTREL_REQUIRE_FFPROBE is set (CI
// sets it): then they fail.

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QDate>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/protocol_values.h"
#include "client/playback/export/avi_file_name.h"
#include "client/playback/player/player_session.h"
#include "client/playback/tests/support/fake_player_host.h"
#include "client/playback/tests/support/riff_reader.h"
#include "platform/session_platform.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "server/recordings.h"
#include "server/server_config.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kLongName(300, 'L');

// Beside the shipped sources: a source of the export's own size, two with
// names that try to leave the exports folder, and users whose connections
// never answer an export or answer it with the wrong data type.
std::string extraConfig() {
    return std::string(R"(
[source 21]
name = Small
type = image
width = 320
height = 240
fps = 5
quality = 90

[source 22]
name = ../../x\y
type = image
width = 320
height = 240
fps = 5

[source 23]
name = )") +
           kLongName +
           R"(
type = image
width = 320
height = 240
fps = 5

[user silent]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = no-answer:0029

[user typed]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = export-data-type:2

[user corrupt]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = corrupt-jpeg:0030@2

[user huge]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = huge-jpeg-header

[user minus]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = export-first-id:-10

[user repeat]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = repeat-frame-id
)";
}

// Runs a command; its standard output and error together.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return "(could not run " + command + ")";
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

bool haveTool(const std::string& tool) {
    return run("command -v " + tool + " >/dev/null && echo yes") == "yes\n";
}

// key=value lines of ffprobe's default writer.
std::map<std::string, std::string> keyValues(const std::string& text) {
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (const std::size_t eq = line.find('='); eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

// Every file under the folder with its size, the exports folder left out.
std::map<std::string, std::uintmax_t> snapshot(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> out;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        if (relative.rfind("exports", 0) == 0) continue;
        out[relative] = entry.is_regular_file() ? entry.file_size() : 0;
    }
    return out;
}

// Yesterday as a date value (fully recorded, whatever the time of day).
double yesterday() {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()) - 1);
}

class AviExportEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.startWithConfig(test::BundledServer::shippedConfig() + extraConfig()))
            GTEST_SKIP() << "the recording-server program is not built";
        host.now = yesterday() + 0.5;
        host.hash = PWHash::fromPassword("demo");
        host.userName = "demo";
        host.options.aviResolution = 1;  // 320 x 240
        host.options.aviFrameRate = 2;   // 5 a second
    }

    // A ready player of one source track, showing start..end of yesterday
    // with all of it selected.
    void openPlayer(std::int16_t source, double start, double end,
                    PlayerTimeouts timeouts = PlayerTimeouts{}) {
        player = std::make_unique<Player>(makeQtSessionPlatform(), host, view, timeouts);
        host.owned = &player;
        player->InitPlayer(1, "Player", "127.0.0.1", server.port(), false);
        player->LoadTracks({0, source}, {""});
        ASSERT_TRUE(test::runEventsUntil([&] {
            return player->State() == PlayerState::PlayerReady;
        })) << logText();
        player->ZoomTo(start, end);
        ASSERT_TRUE(test::runEventsUntil([&] {
            return player->State() == PlayerState::PlayerReady;
        })) << logText();
        player->TimelineSelectionChanged(true, 0, TimelineModel::kMaximum);
    }
    // Exports the selection; true when it ended (either way).
    bool exportSelection() {
        player->SelectionExport();
        if (!player->Export().Running()) return false;
        return test::runEventsUntil([&] { return !player->Export().Running(); }, 60000);
    }
    // The one message of an export that ended well: where its file is.
    static std::vector<std::u16string> writtenTo(const fs::path& file) {
        return {u"AVI export written to " + file.u16string()};
    }
    std::vector<std::string> exportEntries() const {
        std::vector<std::string> names;
        if (!fs::exists(ExportsFolder())) return names;
        for (const auto& entry : fs::directory_iterator(ExportsFolder()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string logText() const {
        std::string out;
        for (const std::string& line : host.log) out += line + "\n";
        return out;
    }
    bool needTools() {
        if (haveTool("ffprobe") && haveTool("ffmpeg")) return true;
        if (std::getenv("OSTREL_REQUIRE_FFPROBE") != nullptr) {
            ADD_FAILURE() << "ffprobe and ffmpeg are required here (scripts/install-deps.sh)";
        }
        return false;
    }

    test::BundledServer server;
    testing::FakePlayerHost host;
    testing::FakePlayerView view;
    std::unique_ptr<Player> player;
};

TEST_F(AviExportEndToEndTest, AStretchOfA25FpsSourceReadsBackAs5FpsRawVideo) {
    if (!needTools()) GTEST_SKIP() << "ffprobe/ffmpeg not installed";
    // Source 1 is 640 x 480 at 25 frames a second: every 200 ms step of
    // 10:00:00 to 10:00:02 brings a new frame, so no index entry repeats a
    // chunk and ffprobe's frame count (which counts chunks) is the steps'.
    openPlayer(1, 36000, 36002);
    ASSERT_TRUE(exportSelection());
    const fs::path file = ExportsFolder() / "Entrance.avi";
    EXPECT_EQ(host.messages, writtenTo(file));
    ASSERT_EQ(player->State(), PlayerState::PlayerReady);
    ASSERT_EQ(exportEntries(), std::vector<std::string>{"Entrance.avi"});
    constexpr int kSteps = 11;  // 10:00:00.0, 00.2, ... 02.0
    const ByteString bytes = test::readFileBytes(file);
    EXPECT_EQ(test::le32(bytes, 48), static_cast<std::uint32_t>(kSteps));
    EXPECT_EQ(test::le32(bytes, 140), static_cast<std::uint32_t>(kSteps));

    const auto probe = keyValues(run(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,pix_fmt,width,height,r_frame_rate,nb_frames,nb_read_frames,"
        "duration -of default=noprint_wrappers=1 '" +
        file.string() + "'"));
    EXPECT_EQ(probe.at("codec_type"), "video");
    EXPECT_EQ(probe.at("codec_name"), "rawvideo");
    EXPECT_EQ(probe.at("pix_fmt"), "bgr24");
    EXPECT_EQ(probe.at("width"), "320");
    EXPECT_EQ(probe.at("height"), "240");
    EXPECT_EQ(probe.at("r_frame_rate"), "5/1");
    EXPECT_EQ(probe.at("nb_frames"), std::to_string(kSteps));
    EXPECT_EQ(probe.at("nb_read_frames"), std::to_string(kSteps));
    EXPECT_NEAR(std::stod(probe.at("duration")), kSteps * 0.2, 1e-6);
    const std::string streams =
        run("ffprobe -v error -show_entries stream=index -of csv=p=0 '" + file.string() + "'");
    EXPECT_EQ(streams, "0\n");  // one stream
    EXPECT_EQ(run("ffmpeg -nostdin -v error -i '" + file.string() + "' -f null -"), "");
}

TEST_F(AviExportEndToEndTest, RepeatedFramesKeepTheStreamLengthInTheHeader) {
    if (!needTools()) GTEST_SKIP() << "ffprobe/ffmpeg not installed";
    // Source 21 has 5 frames a second; at 10 a second every frame serves
    // two steps. ffprobe's -count_frames counts chunks, so only the
    // header's frame count and duration are checked.
    host.options.aviFrameRate = 3;
    openPlayer(21, 36000, 36001);
    ASSERT_TRUE(exportSelection());
    const fs::path file = ExportsFolder() / "Small.avi";
    const auto probe =
        keyValues(run("ffprobe -v error -show_entries stream=r_frame_rate,nb_frames,duration "
                      "-of default=noprint_wrappers=1 '" +
                      file.string() + "'"));
    EXPECT_EQ(probe.at("r_frame_rate"), "10/1");
    EXPECT_EQ(probe.at("nb_frames"), "11");
    EXPECT_NEAR(std::stod(probe.at("duration")), 1.1, 1e-6);
    EXPECT_EQ(run("ffmpeg -nostdin -v error -i '" + file.string() + "' -f null -"), "");
}

TEST_F(AviExportEndToEndTest, TheExactSizePathKeepsTheServersPixels) {
    openPlayer(21, 36000, 36000);  // one moment
    ASSERT_TRUE(exportSelection());
    const ByteString bytes = test::readFileBytes(ExportsFolder() / "Small.avi");
    ASSERT_GT(bytes.size(), 240u + 8 + 320 * 240 * 3);
    const ByteView pixels = ByteView(bytes).substr(240, 320 * 240 * 3);

    // The server's picture of that moment, decoded here.
    const auto config = server::parseServerConfig(extraConfig()).config;
    ASSERT_TRUE(config);
    const server::SourceConfig& small = *config->findSource(21);
    const DateTimeCodes at{OstrelLibNew::DateToYmd(yesterday()), 100000000};
    const server::RecordedFrame frame = server::recordedFrameIn(
        small, at, server::RecordedSpan{{at.dateCode, 0}, {at.dateCode, 235959999}});
    ASSERT_TRUE(frame.recorded);
    const ByteString jpeg = server::recordedData(small, frame);
    std::vector<unsigned char> decoded(320 * 240 * 3);
    tjhandle tj = tjInitDecompress();
    ASSERT_EQ(tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), decoded.data(), 320, 0, 240,
                            TJPF_BGR, 0),
              0);
    tjDestroy(tj);

    // Rows are stored bottom-up; the stamp covers the top rows only.
    constexpr int kBelowStamp = 40;
    int differing = 0;
    for (int y = kBelowStamp; y < 240; ++y) {
        const ByteView fileRow = pixels.substr(static_cast<std::size_t>(239 - y) * 960, 960);
        const auto* ours = decoded.data() + static_cast<std::size_t>(y) * 960;
        if (std::memcmp(fileRow.data(), ours, 960) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // The stamp: white at the top left corner.
    const ByteView topLeft = pixels.substr(239 * 960, 3);
    EXPECT_EQ(topLeft, ByteView("\xFF\xFF\xFF", 3));
}

TEST_F(AviExportEndToEndTest, FailuresSayWhyAndLeaveNoFile) {
    struct Case {
        const char* user;
        std::string reason;
    };
    const Case cases[] = {
        {"silent", "Frame timeout"},
        {"typed", "Invalid data type - 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        host.userName = c.user;
        host.messages.clear();
        PlayerTimeouts timeouts;
        timeouts.frameData = 300ms;
        openPlayer(1, 36000, 36002, timeouts);
        ASSERT_TRUE(exportSelection());
        ASSERT_EQ(host.messages.size(), 1u);
        const std::u16string message = host.messages[0];
        EXPECT_EQ(std::string(message.begin() + static_cast<long>(message.find(u'(')) + 1,
                              message.end() - 1),
                  c.reason);
        EXPECT_TRUE(exportEntries().empty());
        player.reset();
    }
}

// Answers the export gets through: a picture that does not decode keeps the
// previous one (black before the first), a first id of -10 is a new frame,
// and an id that never changes gives one chunk for every step.
TEST_F(AviExportEndToEndTest, OddAnswersStillGiveACompleteFile) {
    struct Case {
        const char* user;
        std::uint32_t chunks;
        bool black;  // the picture below the stamp
    };
    const Case cases[] = {
        {"corrupt", 11, false},
        {"huge", 11, true},
        {"minus", 11, false},
        {"repeat", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        host.userName = c.user;
        host.messages.clear();
        openPlayer(1, 36000, 36002);
        ASSERT_TRUE(exportSelection());
        EXPECT_EQ(host.messages, writtenTo(ExportsFolder() / "Entrance.avi"));
        const ByteString bytes = test::readFileBytes(ExportsFolder() / "Entrance.avi");
        EXPECT_EQ(test::le32(bytes, 48), c.chunks);
        EXPECT_EQ(test::le32(bytes, 140), 11u);
        ASSERT_GT(bytes.size(), 240u + 320 * 240 * 3);
        const ByteView row = ByteView(bytes).substr(240 + 100 * 960, 960);  // 140 rows from the top
        EXPECT_EQ(row.find_first_not_of('\0') == ByteView::npos, c.black);
        player.reset();
        fs::remove_all(ExportsFolder());
    }
}

TEST_F(AviExportEndToEndTest, AServerThatGoesAwayEndsTheExport) {
    host.userName = "silent";  // the export waits for an answer that never comes
    openPlayer(1, 36000, 36002);
    player->SelectionExport();
    ASSERT_TRUE(player->Export().Running());
    server.stop();
    ASSERT_TRUE(test::runEventsUntil([&] { return !player->Export().Running(); }));
    ASSERT_EQ(host.messages.size(), 1u);
    const std::u16string message = host.messages[0];
    EXPECT_NE(message.find(u"(Socket closed by remote side)"), std::u16string::npos);
    EXPECT_TRUE(exportEntries().empty());
}

TEST_F(AviExportEndToEndTest, HostileNamesLandSanitisedInTheExportsFolder) {
    const fs::path data = dataFolder();
    const auto before = snapshot(data);
    for (const std::int16_t source : {22, 23}) {
        host.messages.clear();
        openPlayer(source, 36000, 36000.4);
        ASSERT_TRUE(exportSelection());
        // Where the file went: inside the exports folder.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].rfind(writtenTo(ExportsFolder())[0] + u"/", 0), 0u);
        player.reset();
    }
    std::vector<std::string> expected = {SanitizeExportName("../../x\\y") + ".avi",
                                         SanitizeExportName(kLongName) + ".avi"};
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> entries = exportEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
    for (const std::string& name : expected) EXPECT_LE(name.size(), kExportNameMaxBytes + 4);
    EXPECT_EQ(snapshot(data), before);
    // Where the name pointed: nothing there.
    EXPECT_FALSE(fs::exists(ExportsFolder() / ".." / ".." / "x\\y.avi"));
    EXPECT_FALSE(fs::exists(ExportsFolder() / ".." / "x\\y.avi"));
}

}  // namespace
}  // namespace ostrel
