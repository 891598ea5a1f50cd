// The wall refresh tick: a 4x4 and a 3x3 wall of 640x480 pictures in a
// 1920x1080 client area, with no tile changed and with every tile changed
// (fixed size: a cropped copy; stretched: a scaled copy).
//
// The live figures (BM_LiveWall_*) run the whole road for ten seconds: the
// bundled server as its own program (found beside this one) with 16 sources
// at 25 frames a second, the real receiver pool, and a 4x4 wall refreshed by
// its 100 ms timer. They report the client's CPU share of one core, its
// resident memory and the frames drawn per tile per second. BM_LiveWindows_*
// run the same sources as 16 monitor windows (window mode). Each live case
// also reports decodes_per_shown (pictures decoded for each one drawn) and
// cpu_over_shown_bare (the client's CPU over what the pictures drawn cost as
// bare decodes at the receivers' reduction).
//
// BM_ProgramWall_16xVGA runs the program itself as a user runs it (its own
// process, offscreen, its default settings, logged in from the command line
// with a profile file whose profile 0 is a 4x4 wall of 320x240 tiles on the
// 16 VGA sources) for a minute, and reports its resident memory every 5 s
// and its CPU share; decoder_threads 0 is the same with DecoderThreads=0
// in its settings (pictures decoded inline, the reference).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/file/profile_records.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

constexpr int kClientWidth = 1920;
constexpr int kClientHeight = 1080;
constexpr int kToolBarWidth = 47;

struct Wall {
    SWMonitorLib wall;
    test::FakeWallHost host;
    WallRefresh refresh{wall, host};

    Wall(int side, std::uint8_t mode) {
        refresh.SizeBackBuffer(kClientWidth, kClientHeight);
        host.caption.Show = true;
        const int w = (kClientWidth - kToolBarWidth) / side;
        const int h = kClientHeight / side;
        for (int row = 0; row < side; ++row) {
            for (int col = 0; col < side; ++col) {
                const auto receiver = static_cast<std::int16_t>(row * side + col + 1);
                test::FakeSource& s = host.source(receiver);
                s.setPicture(640, 480, 0x303030, 1);
                for (int y = 0; y < 480; y += 3) {
                    for (int x = 0; x < 640; x += 5)
                        s.paint(x, y, static_cast<ColorRef>(x * 7 + y * 13));
                }
                const std::int16_t n = wall.AppendTile();
                TSWMonitor& t = *wall.Tile(n);
                t.Left = kToolBarWidth + col * w;
                t.Top = row * h;
                t.Width = w;
                t.Height = h;
                t.ReceiverIndex = receiver;
                t.PlayerIndex = -1;
                t.MonitorType = mode;
                t.LastFrameID = -1;
                t.name = "Camera " + std::to_string(receiver);
                wall.ZOrder.push_back(n);
            }
        }
        wall.ActiveMonitorIndex = 1;
        refresh.MonitorTimer_Timer();  // the first full drawing
    }
    void nextFrames() {
        for (auto& [n, s] : host.sources) ++s.frameID;
    }
};

void tick(benchmark::State& state, int side, std::uint8_t mode, bool changed) {
    Wall w(side, mode);
    std::int64_t redrawn = 0;
    for (auto _ : state) {
        if (changed) w.nextFrames();
        w.refresh.MonitorTimer_Timer();
        redrawn += w.refresh.TilesRedrawn();
        benchmark::DoNotOptimize(w.refresh.BackBuffer.handle());
    }
    state.counters["tiles_redrawn_per_tick"] =
        benchmark::Counter(static_cast<double>(redrawn) / static_cast<double>(state.iterations()));
}

void BM_Wall4x4_NoTileChanged(benchmark::State& s) { tick(s, 4, 1, false); }
void BM_Wall4x4_AllChanged_Fixed(benchmark::State& s) { tick(s, 4, 1, true); }
void BM_Wall4x4_AllChanged_Stretched(benchmark::State& s) { tick(s, 4, 2, true); }
void BM_Wall3x3_AllChanged_Stretched(benchmark::State& s) { tick(s, 3, 2, true); }
void BM_Wall3x3_AllChanged_Fixed(benchmark::State& s) { tick(s, 3, 1, true); }

// --- the live road -------------------------------------------------------------------

