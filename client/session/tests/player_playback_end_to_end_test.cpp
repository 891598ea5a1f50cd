// A profile's player against the bundled recording server, offscreen, with
// the program's own main window and the real receivers: the player's tiles
// follow its playback engines, show exactly the recorded frame of the moment
// the player asks for (the server's own recordedFrame says which, and its
// picture decodes to the same pixels), "no data" in a recording gap, and stay
// on their tracks when the server sends its stream list again.

#include <gtest/gtest.h>

#include <QDate>
#include <cstdio>
#include <filesystem>
#include <set>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/cdib_section.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/profiles/file/profile_file.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/player_end_to_end.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "receiver/ostrel_rec.h"
#include "server/recordings.h"
#include "server/server_config.h"
#include "server/source_feed.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

// The main window's user: after every archive-structure request the server
// sends the stream list once more.
constexpr char kListerUser[] = R"(
[user lister]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = stream-list-after:0017
)";

constexpr std::uint8_t kPicture = 1;
constexpr std::uint8_t kNoData = 4;

std::int32_t yesterdayCode() {
    const QDate d = QDate::currentDate().addDays(-1);
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Yesterday's 08:00 recording of source 1, as the demo archive names it.
ByteString yesterdaysFirstFile() {
    const QDate d = QDate::currentDate().addDays(-1);
    char name[16];
    std::snprintf(name, sizeof name, "001%X%02d08.AVI", d.month(), d.day());
    return ByteString("SRC\\Entrance\\") + name;
}

// Profile 0: one player with sources 1 and 2 and yesterday's first file of
// source 1, and a tile for each of its tracks at 100 + 15i, as a saved
// single-window profile holds them.
std::vector<ProfileRecord> playerProfiles() {
    ProfileRecord empty;
    empty.Id = 1;
    empty.Name = "Empty";
    return {test::tiledPlayerProfile({{1, 1, {}}, {1, 2, {}}, {2, -1, yesterdaysFirstFile()}}),
            empty};
}

class PlayerPlaybackEndToEndTest : public test::PlayerEndToEndTest {
protected:
    void SetUp() override {
        if (!StartServer(test::BundledServer::shippedConfig() + kListerUser))
            GTEST_SKIP() << "the recording-server program is not built";
        ASSERT_NO_FATAL_FAILURE(SaveProfileFile("player_playback", playerProfiles()));
        bool ready = false;
        form = test::loadMainForm(FormOptions("lister:demo"), &ready);
        ASSERT_TRUE(ready);
    }

    ProfilePlayerControl* control(std::int16_t slot) {
        return dynamic_cast<ProfilePlayerControl*>(app().players().Player(slot));
    }
    OstrelRec* rec(std::int16_t receiver) {
        PooledReceiver* r = app().receivers().Receiver(receiver);
        return r ? r->control() : nullptr;
    }
    // Tile i of the wall shows the receiver of track i of the open player,
    // and that receiver follows an engine (never a configured source).
    bool tilesOnEngines(std::set<std::int16_t>* engines = nullptr) {
        const std::int16_t slot = openPlayer();
        if (slot == 0 || !control(slot)) return false;
        std::set<std::int16_t> ids;
        for (std::int16_t i = 1; i <= 3; ++i) {
            const std::int16_t r = control(slot)->GetReceiver(i);
            const TSWMonitor* tile = app().monitors().wall().Tile(i);
            if (r < 1 || !tile || tile->IsFree || tile->ReceiverIndex != r) return false;
            const std::int16_t id = app().receivers().Receiver(r)->GetSrcID();
            if (id <= 10) return false;
            ids.insert(id);
        }
        if (engines) *engines = ids;
        return ids.size() == 3;
    }
    // What the receiver of tile i last received: its moment as codes.
    std::optional<DateTimeCodes> moment(std::int16_t i) {
        OstrelRec* r = rec(app().monitors().wall().Tile(i)->ReceiverIndex);
        if (!r) return std::nullopt;
        double date = 0, time = 0;
        r->GetCurrentFrameDateTime(date, time);
        if (date < 1) return std::nullopt;
        return DateTimeCodes{OstrelLibNew::DateToYmd(date), OstrelLibNew::SecondsToHmsCode(time)};
    }
    server::RecordedFrame expected(std::int16_t source, DateTimeCodes at) {
        DateTimeCodes now;
        server::localCodes(server::WallClock::now(), now.dateCode, now.timeCode);
        for (const server::SourceConfig& s : sources)
            if (s.id == source) return server::recordedFrame(s, at, now);
        return {};
    }
};

// The source each track position plays.
constexpr std::int16_t kTrackSource[] = {0, 1, 2, 1};

TEST_F(PlayerPlaybackEndToEndTest, TilesShowTheRecordedFrameOfTheMomentAndStayOnTheirTracks) {
    ASSERT_TRUE(runEventsUntil([&] { return tilesOnEngines(); }));
    for (std::int16_t i = 1; i <= 3; ++i) {
        const TSWMonitor& tile = *app().monitors().wall().Tile(i);
        EXPECT_EQ(tile.Left, 100 + 15 * i);
        EXPECT_EQ(tile.Top, 100 + 15 * i);
    }
    PlayerWindow* player = app().players().Player(openPlayer());

    // A past moment: every tile gets the frame the recordings hold for it.
    const DateTimeCodes at{yesterdayCode(), 83000000};  // 08:30:00.000
    player->SendFrameRequest(at.dateCode, at.timeCode, 0);
    for (std::int16_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const server::RecordedFrame frame = expected(kTrackSource[i], at);
        ASSERT_TRUE(frame.recorded);
        // With the decoder pool the picture of a frame comes back a little
        // after the frame itself.
        ASSERT_TRUE(runEventsUntil([&] {
            if (moment(i) != frame.at || app().monitors().wall().Tile(i)->DataType != kPicture)
                return false;
            OstrelRec* r = rec(app().monitors().wall().Tile(i)->ReceiverIndex);
            const PictureView shown = r->GetImage();
            return shown.bits != nullptr && shown.frameID == r->GetCurrentFrameID();
        }));
        OstrelRec* r = rec(app().monitors().wall().Tile(i)->ReceiverIndex);
        ASSERT_NE(r, nullptr);
        cDIBSection want;
        ASSERT_EQ(JPG::decodeJpegToDib(want, server::recordedData(source(kTrackSource[i]), frame),
                                       r->decodeScale()),
                  JpegStatus::Ok);
        // The picture is decoded beside the user-interface thread: it shows
        // once its decode ends.
        const auto differentRows = [&] {
            const PictureView view = r->GetImage();
            if (view.bits == nullptr || view.width != want.dib_width() ||
                view.height != want.dib_height())
                return -1;
            const std::size_t rowBytes = static_cast<std::size_t>(view.width) * 4;
            int rows = 0;
            for (int y = 0; y < view.height; ++y) {
                rows += std::memcmp(view.bits + y * view.stride,
                                    want.DIBSectionBitsPtr() + y * want.BytesPerScanLine(),
                                    rowBytes) != 0;
            }
            return rows;
        };
        runEventsUntil([&] { return differentRows() == 0; });
        EXPECT_EQ(differentRows(), 0);
    }

    // 08:07:30 lies in source 1's gap minute (and so in the file's): "no
    // data" there, while source 2 shows its frame.
    const DateTimeCodes gap{yesterdayCode(), 80730000};
    player->SendFrameRequest(gap.dateCode, gap.timeCode, 0);
    const server::RecordedFrame second = expected(2, gap);
    ASSERT_TRUE(second.recorded);
    EXPECT_TRUE(runEventsUntil([&] {
        return app().monitors().wall().Tile(1)->DataType == kNoData &&
               app().monitors().wall().Tile(3)->DataType == kNoData && moment(2) == second.at;
    }));

    // The stream list again: every receiver was released, the player got
    // new ones and new engines, and each tile still shows its own track.
    std::set<std::int16_t> before;
    ASSERT_TRUE(tilesOnEngines(&before));
    ASSERT_TRUE(form->session().BrowserArchStructure());
    std::set<std::int16_t> after;
    ASSERT_TRUE(runEventsUntil([&] {
        if (!tilesOnEngines(&after)) return false;
        for (std::int16_t id : after)
            if (before.count(id)) return false;
        return true;
    })) << "the tiles left their tracks, or no new engines came";
    std::int16_t tiles = 0;
    for (std::int16_t n = 1; n <= app().monitors().wall().LastTileIndex(); ++n)
        tiles += !app().monitors().wall().Tile(n)->IsFree;
    EXPECT_EQ(tiles, 3);

    // Closing the player gives back its receivers and its tiles.
    const std::int16_t slot = openPlayer();
    std::vector<std::int16_t> borrowed;
    for (std::int16_t i = 1; i <= 3; ++i) borrowed.push_back(control(slot)->GetReceiver(i));
    app().players().ClosePlayer(slot);
    for (std::int16_t r : borrowed) EXPECT_FALSE(app().players().IsReceiverOwnedByPlayer(r)) << r;
    for (std::int16_t n = 1; n <= app().monitors().wall().LastTileIndex(); ++n)
        EXPECT_TRUE(app().monitors().wall().Tile(n)->IsFree) << n;
}

}  // namespace
}  // namespace ostrel
