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
//   cpu_share        the client's CPU time over wall time (cores)
//   every_frame_per_s  decodes a player that decoded every frame played
//                      would run (25 x the speed)
//   every_frame_cores  that player's CPU share: every_frame_per_s x a bare
//                      full-size libjpeg-turbo decode of the source's pictures

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/qt_bench_main.h"
#include "client/foundation/pictures/shared_decoder_pool.h"
#include "client/monitors/wall_refresh.h"
#include "client/playback/player_session.h"
#include "client/session/app_mod.h"
#include "client/session/app_mod_player.h"
#include "client/session/app_mod_wall_host.h"
#include "client/session/ostrel_rec_receiver.h"
#include "platform/tests/support/bundled_server.h"

namespace ostrel {

std::unique_ptr<test::BundledServer>& playbackServer();

namespace {

constexpr char kConfig[] = R"([server]
listen = 127.0.0.1:0
io_threads = 2

[user demo]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367

[source 1]
name = Camera 1
type = image
width = 1920
height = 1080
fps = 25
quality = 75
)";

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

test::BundledServer* server() {
    std::unique_ptr<test::BundledServer>& running = playbackServer();
    if (!running) {
        auto made = std::make_unique<test::BundledServer>();
        if (!made->startWithConfig(kConfig)) return nullptr;
        running = std::move(made);
    }
    return running.get();
}

// Microseconds of CPU for one full-size decode of the source's pictures,
// taken from a receiver that does not decode.
double bareFullDecodeMicroseconds(int port) {
    OstrelRec rec;
    rec.InitReceiver("bench", 1, "127.0.0.1", port, "demo", PWHash::fromPassword("demo").digits());
    rec.SetDecodeJPG(false);
    std::vector<ByteString> pictures;
    std::int32_t seen = -1;
    QElapsedTimer clock;
    clock.start();
    while (pictures.size() < 8 && clock.elapsed() < 20000) {
        if (rec.GetDataType() == 1 && rec.GetCurrentFrameID() != seen) {
            ByteString data;
            rec.GetData(data, seen);
            if (!data.empty()) pictures.push_back(std::move(data));
        }
        runEventsFor(5);
    }
    if (pictures.empty()) return 0;
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels(1920 * 1080 * 4);
    const double t0 = threadCpuSeconds();
    int n = 0;
    while (threadCpuSeconds() - t0 < 1.0) {
        const ByteString& p = pictures[static_cast<std::size_t>(n++) % pictures.size()];
        benchmark::DoNotOptimize(tjDecompress2(tj, reinterpret_cast<const unsigned char*>(p.data()),
                                               p.size(), pixels.data(), 1920, 1920 * 4, 1080,
                                               TJPF_BGRX, 0));
    }
    tjDestroy(tj);
    return (threadCpuSeconds() - t0) / n * 1e6;
}

void BM_Playback(benchmark::State& state) {
    const auto slider = static_cast<std::int32_t>(state.range(0));
    const auto interval = static_cast<std::int32_t>(state.range(1));
    const auto threads = static_cast<int>(state.range(2));
    test::BundledServer* bundled = server();
    if (bundled == nullptr) {
        state.SkipWithError("recording-server did not start beside the benchmark");
        for (auto _ : state) {
        }
        return;
    }
    static const double bareUs = bareFullDecodeMicroseconds(bundled->port());
    for (auto _ : state) {
        auto pool = std::make_shared<DecoderPool>(
            threads < 0 ? DecoderPool::defaultThreadCount() : threads, postToMainThread);
        AppMod* self = nullptr;
        ClientWindowFactories windows;
        windows.player = [&self] { return MakePlayerWindow(*self, nullptr, {}); };
        AppMod app(MakeOstrelRecFactory(makeQtSessionPlatform, {}, [pool] { return pool; }),
                   std::move(windows));
        self = &app;
        app.UserName = "demo";
        app.PasswordHash = PWHash::fromPassword("demo");
        app.ServerAddress = "127.0.0.1";
        app.ServerPort = bundled->port();
        app.PlaybackTimerInterval = interval;
        app.SetSingleWindowMode(true);

        const std::int16_t slot = app.CreatePlayer();
        Player* player = PlayerSessionOf(app.Player(slot));
        player->InitPlayer(slot, "Bench", "127.0.0.1", bundled->port(), false);
        player->LoadTracks({0, 1}, {""});
        QElapsedTimer wait;
        wait.start();
        while (player->State() != PlayerState::PlayerReady && wait.elapsed() < 20000)
            runEventsFor(20);
        const std::int16_t receiver = player->GetReceiver(1);
        SWMonitorLib& wall = app.wall();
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
        OstrelRec& rec = *app.Receiver(receiver)->control();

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
        runEventsFor(3000);

        const std::int64_t decodesBefore = rec.decodeCount();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        measuring = true;
        runEventsFor(10000);
        measuring = false;
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const double cpu = processCpuSeconds() - cpuBefore;
        const std::int64_t decoded = rec.decodeCount() - decodesBefore;
        wallTimer.stop();
        probe.stop();

        const double speed = std::fabs(playback::PlaybackSpeed(slider));
        state.counters["received_per_s"] = static_cast<double>(received) / seconds;
        state.counters["shown_per_s"] = static_cast<double>(shown) / seconds;
        state.counters["decodes_per_s"] = static_cast<double>(decoded) / seconds;
        state.counters["cpu_share"] = cpu / seconds;
        state.counters["every_frame_per_s"] = 25 * speed;
        state.counters["every_frame_cores"] = 25 * speed * bareUs / 1e6;
        state.counters["bare_full_us"] = bareUs;
        state.counters["scale"] = rec.decodeScale();
        app.ClosePlayer(slot);
        runEventsFor(200);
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

// Started once for every case, stopped before the application object goes.
std::unique_ptr<test::BundledServer>& playbackServer() {
    static std::unique_ptr<test::BundledServer> running;
    // The server ends while Qt still runs.
    static const bool registered = (bench::RunBeforeQtQuits([] { running.reset(); }), true);
    (void)registered;
    return running;
}

}  // namespace ostrel
