// Throughput of the receive-buffer path: socket-sized appends, reads of
// frame headers and field views, and dropping parsed frames from the front.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/linear_data_buffer.h"
#include "receiver/protocol/data_buffer_io.h"

namespace ostrel {
namespace {

// Appends chunks of the given size and drops them again, as a receive loop
// does when every chunk completes a frame.
void BM_AppendAndDiscard(benchmark::State& state) {
    const auto chunk = static_cast<std::int32_t>(state.range(0));
    const ByteString bytes(static_cast<std::size_t>(chunk), 'x');
    LinearDataBuffer buffer(1024, 10000000);
    for (auto _ : state) {
        buffer.AppendStr(bytes);
        buffer.AppendStr(bytes);
        buffer.DiscardBytes(chunk);
        buffer.DiscardBytes(chunk);
        benchmark::DoNotOptimize(buffer.getDataStartPtr());
    }
    state.SetBytesProcessed(state.iterations() * 2 * chunk);
}
BENCHMARK(BM_AppendAndDiscard)->Arg(64)->Arg(1460)->Arg(65536)->Arg(1 << 20);

// A stream of frames arriving in pieces that do not line up with frame ends,
// so the buffer keeps a partial frame at its front and must compact or grow.
void BM_StreamWithPartialFrames(benchmark::State& state) {
    const auto frame = static_cast<std::int32_t>(state.range(0));
    const ByteString bytes(static_cast<std::size_t>(frame * 3 / 2), 'x');
    LinearDataBuffer buffer(1024, 10000000);
    for (auto _ : state) {
        buffer.AppendStr(bytes);
        while (buffer.getDataLen() >= frame) buffer.DiscardBytes(frame);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_StreamWithPartialFrames)->Arg(4096)->Arg(100000);

// Reading the fields of a frame: a 2-byte id, then a counted view, per field.
void BM_ReadFields(benchmark::State& state) {
    const auto fieldSize = static_cast<std::int32_t>(state.range(0));
    LinearDataBuffer buffer(1024, 10000000);
    DataBufferIO io(buffer);
    constexpr int kFields = 64;
    const ByteString data(static_cast<std::size_t>(fieldSize), 'd');
    for (int i = 0; i < kFields; ++i) {
        io.writeInteger(static_cast<std::int16_t>(i));
        io.writeLongString(data);
    }
    for (auto _ : state) {
        io.fromStart();
        std::int16_t id = 0;
        MemoryChunkPtr view;
        for (int i = 0; i < kFields; ++i) {
            io.readInteger(id);
            io.readMemoryChunk(view);
        }
        benchmark::DoNotOptimize(view);
    }
    state.SetBytesProcessed(state.iterations() * buffer.getDataLen());
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_ReadFields)->Arg(4)->Arg(1024);

}  // namespace
}  // namespace ostrel

BENCHMARK_MAIN();
