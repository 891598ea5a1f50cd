/*
 * Keeps one recording server alive between benchmark cases and measures the client by differences
 * between clock readings. A case builds its configuration text, gets the server for it, and passes
 * that server's port to the client or to the picture capture. Waiting is done by running a Qt
 * event loop on the calling thread, so timers and receivers of that thread go on working
 * meanwhile. Captured JPEGs feed the bare decode, whose cost per picture is the reference for the
 * measured spans.
 */
#include "bench/bench_client.h"

#include <sys/resource.h>
#include <turbojpeg.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <sstream>

#include "bench/qt_bench_main.h"
#include "client/foundation/pictures/jpeg_decoder.h"
#include "client/foundation/pictures/shared_decoder_pool.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"

namespace ostrel::bench {

// The text is also the key by which a running server is reused, so equal arguments must give
// identical text. Port 0 lets the system choose a free port; callers ask the started server for
// it.
std::string ImageSourcesConfig(int count, int width, int height, int ioThreads) {
    std::ostringstream text;
    text << "[server]\nlisten = 127.0.0.1:0\nio_threads = " << ioThreads
         << "\n\n[user demo]\n"
            "password_sha1 = 898C8CA0BF1EEE7A206DABA09DF61C08A4021E33\nrights = 367\n";
    for (int n = 1; n <= count; ++n) {
        text << "\n[source " << n << "]\nname = Camera " << n << "\ntype = image\nwidth = " << width
             << "\nheight = " << height << "\nfps = 25\nquality = 75\n";
    }
    return text.str();
}

test::BundledServer* BundledServerWith(benchmark::State& state, const std::string& config) {
    static std::unique_ptr<test::BundledServer> server;
    static std::string running;
    // The server ends while Qt still runs.
    static const bool registered = (RunBeforeQtQuits([] { server.reset(); }), true);
    (void)registered;
    if (server && running == config) return server.get();
    // The old server goes before the new one starts, and its key with it. A failed start thus
    // leaves no server and an empty key, and the next call tries again.
    server.reset();
    running.clear();
    auto made = std::make_unique<test::BundledServer>();
    if (!made->startWithConfig(config)) {
        // This only marks the case; the caller still has to return when it gets null.
        state.SkipWithError("recording-server did not start beside the benchmark");
        return nullptr;
    }
    server = std::move(made);
    running = config;
    return server.get();
}

std::function<std::shared_ptr<PictureDecoder>()> DecoderPoolOf(int threads) {
    // The pool is made once, here; every call of the returned function hands out this same pool,
    // which the function keeps alive.
    auto pool = std::make_shared<DecoderPool>(
        threads < 0 ? DecoderPool::defaultThreadCount() : threads, postToMainThread);
    return [pool] { return pool; };
}

namespace {

ClientWindowFactories playerWindows(BenchClient& client) {
    ClientWindowFactories windows;
    // Only a reference is captured, because app is not yet constructed when this runs from its
    // initializer. It is read when a player window is made, so the client must stay at its
    // address.
    windows.player = [&client] { return MakePlayerWindow(client.app, nullptr, {}); };
    return windows;
}

}  // namespace

BenchClient::BenchClient(int port, int decoderThreads)
    : app(MakeOstrelRecFactory(makeQtSessionPlatform, {}, DecoderPoolOf(decoderThreads)),
          test::WithStandIns(playerWindows(*this), app), test::TestAppParts()) {
    app.login().SetUserName("demo");
    app.login().SetPasswordHash(PWHash::fromPassword("demo"));
    app.login().SetServerAddress("127.0.0.1");
    app.login().SetServerPort(port);
}

std::vector<ByteString> CapturePictures(int port, std::int16_t source, std::size_t count) {
    OstrelRec rec;
    rec.InitReceiver("bench", source, "127.0.0.1", port, "demo",
                     PWHash::fromPassword("demo").digits());
    rec.SetDecodeJPG(false);
    std::vector<ByteString> out;
    std::int32_t seen = -1;
    QElapsedTimer clock;
    clock.start();
    // May return fewer pictures than asked, or none, once 20 seconds have passed.
    while (out.size() < count && clock.elapsed() < 20000) {
        if (rec.GetDataType() == 1 && rec.GetCurrentFrameID() != seen) {
            ByteString data;
            rec.GetData(data, seen);
            if (!data.empty()) out.push_back(std::move(data));
        }
        RunEventsFor(5);
    }
    return out;
}

double BareDecodeMicroseconds(const std::vector<ByteString>& pictures, int scale) {
    if (pictures.empty()) return 0;
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels;
    const auto decode = [&](const ByteString& jpeg) {
        int w = 0, h = 0, sub = 0, space = 0;
        const auto* src = reinterpret_cast<const unsigned char*>(jpeg.data());
        if (tjDecompressHeader3(tj, src, jpeg.size(), &w, &h, &sub, &space) != 0) return false;
        w = scaledSide(w, scale);
        h = scaledSide(h, scale);
        // Four bytes per BGRX pixel: 960 x 540 needs 2,073,600 bytes. The buffer is reused between
        // decodes.
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        return tjDecompress2(tj, src, jpeg.size(), pixels.data(), w, w * 4, h, TJPF_BGRX, 0) == 0;
    };
    const double t0 = ThreadCpuSeconds();
    std::size_t n = 0;
    while (ThreadCpuSeconds() - t0 < 1.0)
        benchmark::DoNotOptimize(decode(pictures[n++ % pictures.size()]));
    // CPU time, so waiting for a core does not count: 400 decodes in 1.002 s give 2505
    // microseconds each.
    const double us = (ThreadCpuSeconds() - t0) / static_cast<double>(n) * 1e6;
    tjDestroy(tj);
    return us;
}

double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The kernel reports kB: "VmRSS: 204800 kB" gives 200.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void ReportReceiverBuffers(benchmark::State& state, AppMod& app) {
    OstrelRec::BufferUse held;
    // Receivers are numbered from 1, and the first missing number ends the sum.
    for (std::int16_t n = 1; PooledReceiver* r = app.receivers().Receiver(n); ++n) {
        if (r->control() == nullptr) continue;
        const OstrelRec::BufferUse use = r->control()->bufferUse();
        held.receiveBuffer += use.receiveBuffer;
        held.waitingPicture += use.waitingPicture;
        held.picture += use.picture;
    }
    constexpr double kMB = 1024.0 * 1024.0;
    state.counters["receive_buffers_MB"] = static_cast<double>(held.receiveBuffer) / kMB;
    state.counters["kept_jpegs_MB"] = static_cast<double>(held.waitingPicture) / kMB;
    state.counters["pictures_MB"] = static_cast<double>(held.picture) / kMB;
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Whole seconds and microseconds are added apart: 1.7 s user and 0.6 s system give 1 + 1.3 =
    // 2.3.
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

MeasuredSpan MeasureEventsFor(int ms, bool& measuring) {
    const double uiBefore = ThreadCpuSeconds();
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    measuring = true;
    RunEventsFor(ms);
    measuring = false;
    MeasuredSpan span;
    // Measured rather than taken from ms, since the loop can overrun when a handler is busy.
    span.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    span.processCpu = ProcessCpuSeconds() - cpuBefore;
    span.uiCpu = ThreadCpuSeconds() - uiBefore;
    return span;
}

}  // namespace ostrel::bench
