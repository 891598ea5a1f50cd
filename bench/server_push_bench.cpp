// How fast the bundled server pushes live pictures to loopback receivers,
// and what each delivered frame costs it in CPU time.
//
// Capacity: 16 VGA image sources at 100 fps (more than any camera here
// sends), N receivers spread over them; frames/s is what arrives, expected/s
// what the sources offer. Service: 16 sources at 25 fps, 64 receivers, VGA
// and 1080p: delivered/expected near 1 means the server keeps up.
//
// The receivers run in this process on threads of their own; their CPU time
// is taken off the process's, so server_cpu_us_per_frame is the server's.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "client/foundation/core/unique_fd.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/qmp_frame.h"
#include "server/recording_server.h"

namespace {

using namespace ostrel;
using namespace ostrel::server;
using namespace std::chrono_literals;

// Starts a RecordingServer in-process, attaches receiver threads over loopback TCP and turns what
// they count into benchmark counters. runPush drives the run: it builds the configuration,
// launches one receive() thread per receiver, lets them log in, then opens a counting window of
// about three seconds. The threads share two flags with it: `counting` decides whether a parsed
// frame is tallied, `stop` ends the loops. Results travel back through one Receiver per thread and
// are summed after the join, because a thread stores its CPU time last.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Must be called on the thread being measured: the clock covers the calling thread alone.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Yields an empty descriptor on failure. A failed socket() takes the same path, since connect()
// then fails on the bad descriptor.
UniqueFd connectTo(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

// Written by one receiver thread and read by runPush; `cpu` stays 0 if the connection was never
// made.
struct Receiver {
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<double> cpu{0};
};

// Logs in, asks for `source` and counts whole data responses until `stop`.
void receive(std::uint16_t port, std::int16_t source, Receiver& out, const std::atomic<bool>& stop,
             const std::atomic<bool>& counting) {
    const UniqueFd socket = connectTo(port);
    if (!socket.valid()) return;
    const int fd = socket.get();
    ByteString buffer;
    auto sendAll = [&](const ByteString& frame) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the whole benchmark.
        return ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    };
    std::size_t frameSize = 0;
    // Parses what is already buffered before reading more, since one recv can bring several
    // frames. The frame stays at the front of `buffer`, so the caller must drop() it before the
    // next call or the same frame would be parsed and counted again.
    auto nextFrame = [&](QmPFieldMap& fields) -> bool {
        char chunk[1 << 16];
        for (;;) {
            fields.clear();
            const QmPParseOutcome outcome = parseQmPFrame(buffer, fields);
            if (outcome.result == QmPParseResult::QmPParseOk) {
                if (counting && fields.bytes(1) == "0004") {
                    ++out.frames;
                    // The size of the whole frame as parsed, not just the picture inside it.
                    out.bytes += outcome.bytesToDrop;
                }
                // The fields point into `buffer`: the caller reads them first.
                frameSize = outcome.bytesToDrop;
                return true;
            }
            if (outcome.result != QmPParseResult::QmPParseIncomplete) return false;
            pollfd p{fd, POLLIN, 0};
            // The 100 ms limit lets a receiver with no incoming data still notice `stop`.
            if (::poll(&p, 1, 100) <= 0) {
                if (stop) return false;
                continue;
            }
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    };
    auto drop = [&](const QmPFieldMap&) { buffer.erase(0, frameSize); };
    const double cpuStart = threadCpuSeconds();
    QmPFieldMap fields;
    sendAll(qmp::buildMessage(qmp::SessionRequest{}));
    while (nextFrame(fields) && fields.bytes(1) != "0011") drop(fields);
    // Copied out because drop() erases the bytes the field points into; the login digest below
    // needs this value, so login has to wait for that reply.
    const ByteString session(fields.bytes(2));
    drop(fields);
    sendAll(qmp::buildMessage(
        qmp::LoginRequest{"bench", LoginDigest(session, PWHash::fromPassword("bench"))}));
    // Sent without waiting for the login's answer; the loop below discards other replies
    // uncounted.
    sendAll(qmp::buildMessage(qmp::DataRequest{source}));
    while (!stop && nextFrame(fields)) drop(fields);
    out.cpu = threadCpuSeconds() - cpuStart;
}

ServerConfig benchConfig(int width, int height, double fps) {
    ServerConfig config;
    // Port 0 lets the system pick a free port; runPush asks the server for the real one.
    config.listen = "127.0.0.1:0";
    config.ioThreads = 2;
    config.users.push_back({"bench", passwordDigest("bench"), 367, {}});
    // Ids run from 1 to 16, the range runPush assigns to receivers.
    for (int i = 1; i <= 16; ++i) {
        SourceConfig source;
        source.id = static_cast<std::int16_t>(i);
        source.name = "Camera " + std::to_string(i);
        source.kind = SourceKind::Image;
        source.picture = PictureSettings{width, height, fps, 75, fps >= 50 ? 0.5 : 1.0};
        config.sources.push_back(source);
    }
    return config;
}

void runPush(benchmark::State& state, int width, int height, double fps) {
    const int receivers = static_cast<int>(state.range(0));
    ServerOptions options;
    options.config = benchConfig(width, height, fps);
    options.logSink = [](LogLevel, const std::string&) {};
    RecordingServer server(options);
    std::string error;
    if (!server.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // Sized once and never resized: the threads hold references to the elements.
        std::vector<Receiver> counts(static_cast<std::size_t>(receivers));
        std::atomic<bool> stop{false};
        std::atomic<bool> counting{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < receivers; ++i) {
            // Receivers go round the 16 sources: i = 0 gets source 1, i = 15 source 16, i = 16
            // source 1 again. With 64 receivers that makes four per source.
            threads.emplace_back(receive, server.port(), static_cast<std::int16_t>(1 + i % 16),
                                 std::ref(counts[static_cast<std::size_t>(i)]), std::cref(stop),
                                 std::cref(counting));
        }
        std::this_thread::sleep_for(500ms);  // logins done, pushes running
        // Baseline, so that drops during the logins stay out of the result.
        const std::uint64_t droppedBefore = server.stats().dataFramesDropped;
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        counting = true;
        std::this_thread::sleep_for(3s);
        counting = false;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // Taken before `stop` is set, which keeps the cost of winding down the threads out of the
        // window.
        const double cpuAfter = processCpuSeconds();
        stop = true;
        for (std::thread& t : threads) t.join();
        std::uint64_t frames = 0;
        std::uint64_t bytes = 0;
        double receiverCpu = 0;
        for (const Receiver& r : counts) {
            frames += r.frames;
            bytes += r.bytes;
            receiverCpu += r.cpu;
        }
        // Receiver CPU covers their whole run; scale it to the counted span.
        const double receiverShare = receiverCpu * wall / (wall + 0.5);
        // The share is an estimate that assumes even receiver load, so it can exceed the measured
        // difference; the floor avoids a negative cost. With 7 s of receiver CPU and a wall of 3
        // s, 7 * 3 / 3.5 = 6 s is taken off.
        const double serverCpu = std::max(0.0, (cpuAfter - cpuBefore) - receiverShare);
        // Counted per receiver, not per source: 64 receivers at 25 fps expect 1600 frames/s.
        const double expected = receivers * fps;
        state.counters["receivers"] = receivers;
        state.counters["frames_per_s"] = frames / wall;
        state.counters["expected_per_s"] = expected;
        state.counters["delivered_ratio"] = frames / wall / expected;
        state.counters["MB_per_s"] = bytes / wall / 1e6;
        state.counters["server_cpu_us_per_frame"] = frames ? serverCpu * 1e6 / frames : 0;
        // Average cores kept busy: 1.5 s of CPU over 3 s gives 0.5.
        state.counters["server_cpu_cores"] = serverCpu / wall;
        state.counters["dropped_for_slow_readers"] =
            static_cast<double>(server.stats().dataFramesDropped - droppedBefore);
    }
}

void BM_PushVgaCapacity(benchmark::State& state) { runPush(state, 640, 480, 100); }
void BM_PushVgaAt25fps(benchmark::State& state) { runPush(state, 640, 480, 25); }
void BM_Push1080pAt25fps(benchmark::State& state) { runPush(state, 1920, 1080, 25); }

// One iteration already lasts about 3.5 s and overwrites the counters. Real time is used because
// the main thread mostly sleeps.
BENCHMARK(BM_PushVgaCapacity)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PushVgaAt25fps)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Push1080pAt25fps)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
