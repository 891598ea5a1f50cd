// A player plays a 1080p source of 25 pictures a second into one wall tile,
// as a user plays a recorded day: the player's own clock (its timer at the
// PlaybackTimerInterval setting) sends the frame requests, the receiver
// follows the engine, and the wall's 100 ms refresh draws the tile. The
// bundled server runs as its own program (found beside this one), so the
// process figures are the client's alone.
//
// BM_Playback/slider/interval/threads: slider 2 is normal speed (1x), 4 is
// 4x, 8 is 16x; an interval of 40 ms at 1x is turbo (one request, the engine
// plays on by itself); threads -1 decodes on the decoder pool as the program
// does, 0 decodes at the wall's poll on the user-interface thread. Measured for ten seconds after
// three to settle:
//   received_per_s   new frames the receiver took
//   shown_per_s      new frames the tile drew
//   decodes_per_s    JPEG decodes
//   decodes_per_shown  decodes for each new frame the tile drew (1.0 =
//                    nothing decoded in vain)
//   cpu_share        the client's CPU time over wall time (cores)
//   every_frame_per_s  decodes a player that decoded every frame played
//                      would run (25 x the speed)
//   every_frame_cores  that player's CPU share: every_frame_per_s x a bare
//                      full-size libjpeg-turbo decode of the source's pictures

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/playback/player/player_session.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "platform/tests/support/bundled_server.h"

namespace ostrel {
namespace {

using bench::ProcessCpuSeconds;
using bench::RunEventsFor;
using bench::ThreadCpuSeconds;

// Microseconds of CPU for one full-size decode of the source's pictures,
// taken from a receiver that does not decode.
double bareFullDecodeMicroseconds(int port) {
    const std::vector<ByteString> pictures = bench::CapturePictures(port, 1, 8);
    if (pictures.empty()) return 0;
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels(1920 * 1080 * 4);
    const double t0 = ThreadCpuSeconds();
    int n = 0;
    while (ThreadCpuSeconds() - t0 < 1.0) {
        const ByteString& p = pictures[static_cast<std::size_t>(n++) % pictures.size()];
        benchmark::DoNotOptimize(tjDecompress2(tj, reinterpret_cast<const unsigned char*>(p.data()),
                                               p.size(), pixels.data(), 1920, 1920 * 4, 1080,
                                               TJPF_BGRX, 0));
    }
    tjDestroy(tj);
    return (ThreadCpuSeconds() - t0) / n * 1e6;
}

void BM_Playback(benchmark::State& state) {
    const auto slider = static_cast<std::int32_t>(state.range(0));
    const auto interval = static_cast<std::int32_t>(state.range(1));
    const auto threads = static_cast<int>(state.range(2));
    test::BundledServer* bundled =
        bench::BundledServerWith(state, bench::ImageSourcesConfig(1, 1920, 1080));
    if (bundled == nullptr) {
        for (auto _ : state) {
        }
        return;
    }
    static const double bareUs = bareFullDecodeMicroseconds(bundled->port());
    for (auto _ : state) {
        bench::BenchClient client(bundled->port(), threads);
        AppMod& app = client.app;
        app.settings().SetPlaybackTimerInterval(interval);
        app.monitors().SetSingleWindowMode(true);

        const std::int16_t slot = app.players().CreatePlayer();
        Player* player = PlayerSessionOf(app.players().Player(slot));
        player->InitPlayer(slot, "Bench", "127.0.0.1", bundled->port(), false);
        player->LoadTracks({0, 1}, {""});
        QElapsedTimer wait;
        wait.start();
        while (player->State() != PlayerState::PlayerReady && wait.elapsed() < 20000)
            RunEventsFor(20);
        const std::int16_t receiver = player->GetReceiver(1);
        SWMonitorLib& wall = app.monitors().wall();
        std::int16_t tile = 0;
        for (std::int16_t t = 1; t <= wall.LastTileIndex(); ++t) {
            if (!wall.Tile(t)->IsFree && wall.Tile(t)->ReceiverIndex == receiver) tile = t;
        }
        if (player->State() != PlayerState::PlayerReady || tile == 0) {
            state.SkipWithError("the player did not get ready");
            break;
        }
        AppModWallHost host(app, {});
        WallRefresh refresh(wall, host);
        refresh.SizeBackBuffer(1920, 1080);
        OstrelRec& rec = *app.receivers().Receiver(receiver)->control();

        // Yesterday 09:00, far from the recordings' gaps for the whole run.
        const double yesterday =
            static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-1)));
        player->SetPlayerDateTime(yesterday, 9 * 3600);
        player->SpeedSliderChanged(slider);

        bool measuring = false;
        std::int64_t shown = 0;
        std::int64_t received = 0;
        std::int32_t lastReceived = rec.GetCurrentFrameID();
        QTimer wallTimer;
        wallTimer.setInterval(WallRefresh::kIntervalMs);
        QObject::connect(&wallTimer, &QTimer::timeout, [&] {
            const std::int32_t before = wall.Tile(tile)->LastFrameID;
            refresh.MonitorTimer_Timer();
            if (measuring && wall.Tile(tile)->LastFrameID != before) ++shown;
        });
        // The receiver keeps its latest frame only: look often enough to
        // see each one (a few microseconds a look).
        QTimer probe;
        probe.setInterval(4);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const std::int32_t id = rec.GetCurrentFrameID();
            if (id == lastReceived) return;
            lastReceived = id;
            if (measuring) ++received;
        });
        wallTimer.start();
        probe.start();
        RunEventsFor(3000);

        const std::int64_t decodesBefore = rec.decodeCount();
        const bench::MeasuredSpan span = bench::MeasureEventsFor(10000, measuring);
        const double seconds = span.seconds;
        const double cpu = span.processCpu;
        const std::int64_t decoded = rec.decodeCount() - decodesBefore;
        wallTimer.stop();
        probe.stop();

        const double speed = std::fabs(playback::PlaybackSpeed(slider));
        state.counters["received_per_s"] = static_cast<double>(received) / seconds;
        state.counters["shown_per_s"] = static_cast<double>(shown) / seconds;
        state.counters["decodes_per_s"] = static_cast<double>(decoded) / seconds;
        state.counters["decodes_per_shown"] =
            shown > 0 ? static_cast<double>(decoded) / static_cast<double>(shown) : 0;
        state.counters["cpu_share"] = cpu / seconds;
        state.counters["every_frame_per_s"] = 25 * speed;
        state.counters["every_frame_cores"] = 25 * speed * bareUs / 1e6;
        state.counters["bare_full_us"] = bareUs;
        state.counters["scale"] = rec.decodeScale();
        app.players().ClosePlayer(slot);
        RunEventsFor(200);
    }
}

BENCHMARK(BM_Playback)
    ->ArgNames({"slider", "interval", "threads"})
    ->Args({2, 100, -1})
    ->Args({4, 100, -1})
    ->Args({8, 100, -1})
    ->Args({2, 40, -1})
    ->Args({8, 100, 0})
    ->Args({2, 40, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ostrel
