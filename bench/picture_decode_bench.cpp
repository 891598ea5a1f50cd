// Decode throughput of camera-like JPEG frames through the client's decode
// function against a bare libjpeg-turbo loop doing the same work (same
// output format, memory source, fresh decompressor per frame), and the
// stretch of a decoded VGA frame into a wall tile.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/pictures/tbitmap.h"

namespace {

using ostrel::ByteString;

struct Resolution {
    int width;
    int height;
};
constexpr Resolution kResolutions[] = {{640, 480}, {1280, 720}, {1920, 1080}};

// A scene with smooth light, hard edges and sensor noise, encoded the way a
// camera sends it: 4:2:0, quality 75.
ByteString cameraFrame(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            int r = 60 + 120 * x / width, g = 80 + 100 * y / height, b = 140 - 60 * x / width;
            if ((x / (width / 8) + y / (height / 6)) % 3 == 0) {  // objects in the scene
                r = 200;
                g = 190;
                b = 170;
            }
            if (((x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3)) <
                (height / 6) * (height / 6)) {
                r = 40;
                g = 60;
                b = 30;
            }
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(r + noise, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(g + noise, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(b + noise, 0, 255));
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 75, 0);
    ByteString jpeg(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return jpeg;
}

int indexOfHeight(std::int64_t height) {
    for (int i = 0; i < 3; ++i)
        if (kResolutions[i].height == height) return i;
    return 0;
}

const ByteString& frameFor(int index) {
    static const std::vector<ByteString> frames = [] {
        std::vector<ByteString> all;
        for (Resolution r : kResolutions) all.push_back(cameraFrame(r.width, r.height));
        return all;
    }();
    return frames[static_cast<std::size_t>(index)];
}

// The reference: what a caller of libjpeg-turbo writes by hand. With
// twoBuffers it alternates between two outputs, as a decoder that keeps the
// previous picture until the new one is complete must.
struct BareDecoder {
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> previous;
    bool twoBuffers = false;
    std::vector<JSAMPROW> rows;

    bool decode(const ByteString& jpeg) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        const std::size_t stride = std::size_t{cinfo.output_width} * 4;
        if (twoBuffers) pixels.swap(previous);
        pixels.resize(stride * cinfo.output_height);
        rows.resize(cinfo.output_height);
        for (JDIMENSION y = 0; y < cinfo.output_height; ++y) rows[y] = pixels.data() + y * stride;
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                                cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
};

void setMegapixelRate(benchmark::State& state, int index) {
    const Resolution r = kResolutions[index];
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * r.width * r.height / 1e6,
                           benchmark::Counter::kIsRate);
}

void BM_DecodeProject(benchmark::State& state) {
    const int index = indexOfHeight(state.range(0));
    const ByteString& jpeg = frameFor(index);
    ostrel::cDIBSection dib;
    for (auto _ : state) {
        const bool ok = ostrel::JPG::DecodeJpegToDib(dib, jpeg.data(), jpeg.size(), 1);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("decode failed");
    }
    setMegapixelRate(state, index);
}

void BM_DecodeBareLibjpeg(benchmark::State& state) {
    const int index = indexOfHeight(state.range(0));
    const ByteString& jpeg = frameFor(index);
    BareDecoder bare;
    for (auto _ : state) benchmark::DoNotOptimize(bare.decode(jpeg));
    setMegapixelRate(state, index);
}

void BM_DecodeBareTwoBuffers(benchmark::State& state) {
    const int index = indexOfHeight(state.range(0));
    const ByteString& jpeg = frameFor(index);
    BareDecoder bare;
    bare.twoBuffers = true;
    for (auto _ : state) benchmark::DoNotOptimize(bare.decode(jpeg));
    setMegapixelRate(state, index);
}

// Both decoders in turn within one iteration, so that both see the same
// machine load; reports both rates and their ratio (project / bare).
void BM_DecodeSideBySide(benchmark::State& state) {
    const int index = indexOfHeight(state.range(0));
    const ByteString& jpeg = frameFor(index);
    ostrel::cDIBSection dib;
    BareDecoder bare;
    // Thread CPU time: on a busy machine, time spent preempted would land
    // on whichever decoder happened to be running.
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    std::chrono::nanoseconds project{}, reference{};
    auto timed = [&cpuNow](auto&& decode) {
        const auto start = cpuNow();
        benchmark::DoNotOptimize(decode());
        return cpuNow() - start;
    };
    auto decodeProject = [&] {
        return ostrel::JPG::DecodeJpegToDib(dib, jpeg.data(), jpeg.size(), 1);
    };
    auto decodeBare = [&] { return bare.decode(jpeg); };
    bool projectFirst = true;  // taking turns, so that neither always finds the caches warm
    for (auto _ : state) {
        if (projectFirst) {
            project += timed(decodeProject);
            reference += timed(decodeBare);
        } else {
            reference += timed(decodeBare);
            project += timed(decodeProject);
        }
        projectFirst = !projectFirst;
    }
    const Resolution r = kResolutions[index];
    const double megapixels = static_cast<double>(state.iterations()) * r.width * r.height / 1e6;
    const double projectRate = megapixels / std::chrono::duration<double>(project).count();
    const double bareRate = megapixels / std::chrono::duration<double>(reference).count();
    state.counters["project_MP/s"] = projectRate;
    state.counters["bare_MP/s"] = bareRate;
    state.counters["ratio"] = projectRate / bareRate;
}

// A decoded VGA frame stretched into a 469 x 270 tile, as the wall does in
// its stretched size mode.
void BM_StretchVgaIntoTile(benchmark::State& state) {
    const ByteString& jpeg = frameFor(0);
    ostrel::cDIBSection dib;
    if (!ostrel::JPG::DecodeJpegToDib(dib, jpeg.data(), jpeg.size(), 1)) {
        state.SkipWithError("decode failed");
        return;
    }
    ostrel::TBitmap tile;
    tile.InitBitmap(471, 272, 24);
    tile.HDC()->setStretchBltMode(ostrel::StretchMode::ColorOnColor);
    for (auto _ : state) {
        dib.StretchPicture(*tile.HDC(), 1, 1, 469, 270, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 469 * 270 / 1e6, benchmark::Counter::kIsRate);
}

// Copying a decoded VGA frame unscaled into a tile (automatic size mode).
void BM_CopyVgaIntoTile(benchmark::State& state) {
    const ByteString& jpeg = frameFor(0);
    ostrel::cDIBSection dib;
    ostrel::JPG::DecodeJpegToDib(dib, jpeg.data(), jpeg.size(), 1);
    ostrel::TBitmap tile;
    tile.InitBitmap(642, 482, 24);
    for (auto _ : state) {
        dib.PaintPicture(*tile.HDC(), 1, 1, 640, 480, 0, 0);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 640 * 480 / 1e6, benchmark::Counter::kIsRate);
}

void resolutions(benchmark::internal::Benchmark* b) {
    b->ArgName("lines")->Arg(480)->Arg(720)->Arg(1080);
}

BENCHMARK(BM_DecodeProject)->Apply(resolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBareLibjpeg)->Apply(resolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBareTwoBuffers)->Apply(resolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSideBySide)->Apply(resolutions)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StretchVgaIntoTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyVgaIntoTile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
