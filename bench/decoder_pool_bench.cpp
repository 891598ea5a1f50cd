// Pictures decoded on the decoder pool against the same pictures decoded
// inline on the user-interface thread (a pool of 0 threads), side by side
// in one run. The bundled server runs as its own program (found beside this
// one), so the process figures are the client's alone.
//
// BM_PoolWall: a side x side wall (stretched tiles) in a 1920x1080 client
// area, one source per tile at 25 frames a second, refreshed by its 100 ms
// timer for ten seconds after two to settle:
//   ui_cpu_share       CPU time of the user-interface thread over wall time
//   process_cpu_share  CPU time of the whole process over wall time
//   min_tile_hz        the slowest tile's redraws per second (10 = every tick)
//   tick_p99_ms        99th percentile of the refresh tick's duration
//   rss_MB             resident memory at the end
//   decodes_per_s      pictures decoded (discarded results included)
//   bare_us            a bare libjpeg-turbo decode of the same pictures at the
//                      reduction the wall uses
//   cpu_vs_bare        process CPU over (decodes x bare_us); 1.0 = the
//                      process costs what its decodes alone would
//   shown_per_s        new pictures drawn, all tiles together
//   decodes_per_shown  pictures decoded for each one drawn (1.0 = nothing
//                      decoded in vain)
//   cpu_over_shown_bare  process CPU over (shown x bare_us); 1.0 = the
//                      process costs what the pictures it shows cost
//
// BM_ReceivePerPicture: one source (VGA or 1080p) at 25 frames a second into
// one receiver polled every 40 ms (at its pace, so every picture is
// decoded), at full size; bare_over_path is a bare decode's CPU time over
// the whole process's CPU time per decoded picture (1.0 = receiving adds
// nothing to decoding).
//
// threads: 0 decodes inline (the reference), -1 the pool's default size.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "client/foundation/pictures/shared_decoder_pool.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/bundled_server.h"

