// A selection dragged over the wall: a 1920x1080 wall widget (offscreen)
// of 16 tiles showing 640x480 pictures, each with a new frame at every
// refresh tick; one press on a picture, then 200 moves. A measured move is
// the mouse event through the widget to the pointer commands and the
// repaint it causes (the old and the new outline over the back buffer).
// The refresh ticks run between moves, every tenth move, outside the
// measurement, so the wall stays live while the figure is the move's alone.
//
// Reports the CPU time per move (target: under 1 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/session/main_window/wall_pointer.h"
#include "client/session/tests/support/fake_wall_pointer_host.h"

namespace ostrel {
namespace {

constexpr int kClientWidth = 1920;
constexpr int kClientHeight = 1080;
constexpr int kToolBarWidth = 47;
constexpr int kMoves = 200;

struct PointerWall {
    SWMonitorLib wall;
    test::FakeWallHost host;
    test::FakeWallPointerHost pointerHost{wall};
    WallPointer pointer{wall, pointerHost};
    WallWidget widget{wall, host};

    PointerWall() {
        widget.resize(kClientWidth, kClientHeight);
        widget.setPointerInput(&pointer);
        pointerHost.onFrameChanged = [this] { widget.RefreshDragFrame(); };
        const int w = (kClientWidth - kToolBarWidth) / 4;
        const int h = kClientHeight / 4;
        for (int n = 1; n <= 16; ++n) {
            const auto receiver = static_cast<std::int16_t>(n);
            test::FakeSource& s = host.source(receiver);
            s.setPicture(640, 480, 0x303030, 1);
            for (int y = 0; y < 480; y += 3) {
                for (int x = 0; x < 640; x += 5) s.paint(x, y, static_cast<ColorRef>(x * 7 + y));
            }
            const std::int16_t t = wall.AppendTile();
            TSWMonitor& tile = *wall.Tile(t);
            tile.Left = kToolBarWidth + ((n - 1) % 4) * w;
            tile.Top = ((n - 1) / 4) * h;
            tile.Width = w;
            tile.Height = h;
            tile.ReceiverIndex = receiver;
            tile.PlayerIndex = -1;
            tile.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
            tile.LastFrameID = -1;
            tile.name = "Camera " + std::to_string(n);
            wall.ZOrder.push_back(t);
            pointerHost.receiversInUse.insert(receiver);
        }
        widget.show();
        tick();
    }
    void tick() {
        for (auto& [n, s] : host.sources) ++s.frameID;
        widget.refresh().TimerEnabled = true;
        widget.refresh().MonitorTimer_Timer();
        QApplication::processEvents();
    }
    void mouse(QEvent::Type type, float x, float y, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

void BM_SelectionDrag_16LiveTiles(benchmark::State& state) {
    PointerWall w;
    // Inside the second tile's picture; the drag runs down and to the right.
    const float x0 = kToolBarWidth + 468 + 40;
    const float y0 = 30;
    w.mouse(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        ++i;
        w.mouse(QEvent::MouseMove, x0 + 1.5f * static_cast<float>(i),
                y0 + 0.9f * static_cast<float>(i), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();  // the outline's repaint
        if (i % 10 == 0) {
            state.PauseTiming();
            w.tick();
            state.ResumeTiming();
        }
    }
    if (w.pointer.Mode() != WallPointerMode::SelectionDragged || !w.widget.ShownOutline()) {
        state.SkipWithError("the drag did not make a selection");
    }
    w.mouse(QEvent::MouseButtonRelease, x0, y0, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_SelectionDrag_16LiveTiles)
    ->Iterations(kMoves)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ostrel
