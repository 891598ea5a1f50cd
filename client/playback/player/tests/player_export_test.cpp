// The AVI export as the player runs it on its session: when "Export
// selection" starts, the requests and answers on the socket, the controls
// during and after it, and every way it ends early (each reported, each
// leaving no file and an older export intact; the unload silently).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/translation.h"
#include "client/playback/export/avi_file_name.h"
#include "client/playback/tests/support/player_fixture.h"
#include "client/playback/tests/support/riff_reader.h"
#include "platform/tests/support/temp_folder.h"
#include "platform/tests/support/test_jpeg.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::Sent;
using testing::frame;
using testing::PlayerTest;

constexpr double kDay = 46000;  // the fixture's day
// Times of day are seconds since midnight, so this is 28800.
constexpr double kEight = 8 * 3600.0;

// Builds the server's answer to a frame request: field 3 is the frame's id, field 4 the data type
// in one byte and field 2 the picture. Type 1 is the one the export takes; a 2 ends it with
// "Invalid data type - 2".
ByteString frameAnswer(std::int32_t id, const ByteString& jpeg, std::uint8_t type = 1) {
    return frame({{1, "0030"},
                  {3, CommonLib::LongToStr(id)},
                  {4, ByteString(1, static_cast<char>(type))},
                  {2, jpeg}});
}

