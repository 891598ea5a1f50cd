// The main() of the benchmarks that need a Qt application: widgets and
// timers run on the offscreen platform, so no display is needed. The
// bundled server is looked for beside the benchmark program.

#include "bench/qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

namespace ostrel::bench {
namespace {

std::vector<std::function<void()>>& beforeQuit() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

}  // namespace

void RunBeforeQtQuits(std::function<void()> step) { beforeQuit().push_back(std::move(step)); }

}  // namespace ostrel::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "ostrel-bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    if (qgetenv("OSTREL_BIN_DIR").isEmpty())
        qputenv("OSTREL_BIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& step : ostrel::bench::beforeQuit()) step();
    return 0;
}