// The bundled server with 16 image sources of that size at 25 fps; its
// port, 0 (and the case skipped) when it did not start.
int liveServerPort(benchmark::State& state, int width, int height) {
    const test::BundledServer* server =
        bench::BundledServerWith(state, bench::ImageSourcesConfig(16, width, height, 4));
    return server != nullptr ? server->port() : 0;
}

// The pictures the 16 receivers have decoded.
std::int64_t decodesOf(AppMod& app) {
    std::int64_t n = 0;
    for (std::int16_t r = 1; r <= 16; ++r) {
        PooledReceiver* p = app.receivers().Receiver(r);
        if (p != nullptr && p->control() != nullptr) n += p->control()->decodeCount();
    }
    return n;
}

// Decodes per picture shown, and the process's CPU over what the pictures
// shown would cost as bare decodes at the reduction the receivers use.
void shownAgainstBare(benchmark::State& state, int port, AppMod& app, std::int64_t decoded,
                      std::int64_t shown, double cpu) {
    state.counters["decodes_per_shown"] =
        shown > 0 ? static_cast<double>(decoded) / static_cast<double>(shown) : 0;
    PooledReceiver* first = app.receivers().Receiver(1);
    const int scale =
        first != nullptr && first->control() != nullptr ? first->control()->decodeScale() : 1;
    const double bare =
        bench::BareDecodeMicroseconds(bench::CapturePictures(port, 1, 8), std::max(scale, 1));
    state.counters["bare_us"] = bare;
    state.counters["cpu_over_shown_bare"] =
        shown > 0 && bare > 0 ? cpu / (static_cast<double>(shown) * bare / 1e6) : 0;
}

void liveWall(benchmark::State& state, int width, int height) {
    const int port = liveServerPort(state, width, height);
    if (port == 0) {
        for (auto _ : state) {
        }
        return;
    }

    const double rssBefore = bench::ResidentMB();
    for (auto _ : state) {
        AppMod app(MakeOstrelRecFactory(), test::WithStandIns({}, app), test::TestAppParts());
        app.login().SetUserName("demo");
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
        app.monitors().SetSingleWindowMode(true);
        SWMonitorLib& wall = app.monitors().wall();
        const int w = (kClientWidth - kToolBarWidth) / 4;
        const int h = kClientHeight / 4;
        for (int n = 1; n <= 16; ++n) {
            const std::int16_t r = app.receivers().TakeReceiverFor(
                "Camera " + std::to_string(n), static_cast<std::int16_t>(n), "127.0.0.1", port);
            const std::int16_t t = wall.AppendTile();
            TSWMonitor& tile = *wall.Tile(t);
            tile.Left = kToolBarWidth + ((n - 1) % 4) * w;
            tile.Top = ((n - 1) / 4) * h;
            tile.Width = w;
            tile.Height = h;
            tile.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
            tile.name = "Camera " + std::to_string(n);
            wall.SetSwMonitorReceiver(t, r, false, -1);
            wall.ZOrder.push_back(t);
        }
        AppModWallHost host(app, {});
        WallRefresh refresh(wall, host);
        refresh.SizeBackBuffer(kClientWidth, kClientHeight);
        QTimer timer;
        timer.setInterval(WallRefresh::kIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [&] { refresh.MonitorTimer_Timer(); });
        timer.start();

        // Two seconds to connect and settle, then ten measured.
        bench::RunEventsFor(2000);
        const auto decodes = [&app] { return decodesOf(app); };
        const std::int64_t decodesBefore = decodes();
        const std::int64_t drawsBefore = refresh.renderer().Redraws();
        const double cpuBefore = bench::ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bench::RunEventsFor(10000);
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
        const std::int64_t draws = refresh.renderer().Redraws() - drawsBefore;
        timer.stop();

        state.counters["client_cpu_share_of_one_core"] = cpu / seconds;
        state.counters["frames_drawn_per_tile_per_s"] = static_cast<double>(draws) / 16.0 / seconds;
        const std::int64_t decoded = decodes() - decodesBefore;
        state.counters["decodes_per_tile_per_s"] = static_cast<double>(decoded) / 16.0 / seconds;
        state.counters["rss_MB"] = bench::ResidentMB();
        state.counters["rss_growth_MB"] = bench::ResidentMB() - rssBefore;
        bench::ReportReceiverBuffers(state, app);
        shownAgainstBare(state, port, app, decoded, draws, cpu);
        app.receivers().ReleaseAllReceivers();
    }
}