class PlayerExportTest : public PlayerTest {
public:
    // Ready, with the time line showing 08:00:00 to 08:00:01 and all of it
    // selected: an export of six moments, 200 ms apart.
    void readyWithSelection() {
        // The order matters. The zoom makes the player ask for a graph, and only the answer makes
        // it ready again. The selection comes last because its ends are positions on the scale of
        // the range shown: 0 is 08:00:00 and the maximum 08:00:01 only after the zoom.
        toReady();
        player->ZoomTo(kEight, kEight + 1);
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
        ASSERT_EQ(player->State(), PlayerState::PlayerReady);
        player->TimelineSelectionChanged(true, 0, TimelineModel::kMaximum);
        socket().takeSent();
    }
    // An export running, its first frame in, where an older export lies.
    void exportOverAnOlderFile() {
        readyWithSelection();
        fs::create_directories(exports);
        // Known content under the name the export will use, so a test can tell whether the older
        // file was touched.
        test::writeFileBytes(target, "an older export");
        player->SelectionExport();
        socket().deliver(frameAnswer(1, jpeg));
        // After one answer out of six the export must still be running, otherwise the early ends
        // would have nothing to interrupt.
        ASSERT_TRUE(player->Export().Running());
    }
    // Hands out the frame requests sent since the last call. The export asks for one frame at a
    // time, so after each answer a single new request is expected.
    std::vector<Sent> requests() { return sentWithCode("0029"); }
    std::vector<std::string> exportEntries() const {
        std::vector<std::string> names;
        // A folder that was never made counts as empty. Without this check the directory_iterator
        // would throw.
        if (!fs::exists(exports)) return names;
        for (const auto& entry : fs::directory_iterator(exports))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The text expected in the message window: the translated sentence, then the reason in
    // brackets. The reason is widened character by character, which is right for plain ASCII only.
    std::u16string failure(const std::string& reason) {
        return Translation::GetText(147) + u" (" + std::u16string(reason.begin(), reason.end()) +
               u")";
    }

    const fs::path exports = ExportsFolder();
    const fs::path target = exports / "Cam 3.avi";
    // The 320 x 240 size shows up again in the header of the written file when the settings don't
    // ask for scaling.
    const ByteString jpeg = test::makeSolidJpeg(320, 240, rgbColor(20, 40, 230));
};

// Each case lacks one condition for an export. The refusal is silent: the state stays, nothing
// goes to the server, and neither a message nor a file appears.
TEST_F(PlayerExportTest, NothingStartsWithoutAReadyPlayerATrackAndASelection) {
    struct Case {
        const char* name;
        std::function<void(PlayerExportTest&)> setUp;
    };
    const Case cases[] = {
        {"not ready yet", [](PlayerExportTest& t) { t.toTracksRequested(); }},
        {"ready, no selection", [](PlayerExportTest& t) { t.toReady(); }},
        {"a selection that was cleared",
         [](PlayerExportTest& t) {
             t.toReady();
             t.player->TimelineSelectionChanged(true, 10, 20);
             t.player->TimelineSelectionChanged(false, 0, 0);
         }},
        {"a player without tracks",
         [](PlayerExportTest& t) {
             t.open({0}, {""});
             t.player->TimelineSelectionChanged(true, 10, 20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so a selection or a track list from the one before can't
        // satisfy the condition under test.
        restart();
        c.setUp(*this);
        const PlayerState before = player->State();
        socket().takeSent();
        player->SelectionExport();
        EXPECT_EQ(player->State(), before);
        EXPECT_TRUE(requests().empty());
        EXPECT_FALSE(player->Export().Running());
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(exportEntries().empty());
    }
}

// Follows a whole export. The player asks for a moment, the test answers with an id and a picture,
// and the answer brings the next request until the end of the selection. Both ends count: one
// second at 200 ms a step gives 6 moments, not 5.
TEST_F(PlayerExportTest, TheSelectionOfTheGraphTrackGoesToAFileAndThePlayerIsReadyAgain) {
    readyWithSelection();
    host.options.aviResolution = 1;
    host.options.aviFrameRate = 2;
    player->SelectionExport();

    EXPECT_EQ(player->State(), PlayerState::PlayerExporting);
    // Held by reference, so the checks after the loop see the panel as the finished export left
    // it.
    const PlayerPanel& panel = player->Panel();
    EXPECT_EQ(panel.playCaption, Translation::GetText(70));
    EXPECT_TRUE(panel.playEnabled);
    EXPECT_FALSE(panel.controlsEnabled);
    EXPECT_FALSE(panel.clockRunning);
    EXPECT_TRUE(panel.progressShown);
    EXPECT_EQ(panel.progress, 0);
    EXPECT_FALSE(panel.timeline.hasSelection);
    // Guards the wait for a frame: when it fires, the export ends with "Frame timeout".
    EXPECT_TRUE(timer().armedWith(std::chrono::milliseconds(20000)));

    const std::int32_t day = OstrelLibNew::DateToYmd(kDay);
    std::vector<std::int32_t> asked;
    std::vector<std::int32_t> lastIds;
    // The repeated 8 and 10 stand for moments at which the server has no newer picture. They let
    // the checks on the file tell moments from stored pictures.
    const std::vector<std::int32_t> ids = {7, 8, 8, 9, 10, 10};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::vector<Sent> sent = requests();
        ASSERT_EQ(sent.size(), 1u) << i;
        const auto& fields = sent[0].fields;
        // An unreadable position becomes a pair of zeros, so the comparison with the day fails
        // instead of an empty optional being read.
        const DateTimeCodes position =
            TimeDatePairFromBinary(fields.at(2)).value_or(DateTimeCodes{});
        EXPECT_EQ(position.dateCode, day);
        EXPECT_EQ(CommonLib::StrToInteger(fields.at(5)), 1001);  // the engine of the graph track
        asked.push_back(position.timeCode);
        // Each request names the last frame received, which is how a repeat can be recognised.
        // Before the first answer it is -10.
        lastIds.push_back(CommonLib::StrToLong(fields.at(3)));
        EXPECT_NEAR(player->PlayerTime(), kEight + 0.2 * static_cast<double>(i), 1e-6);
        socket().deliver(frameAnswer(ids[i], jpeg));
    }
    EXPECT_TRUE(requests().empty());
    // Time codes hold the digits of hours, minutes, seconds and milliseconds: 80000200 is
    // 08:00:00.200.
    EXPECT_EQ(asked, (std::vector<std::int32_t>{80000000, 80000200, 80000400, 80000600, 80000800,
                                                80001000}));
    // The ids of the answers, one step later: the answer 7 to the first request appears in the
    // second, and the last 10 is never sent back.
    EXPECT_EQ(lastIds, (std::vector<std::int32_t>{-10, 7, 8, 8, 9, 10}));

    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_EQ(panel.playCaption, Translation::GetText(73));
    EXPECT_TRUE(panel.controlsEnabled);
    EXPECT_TRUE(panel.clockRunning);
    EXPECT_FALSE(panel.progressShown);
    EXPECT_EQ(panel.speed, 0);
    EXPECT_EQ(player->SavedSpeed(), playback::kNormalSpeed);
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_NEAR(player->PlayerTime(), kEight + 1, 1e-6);  // the last moment exported
    // The message window says where the file went.
    EXPECT_EQ(host.messages,
              (std::vector<std::u16string>{u"AVI export written to " + target.u16string()}));

    // The finished export is the only entry, so no working file is left beside it.
    ASSERT_EQ(exportEntries(), std::vector<std::string>{"Cam 3.avi"});
    const ByteString file = test::readFileBytes(target);
    // A repeated id adds no picture: six answers with four different ids give four chunks, while
    // the index still has an entry for each moment, so the playing time is kept.
    EXPECT_EQ(test::le32(file, 48), 4u);   // chunks: 7, 8, 9, 10
    EXPECT_EQ(test::le32(file, 140), 6u);  // one entry per moment
    EXPECT_EQ(test::le32(file, 64), 320u);
    // Microseconds for each frame: 200000 is five frames a second.
    EXPECT_EQ(test::le32(file, 32), 200000u);
}

// The lowest settings scale the 320 x 240 picture down and take one moment a second, so the
// selected second yields just two requests, for its start and its end.
TEST_F(PlayerExportTest, TheSettingsChooseSizeAndRate) {
    readyWithSelection();
    host.options.aviResolution = 0;  // 300 x 200
    host.options.aviFrameRate = 0;   // one a second
    player->SelectionExport();
    ASSERT_EQ(requests().size(), 1u);
    socket().deliver(frameAnswer(1, jpeg));
    ASSERT_EQ(requests().size(), 1u);  // 08:00:01
    socket().deliver(frameAnswer(2, jpeg));
    ASSERT_EQ(player->State(), PlayerState::PlayerReady);
    const ByteString file = test::readFileBytes(target);
    EXPECT_EQ(test::le32(file, 64), 300u);
    EXPECT_EQ(test::le32(file, 68), 200u);
    EXPECT_EQ(test::le32(file, 32), 1000000u);
}

// A late frame must neither start a file nor disturb a ready player. The 300 in the log line is
// the number of the ready state.
TEST_F(PlayerExportTest, AnAnswerWhenNoExportRunsIsLoggedAndDropped) {
    toReady();
    socket().deliver(frameAnswer(3, jpeg));
    EXPECT_NE(std::find(host.log.begin(), host.log.end(),
                        "10 Player(1) - ProcessFrameDataResponse at invalid State=300"),
              host.log.end());
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_TRUE(exportEntries().empty());
}

// Every way an export ends early, after one frame was written: the reason
// in the message window, the player refreshed (it reconnects), no file left
// and the older export of that name untouched.
TEST_F(PlayerExportTest, EachEarlyEndSaysWhyAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void(PlayerExportTest&)> end;
        std::string reason;
    };
    const Case cases[] = {
        {"silence", [](PlayerExportTest& t) { t.timer().fire(); }, "Frame timeout"},
        {"close", [](PlayerExportTest& t) { t.socket().closeFromServer(); },
         "Socket closed by remote side"},
        {"wrong type", [](PlayerExportTest& t) { t.socket().deliver(frameAnswer(2, t.jpeg, 2)); },
         "Invalid data type - 2"},
        {"Cancel", [](PlayerExportTest& t) { t.player->PlayButtonClick(); },
         "Export interrupted by user"},
        {"socket error", [](PlayerExportTest& t) { t.socket().fail(10054, "Connection reset"); },
         "Socket error - Connection reset"},
        {"refused send",
         [](PlayerExportTest& t) {
             // The socket still delivers in this state but refuses to send. The second frame is
             // accepted, and the export ends when it tries to ask for the third.
             t.socket().setState(SocketState::Closing);
             t.socket().deliver(frameAnswer(2, t.jpeg));
         },
         "Socket not connected"},
        {"day reload", [](PlayerExportTest& t) { t.player->DayPicked(kDay + 1); },
         "Export interrupted by user"},
        {"next day", [](PlayerExportTest& t) { t.player->NextDay(); },
         "Export interrupted by user"},
        {"moved", [](PlayerExportTest& t) { t.player->SetPlayerDateTime(kDay, kEight + 0.5); },
         "Export interrupted by user"},
        {"reload", [](PlayerExportTest& t) { t.player->Reload(false); },
         "Export interrupted by user"},
        {"refresh", [](PlayerExportTest& t) { t.player->Refresh(); }, "Export interrupted by user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // A failed ASSERT in the helper returns from the helper alone. This wrapper ends the test
        // as well, so no case runs without an export to interrupt.
        ASSERT_NO_FATAL_FAILURE(exportOverAnOlderFile());
        // The socket counts connects since it was made, so the check below needs the number from
        // before the end.
        const int connectsBefore = socket().connectCalls;

        c.end(*this);

        EXPECT_FALSE(player->Export().Running());
        // Exactly one message: the refresh that follows must not report a second reason for the
        // same end.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], failure(c.reason));
        EXPECT_EQ(exportEntries(), std::vector<std::string>{"Cam 3.avi"});
        EXPECT_EQ(test::readFileBytes(target), "an older export");
        // Refreshed: the session connects again, the progress frame is gone.
        EXPECT_GT(socket().connectCalls, connectsBefore);
        EXPECT_NE(player->State(), PlayerState::PlayerExporting);
        // A day reload goes on to ask for the new day's graph, with its own progress.
        if (c.reason != "Export interrupted by user") {
            EXPECT_FALSE(player->Panel().progressShown);
        }
        EXPECT_EQ(player->Panel().playCaption, Translation::GetText(73));
        // Removes the older export, so the next case can only find the one it writes itself.
        fs::remove_all(exports);
    }
}

// A move during an export ends the export first and is then carried out, not lost: the player
// stands at 01:00 two days later, with one message shown.
TEST_F(PlayerExportTest, WhatEndedTheExportGoesOnAfterwards) {
    readyWithSelection();
    player->SelectionExport();
    socket().deliver(frameAnswer(1, jpeg));
    player->SetPlayerDateTime(kDay + 2, 3600);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(player->PlayerDate(), kDay + 2);
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 3600);
}

TEST_F(PlayerExportTest, AFileThatCannotBeCreatedEndsTheExportAtOnce) {
    readyWithSelection();
    // A plain file takes the folder's place, so the folder can't be made and the export fails
    // before its first request.
    test::writeFileBytes(exports, "a file where the folder should be");
    player->SelectionExport();
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(player->Export().Running());
    ASSERT_EQ(host.messages.size(), 1u);
    const std::u16string prefix = failure("File error - ");
    // The rest of the message is the system's own text, which differs between machines. Only the
    // start is compared, without the closing bracket that failure() adds.
    EXPECT_EQ(host.messages[0].substr(0, prefix.size() - 1), prefix.substr(0, prefix.size() - 1));
    EXPECT_EQ(test::readFileBytes(exports), "a file where the folder should be");
}

TEST_F(PlayerExportTest, AnUnloadDropsThePartialFileQuietly) {
    ASSERT_NO_FATAL_FAILURE(exportOverAnOlderFile());
    // The log also holds the lines of the start. Looking only from here on ties the entry to the
    // unload.
    const std::size_t logBefore = host.log.size();
    player->Unload(false);
    EXPECT_FALSE(player->Export().Running());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(exportEntries(), std::vector<std::string>{"Cam 3.avi"});
    EXPECT_EQ(test::readFileBytes(target), "an older export");
    bool logged = false;
    for (std::size_t i = logBefore; i < host.log.size(); ++i)
        logged = logged || host.log[i].find("AVI export abandoned") != std::string::npos;
    EXPECT_TRUE(logged);
    // No reconnect either.
    EXPECT_NE(player->State(), PlayerState::PlayerConnecting);
}

}  // namespace
}  // namespace ostrel
