#pragma once

// What the benchmarks that run the client against the bundled server share:
// the server's configuration and the running server (its own program, found
// beside the benchmark, so the process figures are the client's alone), the
// client logged in to it, a few of a source's pictures, the event loop and
// the CPU clocks. For benchmarks linked with the shared Qt main().

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/pictures/decoder_pool.h"
#include "client/session/state/app_mod.h"
#include "platform/tests/support/bundled_server.h"

namespace ostrel::bench {

// The bundled server's configuration: the demo user (password "demo") and
// image sources 1..count, "Camera n", of that size at 25 pictures a second.
std::string ImageSourcesConfig(int count, int width, int height, int ioThreads = 2);

// The bundled server running that configuration: one at a time, kept for
// the next case that asks for the same configuration (the machine's cores
// are for the client), started anew for another, stopped before Qt quits.
// Null, and the case marked skipped, when it does not start.
test::BundledServer* BundledServerWith(benchmark::State& state, const std::string& config);

// A decoder pool of that many threads (-1: the pool's default size; 0
// decodes inline at the poll), as a receiver factory's decoder.
std::function<std::shared_ptr<PictureDecoder>()> DecoderPoolOf(int threads);

// The client with real player windows, logged in as the demo user to the
// bundled server at that port, its receivers decoding on a pool of that many
// threads (as DecoderPoolOf).
struct BenchClient {
    BenchClient(int port, int decoderThreads);
    BenchClient(const BenchClient&) = delete;
    BenchClient& operator=(const BenchClient&) = delete;

    AppMod app;
};

// Up to count of the source's pictures as they arrive (at most 20 s), taken
// by a receiver of its own with decoding off.
std::vector<ByteString> CapturePictures(int port, std::int16_t source, std::size_t count);

// Microseconds of thread CPU per bare decode of the pictures at the JPEG
// reduction (1, 2, 4, 8): libjpeg-turbo straight into a 32-bit buffer of its
// own, the bytes already in memory, for about a second. The yardstick of
// what showing pictures costs at least.
double BareDecodeMicroseconds(const std::vector<ByteString>& pictures, int scale);

// Resident memory of this process, in MB (VmRSS).
double ResidentMB();

// What the client's receivers hold in buffers that grow with their sources'
// frames, summed over all of them, as counters in MB: receive_buffers_MB,
// kept_jpegs_MB and pictures_MB (decoded pictures, lent and spare ones
// included).
void ReportReceiverBuffers(benchmark::State& state, AppMod& app);

// Runs the event loop for that many milliseconds.
void RunEventsFor(int ms);
// CPU time of the whole process, and of the calling thread, in seconds.
double ProcessCpuSeconds();
double ThreadCpuSeconds();

// One measured stretch of the event loop: wall time, and the CPU time of the
// process and of the calling (user-interface) thread, in seconds.
struct MeasuredSpan {
    double seconds = 0;
    double processCpu = 0;
    double uiCpu = 0;
};
// Runs the event loop for that many milliseconds with `measuring` true, so
// the bench's own probes count only inside the stretch.
MeasuredSpan MeasureEventsFor(int ms, bool& measuring);

}  // namespace ostrel::bench