namespace ostrel {
namespace {

using bench::ProcessCpuSeconds;
using bench::RunEventsFor;

constexpr int kClientWidth = 1920;
constexpr int kClientHeight = 1080;

void BM_PoolWall(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const int width = lines == 1080 ? 1920 : 640;
    const int tiles = side * side;
    test::BundledServer* server =
        bench::BundledServerWith(state, bench::ImageSourcesConfig(tiles, width, lines, 4));
    if (server == nullptr) {
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        const auto decoder = bench::DecoderPoolOf(threads);
        AppMod app(MakeOstrelRecFactory(makeQtSessionPlatform, {}, decoder),
                   test::WithStandIns({}, app), test::TestAppParts());
        app.login().SetUserName("demo");
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
        app.monitors().SetSingleWindowMode(true);
        SWMonitorLib& wall = app.monitors().wall();
        const int w = kClientWidth / side;
        const int h = kClientHeight / side;
        std::vector<std::int16_t> receivers;
        for (int n = 1; n <= tiles; ++n) {
            receivers.push_back(app.receivers().TakeReceiverFor("Camera " + std::to_string(n),
                                                                static_cast<std::int16_t>(n),
                                                                "127.0.0.1", server->port()));
            const std::int16_t t = wall.AppendTile();
            TSWMonitor& tile = *wall.Tile(t);
            tile.Left = ((n - 1) % side) * w;
            tile.Top = ((n - 1) / side) * h;
            tile.Width = w;
            tile.Height = h;
            tile.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
            tile.name = "Camera " + std::to_string(n);
            wall.SetSwMonitorReceiver(t, receivers.back(), false, -1);
            wall.ZOrder.push_back(t);
        }
        AppModWallHost host(app, {});
        WallRefresh refresh(wall, host);
        refresh.SizeBackBuffer(kClientWidth, kClientHeight);

        bool measuring = false;
        std::vector<double> tickMs;
        std::vector<std::int64_t> redraws(static_cast<std::size_t>(tiles), 0);
        QTimer timer;
        timer.setInterval(WallRefresh::kIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            std::vector<std::int32_t> before;
            for (int i = 1; i <= tiles; ++i)
                before.push_back(wall.Tile(static_cast<std::int16_t>(i))->LastFrameID);
            const auto t0 = std::chrono::steady_clock::now();
            refresh.MonitorTimer_Timer();
            const auto t1 = std::chrono::steady_clock::now();
            if (!measuring) return;
            tickMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            for (int i = 1; i <= tiles; ++i) {
                if (wall.Tile(static_cast<std::int16_t>(i))->LastFrameID !=
                    before[static_cast<std::size_t>(i - 1)])
                    ++redraws[static_cast<std::size_t>(i - 1)];
            }
        });
        timer.start();
        RunEventsFor(2000);

        const auto decodes = [&] {
            std::int64_t n = 0;
            for (const std::int16_t r : receivers)
                n += app.receivers().Receiver(r)->control()->decodeCount();
            return n;
        };
        const std::int64_t decodesBefore = decodes();
        const bench::MeasuredSpan span = bench::MeasureEventsFor(10000, measuring);
        const double seconds = span.seconds;
        const double ui = span.uiCpu;
        const double cpu = span.processCpu;
        const std::int64_t decoded = decodes() - decodesBefore;
        timer.stop();

        std::int64_t shown = 0;
        for (const std::int64_t n : redraws) shown += n;
        std::sort(tickMs.begin(), tickMs.end());
        const double p99 =
            tickMs.empty() ? 0 : tickMs[std::min(tickMs.size() - 1, tickMs.size() * 99 / 100)];
        const std::int64_t slowest = *std::min_element(redraws.begin(), redraws.end());
        const int scale = app.receivers().Receiver(receivers[0])->control()->decodeScale();
        state.counters["ui_cpu_share"] = ui / seconds;
        state.counters["process_cpu_share"] = cpu / seconds;
        state.counters["min_tile_hz"] = static_cast<double>(slowest) / seconds;
        state.counters["tick_p99_ms"] = p99;
        state.counters["rss_MB"] = bench::ResidentMB();
        bench::ReportReceiverBuffers(state, app);
        state.counters["decodes_per_s"] = static_cast<double>(decoded) / seconds;
        state.counters["shown_per_s"] = static_cast<double>(shown) / seconds;
        state.counters["decodes_per_shown"] =
            shown > 0 ? static_cast<double>(decoded) / static_cast<double>(shown) : 0;
        state.counters["scale"] = scale;
        app.receivers().ReleaseAllReceivers();

        const double bare = bench::BareDecodeMicroseconds(
            bench::CapturePictures(server->port(), 1, 8), std::max(scale, 1));
        state.counters["bare_us"] = bare;
        state.counters["cpu_vs_bare"] =
            decoded > 0 && bare > 0 ? cpu / (static_cast<double>(decoded) * bare / 1e6) : 0;
        state.counters["cpu_over_shown_bare"] =
            shown > 0 && bare > 0 ? cpu / (static_cast<double>(shown) * bare / 1e6) : 0;
    }
}

// At the source's pace, as a window or a turbo player looks, so that every
// picture that arrives is decoded and shown, and the path's cost per
// picture is what receiving and handing over add to the decode.
constexpr int kReceivePollMs = 40;

void BM_ReceivePerPicture(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int width = lines == 1080 ? 1920 : 640;
    test::BundledServer* server =
        bench::BundledServerWith(state, bench::ImageSourcesConfig(1, width, lines, 4));
    if (server == nullptr) {
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        OstrelRec rec;
        rec.setPictureDecoder(bench::DecoderPoolOf(threads)());
        rec.InitReceiver("bench", 1, "127.0.0.1", server->port(), "demo",
                         PWHash::fromPassword("demo").digits());
        QTimer timer;
        timer.setInterval(kReceivePollMs);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            rec.GetDataType();
            benchmark::DoNotOptimize(rec.GetImage().bits);
        });
        timer.start();
        RunEventsFor(2000);
        const std::int64_t before = rec.decodeCount();
        const double cpuBefore = ProcessCpuSeconds();
        RunEventsFor(5000);
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const std::int64_t decoded = rec.decodeCount() - before;
        timer.stop();
        const double path = decoded > 0 ? cpu / static_cast<double>(decoded) * 1e6 : 0;
        const double bare =
            bench::BareDecodeMicroseconds(bench::CapturePictures(server->port(), 1, 8), 1);
        state.counters["decodes_per_s"] = static_cast<double>(decoded) / 5.0;
        state.counters["path_us_per_picture"] = path;
        state.counters["bare_us_per_picture"] = bare;
        state.counters["bare_over_path"] = path > 0 ? bare / path : 0;
    }
}

BENCHMARK(BM_PoolWall)
    ->ArgNames({"side", "lines", "threads"})
    ->Args({4, 1080, 0})
    ->Args({4, 1080, -1})
    ->Args({8, 480, 0})
    ->Args({8, 480, -1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ReceivePerPicture)
    ->ArgNames({"lines", "threads"})
    ->Args({480, 0})
    ->Args({480, -1})
    ->Args({1080, 0})
    ->Args({1080, -1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ostrel
