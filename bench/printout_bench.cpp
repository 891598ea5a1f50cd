// The monitor printout of a 4x4 wall into a PDF: 8 pictures of 480x270,
// 4 text tiles of 8000 bytes and 4 event lists, with the default printout
// settings. The printout holds the user-interface thread, so the figure to
// watch is the milliseconds per printout (target: under one second); the
// pages counter says how much was printed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "client/foundation/ui/qt_print_surface.h"
#include "client/session/printout/monitor_printout.h"
#include "client/session/printout/monitor_printout_wall.h"

namespace ostrel {
namespace {

std::vector<PrintBlock> WallBlocks() {
    std::vector<PrintBlock> blocks;
    for (int n = 0; n < 16; ++n) {
        PrintBlock b;
        b.header = "Source " + std::to_string(n + 1);
        if (n % 2 == 0) {
            b.tileWidth = 480;
            b.tileHeight = 270;
            QImage picture(480, 270, QImage::Format_RGB32);
            for (int y = 0; y < 270; ++y)
                for (int x = 0; x < 480; ++x)
                    picture.setPixel(x, y, qRgb((x * 7 + n) & 255, (y * 3) & 255, (x ^ y) & 255));
            b.picture = CopyTilePicture(picture, 0, 0, 480, 270);
        } else if (n % 4 == 1) {
            b.kind = PrintBlock::Kind::Text;
            while (b.text.size() < 8000)
                b.text += "ITEM " + std::to_string(b.text.size()) + " BREAD WHITE 0.95 EUR\r\n";
            b.text.resize(8000);
        } else {
            b.kind = PrintBlock::Kind::Events;
            for (int e = 0; e < 60; ++e) {
                b.events.push_back(e % 5 == 0 ? "VOID 12.50\r\nITEM " + std::to_string(e) + "\r\n"
                                              : "SALE " + std::to_string(e) + " 3.20");
            }
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

void BM_PrintWallToPdf(benchmark::State& state) {
    const std::vector<PrintBlock> blocks = WallBlocks();
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("wall.pdf").toStdString();
    int pages = 0;
    for (auto _ : state) {
        auto surface = QtPrintSurface::Pdf(file);
        const PrintoutResult result = PrintMonitorBlocks(*surface, blocks, PrintoutSettings{});
        if (result.error != PrintError::None) {
            state.SkipWithError("the printout failed");
            break;
        }
        pages = result.pages;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintWallToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace ostrel
