// The receiver control's whole receive path against the bundled server over
// loopback: socket bytes, receive buffer, frame parser, picture copy and JPEG
// decode, as the client's UI thread pays for them.
//
// BM_ReceivePath: client-thread CPU time per decoded picture for one VGA and
// one 1080p source, side by side with a bare libjpeg-turbo decode of the same
// pictures; path_vs_bare is the path's throughput over the bare decoder's
// (1.0 = the path adds nothing to decoding); path_vs_decoder compares with
// the project's decoder alone on the same pictures, so it shows what the
// socket, buffer, parser and copy cost.
//
// BM_SixteenVgaSources: 16 VGA sources at 25 fps received in one thread.
// wall_10Hz polls every control every 100 ms as the wall refresh does (only
// shown pictures are decoded); every_picture polls on every event, the cost of
// decoding every arriving picture. cpu_share is the client thread's CPU time
// over wall-clock time (1.0 = one core).

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/cdib_section.h"
#include "receiver/ostrel_rec.h"
#include "server/recording_server.h"

namespace {

using namespace ostrel;
using namespace ostrel::server;
using namespace std::chrono_literals;

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_receiver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<RecordingServer> startServer(int sources, int width, int height, double fps) {
    ServerOptions options;
    options.config.listen = "127.0.0.1:0";
    options.config.ioThreads = 2;
    options.config.users.push_back({"bench", passwordDigest("bench"), 367, {}});
    for (int i = 1; i <= sources; ++i) {
        SourceConfig source;
        source.id = static_cast<std::int16_t>(i);
        source.name = "Camera " + std::to_string(i);
        source.kind = SourceKind::Image;
        source.picture = PictureSettings{width, height, fps, 75, 0.5};
        options.config.sources.push_back(source);
    }
    options.listen = "127.0.0.1:0";
    options.logSink = [](LogLevel, const std::string&) {};
    auto server = std::make_unique<RecordingServer>(std::move(options));
    if (!server->start()) return nullptr;
    return server;
}

std::unique_ptr<OstrelRec> makeReceiver(const RecordingServer& server, std::int16_t source) {
    auto rec = std::make_unique<OstrelRec>();
    rec->InitReceiver("bench", source, "127.0.0.1", server.port(), "bench",
                      PWHash::fromPassword("bench").digits());
    return rec;
}

// Sleeps until the next event (a socket, a timer) and serves what is
// waiting, as the program's event loop does. A coarse timer makes sure a
// wait ends even when nothing arrives.
void waitForEvents() {
    static QTimer* wake = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->start(50);
        return t;
    }();
    (void)wake;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Serves events until `done`, polling the controls so they stay connected.
template <class Done>
bool serveUntil(const std::vector<OstrelRec*>& recs, Done done) {
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        for (OstrelRec* r : recs) r->GetDataType();
        waitForEvents();
    }
    return true;
}

// The reference: libjpeg-turbo straight into a 32-bit buffer of its own,
// the bytes already in memory.
class BareDecoder {
public:
    BareDecoder() : tj_(tjInitDecompress()) {}
    ~BareDecoder() { tjDestroy(tj_); }
    BareDecoder(const BareDecoder&) = delete;
    BareDecoder& operator=(const BareDecoder&) = delete;

    bool decode(const ByteString& jpeg) {
        int w = 0, h = 0, sub = 0, space = 0;
        const auto* src = reinterpret_cast<const unsigned char*>(jpeg.data());
        if (tjDecompressHeader3(tj_, src, jpeg.size(), &w, &h, &sub, &space) != 0) return false;
        pixels_.resize(static_cast<std::size_t>(w) * h * 4);
        // Default flags: the same accurate DCT and smooth upsampling that the
        // project's decoder uses.
        return tjDecompress2(tj_, src, jpeg.size(), pixels_.data(), w, w * 4, h, TJPF_BGRX, 0) == 0;
    }

private:
    tjhandle tj_;
    std::vector<unsigned char> pixels_;
};

// A few of the server's pictures as they arrive, taken with decoding off.
std::vector<ByteString> capturePictures(const RecordingServer& server, std::size_t count) {
    auto rec = makeReceiver(server, 1);
    rec->SetDecodeJPG(false);
    std::vector<ByteString> out;
    std::int32_t seen = -1;
    serveUntil({rec.get()}, [&] {
        if (rec->GetCurrentFrameID() != seen && rec->GetDataType() == 1) {
            ByteString data;
            rec->GetData(data, seen);
            if (!data.empty()) out.push_back(std::move(data));
        }
        return out.size() >= count;
    });
    return out;
}

