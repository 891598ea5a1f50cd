// The wall refresh tick: a 4x4 and a 3x3 wall of 640x480 pictures in a
// 1920x1080 client area, with no tile changed and with every tile changed
// (fixed size: a cropped copy; stretched: a scaled copy).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall_refresh.h"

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
                    for (int x = 0; x < 640; x += 5) s.paint(x, y, static_cast<ColorRef>(x * 7 + y * 13));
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

BENCHMARK(BM_Wall4x4_NoTileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall4x4_AllChanged_Fixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall4x4_AllChanged_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall3x3_AllChanged_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall3x3_AllChanged_Fixed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "wall-bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
