#pragma once

// For the benchmarks linked with the shared Qt main(): steps to run after
// the benchmarks and before the application object goes (a server or
// windows that must end while Qt still runs).

#include <functional>

namespace ostrel::bench {

void RunBeforeQtQuits(std::function<void()> step);

}  // namespace ostrel::bench