void BM_ReceivePath(benchmark::State& state) {
    app();
    const int lines = static_cast<int>(state.range(0));
    const int width = lines == 1080 ? 1920 : 640;
    auto server = startServer(1, width, lines, 100);
    if (!server) {
        state.SkipWithError("server did not start");
        return;
    }
    const std::vector<ByteString> pictures = capturePictures(*server, 8);
    auto rec = makeReceiver(*server, 1);
    if (pictures.empty() ||
        !serveUntil({rec.get()}, [&] { return rec->GetImage().width == width; })) {
        state.SkipWithError("no pictures");
        return;
    }
    BareDecoder bare;
    cDIBSection alone;
    double pathCpu = 0, bareCpu = 0, decoderCpu = 0, receiveCpu = 0;
    std::int64_t frames = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        const std::int32_t before = rec->GetCurrentFrameID();
        serveUntil({rec.get()}, [&] { return rec->GetCurrentFrameID() != before; });
        const double tr = threadCpuSeconds();
        const PictureView view = rec->GetImage();  // the decode happens here
        benchmark::DoNotOptimize(view.bits);
        const double t1 = threadCpuSeconds();
        benchmark::DoNotOptimize(bare.decode(pictures[next++ % pictures.size()]));
        const double t2 = threadCpuSeconds();
        const ByteString& same = pictures[next % pictures.size()];
        benchmark::DoNotOptimize(JPG::DecodeJpegToDib(alone, same.data(), same.size(), 1));
        const double t3 = threadCpuSeconds();
        pathCpu += t1 - t0;
        receiveCpu += tr - t0;
        bareCpu += t2 - t1;
        decoderCpu += t3 - t2;
        ++frames;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["path_us_per_picture"] = pathCpu / frames * 1e6;
    state.counters["bare_us_per_picture"] = bareCpu / frames * 1e6;
    state.counters["decoder_us_per_picture"] = decoderCpu / frames * 1e6;
    // The path split: socket to parsed frame, then the decode at the poll.
    state.counters["receive_us_per_picture"] = receiveCpu / frames * 1e6;
    state.counters["path_vs_bare"] = bareCpu / pathCpu;
    // What the receive path adds on top of the project's own decoder.
    state.counters["path_vs_decoder"] = decoderCpu / pathCpu;
    state.counters["decodes"] = static_cast<double>(rec->decodeCount());
}

void BM_SixteenVgaSources(benchmark::State& state) {
    app();
    const bool everyPicture = state.range(0) == 1;
    const double fps = static_cast<double>(state.range(1));
    auto server = startServer(16, 640, 480, fps);
    if (!server) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<std::unique_ptr<OstrelRec>> recs;
    std::vector<OstrelRec*> raw;
    for (int i = 1; i <= 16; ++i) {
        recs.push_back(makeReceiver(*server, static_cast<std::int16_t>(i)));
        raw.push_back(recs.back().get());
    }
    const bool allShowing = serveUntil(raw, [&] {
        for (OstrelRec* r : raw) {
            if (r->GetImage().width != 640) return false;
        }
        return true;
    });
    if (!allShowing) {
        state.SkipWithError("not every source arrived");
        return;
    }
    double cpu = 0, wall = 0;
    std::int64_t received = 0, decoded = 0;
    for (auto _ : state) {
        std::int64_t framesBefore = 0, decodesBefore = 0;
        for (OstrelRec* r : raw) {
            framesBefore += r->GetCurrentFrameID();
            decodesBefore += r->decodeCount();
        }
        const double c0 = threadCpuSeconds();
        const double w0 = wallSeconds();
        // The wall refresh: a 100 ms timer that polls and shows every tile.
        bool tick = true;
        QTimer refresh;
        QObject::connect(&refresh, &QTimer::timeout, [&] { tick = true; });
        refresh.start(100);
        while (wallSeconds() - w0 < 3.0) {
            waitForEvents();
            if (everyPicture || tick) {
                tick = false;
                for (OstrelRec* r : raw) {
                    r->GetDataType();
                    benchmark::DoNotOptimize(r->GetImage().bits);
                }
            }
        }
        const double c1 = threadCpuSeconds();
        const double w1 = wallSeconds();
        cpu += c1 - c0;
        wall += w1 - w0;
        for (OstrelRec* r : raw) {
            received += r->GetCurrentFrameID();
            decoded += r->decodeCount();
        }
        received -= framesBefore;
        decoded -= decodesBefore;
        state.SetIterationTime(w1 - w0);
    }
    state.counters["cpu_share"] = cpu / wall;
    state.counters["pictures_per_s"] = static_cast<double>(received) / wall;
    state.counters["decodes_per_s"] = static_cast<double>(decoded) / wall;
    state.counters["cpu_us_per_decode"] =
        decoded > 0 ? cpu / static_cast<double>(decoded) * 1e6 : 0;
    if (everyPicture) {
        // Throughput against the bare decoder on the same pictures: decodes
        // per CPU second of the whole path over those of libjpeg-turbo alone.
        const std::vector<ByteString> pictures = capturePictures(*server, 8);
        BareDecoder bare;
        const double b0 = threadCpuSeconds();
        int n = 0;
        while (threadCpuSeconds() - b0 < 1.0)
            benchmark::DoNotOptimize(bare.decode(pictures[n++ % pictures.size()]));
        const double bareRate = n / (threadCpuSeconds() - b0);
        state.counters["bare_us_per_decode"] = 1e6 / bareRate;
        state.counters["path_vs_bare"] = (static_cast<double>(decoded) / cpu) / bareRate;
    }
}

BENCHMARK(BM_ReceivePath)
    ->ArgName("lines")
    ->Arg(480)
    ->Arg(1080)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);
// every_picture 0 at 25 fps: the wall's load. every_picture 1 at 25 fps:
// decoding each arriving picture. every_picture 1 at 100 fps: more pictures
// than one thread can decode, so the path runs flat out (its throughput).
BENCHMARK(BM_SixteenVgaSources)
    ->ArgNames({"every_picture", "fps"})
    ->Args({0, 25})
    ->Args({1, 25})
    ->Args({1, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