// The same road in window mode: 16 monitor windows of the wall's tile size
// in a 4x4 grid, each polling on its own 100 ms timer, stretched (the
// decoding reduced to what a window shows) or fixed (full-size decoding);
// the wall refresh still runs for sound and the decoding sizes.
void liveWindows(benchmark::State& state, int width, int height, std::uint8_t mode) {
    const int port = liveServerPort(state, width, height);
    if (port == 0) {
        for (auto _ : state) {
        }
        return;
    }

    const double rssBefore = bench::ResidentMB();
    for (auto _ : state) {
        AppMod app(MakeOstrelRecFactory(), test::WithStandIns({}, app), test::TestAppParts());
        app.login().SetUserName("demo");
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
        app.monitors().SetSingleWindowMode(false);
        const int w = (kClientWidth - kToolBarWidth) / 4;
        const int h = kClientHeight / 4;
        std::vector<MonitorForm*> forms;
        for (int n = 1; n <= 16; ++n) {
            const std::int16_t r = app.receivers().TakeReceiverFor(
                "Camera " + std::to_string(n), static_cast<std::int16_t>(n), "127.0.0.1", port);
            const std::int16_t slot = app.monitors().CreateMonitor();
            MonitorWindow* window = app.monitors().Monitor(slot);
            window->InitMonitor(slot, "Camera " + std::to_string(n));
            MonitorWidget* widget = MonitorWidgetOf(window);
            widget->move(kToolBarWidth + ((n - 1) % 4) * w, ((n - 1) / 4) * h);
            widget->resize(w, h);
            window->SetMonitorType(mode);
            window->SetReceiver(r);
            forms.push_back(MonitorFormOf(window));
        }
        AppModWallHost host(app, {});
        WallRefresh refresh(app.monitors().wall(), host);
        QTimer timer;
        timer.setInterval(WallRefresh::kIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [&] { refresh.MonitorTimer_Timer(); });
        timer.start();

        bench::RunEventsFor(2000);
        const auto decodes = [&app] { return decodesOf(app); };
        const auto draws = [&forms] {
            std::int64_t n = 0;
            for (const MonitorForm* f : forms) n += f->Draws();
            return n;
        };
        const std::int64_t decodesBefore = decodes();
        const std::int64_t drawsBefore = draws();
        const double cpuBefore = bench::ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bench::RunEventsFor(10000);
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
        timer.stop();

        state.counters["client_cpu_share_of_one_core"] = cpu / seconds;
        state.counters["draws_per_window_per_s"] =
            static_cast<double>(draws() - drawsBefore) / 16.0 / seconds;
        const std::int64_t decoded = decodes() - decodesBefore;
        state.counters["decodes_per_window_per_s"] = static_cast<double>(decoded) / 16.0 / seconds;
        const std::int64_t shown = draws() - drawsBefore;
        state.counters["rss_MB"] = bench::ResidentMB();
        state.counters["rss_growth_MB"] = bench::ResidentMB() - rssBefore;
        bench::ReportReceiverBuffers(state, app);
        shownAgainstBare(state, port, app, decoded, shown, cpu);
        app.monitors().CloseAllMonitors();
        app.receivers().ReleaseAllReceivers();
        QCoreApplication::processEvents();
    }
}

// --- the program itself --------------------------------------------------------------

// Profile 0 of the file: a 4x4 wall of 320x240 stretched tiles on sources 1..16.
bool writeWallProfiles(const std::filesystem::path& file) {
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    ResetProfiles(profiles, temp);
    ProfileRecord& wall = profiles[0];
    wall.Name = "Bench wall";
    wall.SingleWindow = true;
    for (std::int32_t n = 0; n < 16; ++n) {
        ProfileMonitorRecord tile;
        tile.Left = kWallLeft + (n % 4) * 322;
        tile.Top = (n / 4) * 242;
        tile.Width = 320;
        tile.Height = 240;
        tile.Source = n + 1;
        tile.Name = "Camera " + std::to_string(n + 1);
        tile.MonitorType = 2;
        tile.SrcWidth = -1;
        tile.PlayerIndex = -1;
        wall.Monitors.push_back(tile);
    }
    return SaveProfiles(profiles, file).ok();
}

// A /proc/<pid>/status line in kB; the CPU seconds of /proc/<pid>/stat.
double procStatusKb(qint64 pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    }
    return 0;
}

double procCpuSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name in parentheses: state is field 3,
    // utime and stime are 14 and 15.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_ProgramWall_16xVGA(benchmark::State& state) {
    const int decoderThreads = static_cast<int>(state.range(0));
    const int port = liveServerPort(state, 640, 480);
    const std::filesystem::path program =
        std::filesystem::path(test::envOrEmpty("OSTREL_BIN_DIR")) / "Ostrel2";
    if (port != 0 && !std::filesystem::exists(program))
        state.SkipWithError("the Ostrel2 program is not built beside the benchmark");
    if (port == 0 || !std::filesystem::exists(program)) {
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        test::TempFolder home;
        const std::filesystem::path profiles = home / "BenchWall.dat";
        if (!writeWallProfiles(profiles)) {
            state.SkipWithError("the profile file could not be written");
            break;
        }
        if (decoderThreads >= 0) {
            test::writeFileBytes(home / "Ostrel2.conf",
                                 "DecoderThreads=" + std::to_string(decoderThreads) + "\n");
        }
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("OSTREL2_HOME", QString::fromStdString(home.path().string()));
        env.insert("OSTREL2_CONFIG", QString::fromStdString((home / "Ostrel2.conf").string()));
        client.setProcessEnvironment(env);
        client.setStandardOutputFile(QProcess::nullDevice());
        client.setStandardErrorFile(QProcess::nullDevice());
        client.start(QString::fromStdString(program.string()),
                     {"-a127.0.0.1", "-p" + QString::number(port),
                      "-f" + QString::fromStdString(profiles.string()), "-udemo:demo"});
        if (!client.waitForStarted(10000)) {
            state.SkipWithError("the Ostrel2 program did not start");
            break;
        }
        const qint64 pid = client.processId();
        const double cpuStart = procCpuSeconds(pid);
        double cpuAt10 = cpuStart;
        double rssAt10 = 0;
        double rssMost = 0;
        QElapsedTimer clock;
        clock.start();
        for (int s = 5; s <= 60; s += 5) {
            bench::RunEventsFor(static_cast<int>(s * 1000 - clock.elapsed()));
            if (client.state() != QProcess::Running) break;
            const double rss = procStatusKb(pid, "VmRSS") / 1024.0;
            char name[24];
            std::snprintf(name, sizeof name, "rss_MB_%02ds", s);
            state.counters[name] = rss;
            rssMost = std::max(rssMost, rss);
            if (s == 10) {
                cpuAt10 = procCpuSeconds(pid);
                rssAt10 = rss;
            }
        }
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const double cpuEnd = procCpuSeconds(pid);
        state.counters["threads"] = procStatusKb(pid, "Threads");
        state.counters["cpu_share"] = (cpuEnd - cpuStart) / seconds;
        state.counters["cpu_share_after_10s"] = (cpuEnd - cpuAt10) / (seconds - 10);
        state.counters["rss_MB_most"] = rssMost;
        state.counters["rss_growth_after_10s_MB"] = rssMost - rssAt10;
        if (client.state() != QProcess::Running) state.SkipWithError("the program ended early");
        client.terminate();
        if (!client.waitForFinished(5000)) client.kill();
        client.waitForFinished(2000);
    }
}

void BM_LiveWall_16xVGA(benchmark::State& s) { liveWall(s, 640, 480); }
void BM_LiveWall_16x1080p(benchmark::State& s) { liveWall(s, 1920, 1080); }
void BM_LiveWindows_16xVGA(benchmark::State& s) { liveWindows(s, 640, 480, 2); }
void BM_LiveWindows_16x1080p(benchmark::State& s) { liveWindows(s, 1920, 1080, 2); }
void BM_LiveWindows_16x1080p_Fixed(benchmark::State& s) { liveWindows(s, 1920, 1080, 1); }

BENCHMARK(BM_LiveWall_16xVGA)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveWall_16x1080p)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveWindows_16xVGA)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveWindows_16x1080p)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveWindows_16x1080p_Fixed)->Iterations(1)->Unit(benchmark::kSecond);

// decoder_threads -1: the program's default settings; 0: DecoderThreads=0.
BENCHMARK(BM_ProgramWall_16xVGA)
    ->ArgName("decoder_threads")
    ->Arg(-1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_Wall4x4_NoTileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall4x4_AllChanged_Fixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall4x4_AllChanged_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall3x3_AllChanged_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall3x3_AllChanged_Fixed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel
