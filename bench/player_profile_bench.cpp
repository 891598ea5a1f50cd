// A profile change to two players of four VGA tracks each (eight tiles on
// the wall), with the bundled server as its own program (found beside this
// one), so the process figures are the client's alone.
//
// BM_PlayerProfileChange: from the profile command until every track tile
// has drawn a frame the engines played back. Counters:
//   tiles_shown_s   the profile command to the eighth tile's first frame
//   players_ready_s the profile command to both players' graphs being in
//   server_graph_ms the server's own work for the two activity graphs (the
//                   same graph code, run here), reported apart from the
//                   round trips above
//   cpu_share       the client's CPU time over wall time (cores) while the
//                   eight tracks play at normal speed for ten seconds,
//                   with the wall's 100 ms refresh drawing them

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "bench/bench_client.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/playback/player/activity_graph.h"
#include "client/playback/player/player_session.h"
#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "platform/tests/support/bundled_server.h"
#include "server/activity.h"
#include "server/recordings.h"
#include "server/server_config.h"
#include "server/source_feed.h"

namespace ostrel {
namespace {

using bench::ProcessCpuSeconds;
using bench::RunEventsFor;

constexpr int kPlayers = 2;
constexpr int kTracks = 4;

// Sources 1 to 4, VGA.
std::string serverConfig() { return bench::ImageSourcesConfig(kTracks, 640, 480); }

// Two players, each of sources 1 to 4, each track on a 320 x 240 tile.
OstrelProfiles twoPlayers() {
    OstrelProfiles profiles;
    ProfileRecord& p = profiles.Profiles[1];
    p.SingleWindow = true;
    p.WindowWidth = 1920 * 15;
    p.WindowHeight = 1080 * 15;
    for (int n = 1; n <= kPlayers; ++n) {
        ProfilePlayerRecord player;
        player.Name = "Player " + std::to_string(n);
        for (std::int16_t s = 1; s <= kTracks; ++s)
            player.Tracks.push_back({kProfileSourceTrack, s, ""});
        player.TrackCount = kTracks;
        p.Players.push_back(player);
        for (std::int16_t t = 1; t <= kTracks; ++t) {
            ProfileMonitorRecord m;
            m.Left = 320 * (t - 1);
            m.Top = 240 * (n - 1);
            m.Width = 320;
            m.Height = 240;
            m.Source = t;
            m.Player = static_cast<std::uint8_t>(n);
            m.PlayerIndex = static_cast<std::int16_t>(n);
            m.SrcWidth = -1;
            p.Monitors.push_back(m);
        }
    }
    return profiles;
}

// The server's work for one player's graph: the graph track's source over
// the whole of today, in the time line's slots.
double serverGraphMilliseconds() {
    const server::ServerConfig config = server::parseServerConfig(serverConfig()).config.value();
    DateTimeCodes now;
    server::localCodes(server::WallClock::now(), now.dateCode, now.timeCode);
    const server::RecordedSpan span = server::sourceTrackSpan(now);
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kPlayers; ++n) {
        benchmark::DoNotOptimize(server::activityGraph(config.sources.front(), now.dateCode, span,
                                                       0, 86400000, graph::kSlotCount));
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void BM_PlayerProfileChange(benchmark::State& state) {
    test::BundledServer* bundled = bench::BundledServerWith(state, serverConfig());
    if (bundled == nullptr) {
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        bench::BenchClient client(bundled->port(), -1);
        AppMod& app = client.app;
        app.login().SetRights(UserRights(static_cast<std::int32_t>(UserRight::RightPlayback)));

        QWidget window;
        QtProfileMainWindowServices services;
        services.pumpEvents = [] { QCoreApplication::processEvents(); };
        QtProfileMainWindow main(window, services);
        AppModProfileTarget target(app, main);
        OstrelProfiles profiles = twoPlayers();
        ProfileApplier applier(profiles, target);

        AppModWallHost host(app, {});
        WallRefresh refresh(app.monitors().wall(), host);
        refresh.SizeBackBuffer(1920, 1080);
        QTimer wallTimer;
        wallTimer.setInterval(WallRefresh::kIntervalMs);
        QObject::connect(&wallTimer, &QTimer::timeout, [&] { refresh.MonitorTimer_Timer(); });
        wallTimer.start();

        const auto players = [&] {
            std::vector<Player*> open;
            for (std::int16_t n = 1; n <= app.players().LastPlayerSlot(); ++n) {
                if (Player* p = PlayerSessionOf(app.players().Player(n))) open.push_back(p);
            }
            return open;
        };
        const auto allReady = [&] {
            const std::vector<Player*> open = players();
            if (open.size() != kPlayers) return false;
            for (Player* p : open)
                if (p->State() != PlayerState::PlayerReady) return false;
            return true;
        };
        const auto tilesShown = [&] {
            int shown = 0;
            for (std::int16_t t = 1; t <= app.monitors().wall().LastTileIndex(); ++t) {
                const TSWMonitor& tile = *app.monitors().wall().Tile(t);
                if (tile.IsFree || tile.ReceiverIndex < 1) continue;
                PooledReceiver* r = app.receivers().Receiver(tile.ReceiverIndex);
                if (r != nullptr && r->GetSrcID() > 10 && tile.DataType == 1 &&
                    tile.LastFrameID > 0)
                    ++shown;
            }
            return shown;
        };

        QElapsedTimer clock;
        clock.start();
        applier.LoadProfileX(1);
        double readyAt = -1;
        double shownAt = -1;
        while (clock.elapsed() < 30000 && shownAt < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            const double now = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            if (readyAt < 0 && allReady()) readyAt = now;
            if (tilesShown() == kPlayers * kTracks) shownAt = now;
        }
        if (shownAt < 0) {
            state.SkipWithError("not every track tile showed a played-back frame");
            break;
        }

        // The eight play at normal speed: yesterday 09:00 onward.
        const double yesterday =
            static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-1)));
        for (Player* p : players()) {
            p->SetPlayerDateTime(yesterday, 9 * 3600);
            p->SpeedSliderChanged(2);
        }
        RunEventsFor(3000);
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer measured;
        measured.start();
        RunEventsFor(10000);
        const double seconds = static_cast<double>(measured.elapsed()) / 1000.0;
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        wallTimer.stop();

        state.counters["tiles_shown_s"] = shownAt;
        state.counters["players_ready_s"] = readyAt;
        state.counters["server_graph_ms"] = serverGraphMilliseconds();
        state.counters["cpu_share"] = cpu / seconds;
        state.counters["tiles"] = tilesShown();
        app.players().CloseAllPlayers();
        RunEventsFor(200);
    }
}

BENCHMARK(BM_PlayerProfileChange)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ostrel
