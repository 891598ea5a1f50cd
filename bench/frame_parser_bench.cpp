// Parse throughput of the QmP frame parser against a plain memcpy of the same
// bytes: a receive stream of 64 KB picture frames (DataResponse) and one of
// small 100-byte frames. The parser copies no field data, so parsing a big
// frame should cost a small fraction of copying it.
//
//   bench_frame_parser --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/linear_data_buffer.h"
#include "receiver/protocol/frame_parser.h"
#include "receiver/protocol/messages.h"

namespace {

using namespace ostrel;

// A stream of DataResponse frames whose whole size is `frameSize` bytes each.
ByteString makeStream(std::size_t frameSize, std::size_t totalBytes, bool doCRC) {
    qmp::DataResponse message;
    message.frameId = 1;
    message.dataType = 1;
    message.motionPercent = 3;
    message.frameDateTime = DateTimeCodes{20240307, 143005250};
    message.frameData = ByteView{};
    const std::size_t overhead = qmp::buildMessage(message).size();
    const ByteString picture(frameSize - overhead, '\x5A');
    message.frameData = picture;
    const ByteString frame = qmp::buildMessage(message, doCRC);
    ByteString stream;
    while (stream.size() + frame.size() <= totalBytes) stream += frame;
    return stream;
}

// Cuts every frame off the stream and reads its message as a receiver does.
void parseStream(benchmark::State& state, std::size_t frameSize, bool doCRC) {
    const ByteString stream = makeStream(frameSize, 4 << 20, doCRC);
    std::size_t frames = 0;
    for (auto _ : state) {
        ByteView rest = stream;
        QmPFieldMap fields;
        while (!rest.empty()) {
            fields.clear();
            const QmPParseOutcome out = parseQmPFrame(rest, fields);
            if (out.result != QmPParseResult::QmPParseOk) state.SkipWithError("parse failed");
            const auto message = qmp::parseMessage<qmp::DataResponse>(fields);
            benchmark::DoNotOptimize(message.frameData);
            rest = rest.substr(out.bytesToDrop);
            ++frames;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// The same stream through a LinearDataBuffer and QmPManagerLDB; refilling
// the buffer is left out of the timing.
void parseStreamFromBuffer(benchmark::State& state, std::size_t frameSize) {
    const ByteString stream = makeStream(frameSize, 4 << 20, false);
    LinearDataBuffer buffer(1024, 10'000'000);
    QmPManagerLDB parser;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.clear();
        buffer.AppendStr(stream);
        state.ResumeTiming();
        while (!buffer.isEmpty()) {
            parser.Reset();
            if (parser.ProcessMessage(buffer) != QmPParseResult::QmPParseOk)
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(parser.GetFieldData(2));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void copyStream(benchmark::State& state, std::size_t frameSize) {
    const ByteString stream = makeStream(frameSize, 4 << 20, false);
    std::vector<char> target(stream.size());
    for (auto _ : state) {
        std::memcpy(target.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

constexpr std::size_t kPictureFrame = 64 * 1024;
constexpr std::size_t kSmallFrame = 100;

void BM_Parse64KFrames(benchmark::State& s) { parseStream(s, kPictureFrame, false); }
void BM_Parse64KFramesChecked(benchmark::State& s) { parseStream(s, kPictureFrame, true); }
void BM_Parse64KFramesFromBuffer(benchmark::State& s) { parseStreamFromBuffer(s, kPictureFrame); }
void BM_Memcpy64KFrames(benchmark::State& s) { copyStream(s, kPictureFrame); }
void BM_Parse100ByteFrames(benchmark::State& s) { parseStream(s, kSmallFrame, false); }
void BM_Parse100ByteFramesFromBuffer(benchmark::State& s) { parseStreamFromBuffer(s, kSmallFrame); }
void BM_Memcpy100ByteFrames(benchmark::State& s) { copyStream(s, kSmallFrame); }

BENCHMARK(BM_Parse64KFrames);
BENCHMARK(BM_Parse64KFramesChecked);
BENCHMARK(BM_Parse64KFramesFromBuffer);
BENCHMARK(BM_Memcpy64KFrames);
BENCHMARK(BM_Parse100ByteFrames);
BENCHMARK(BM_Parse100ByteFramesFromBuffer);
BENCHMARK(BM_Memcpy100ByteFrames);

}  // namespace

BENCHMARK_MAIN();
