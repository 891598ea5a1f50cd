// The export's file writer on prepared frames against a plain copy of the
// same bytes: header, chunks and index written by AviExportFile (temporary
// file, patches, flush, rename) and the same bytes written to a new file in
// 1 MB blocks and flushed. The counter `vs_copy` is the writer's speed as a
// share of the copy's, measured in the same iteration; it should stay at
// 0.8 or above.
//
// The whole export without the network: every answer decoded, composed,
// stamped and written by AviExport, against a bare libjpeg-turbo decode of
// the same JPEGs at full size. `vs_decode` is the export's frame rate as a
// share of the decode's; decoding should set the pace (0.7 or above).
//
// A long export to the 600 MB limit, with the process's resident memory
// sampled along the way: it should stay flat.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/playback/export/avi_export.h"
#include "client/playback/export/avi_export_file.h"

namespace {

namespace fs = std::filesystem;
using ostrel::AviExportFile;
using ostrel::AviPictureSize;
using ostrel::ByteString;

fs::path benchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ostrel-avi-bench.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// An export of Camera 1's whole day into the folder.
ostrel::AviExportJob wholeDayJob(const fs::path& folder, std::uint8_t resolutionCode) {
    ostrel::AviExportJob job;
    job.folder = folder;
    job.sourceName = "Camera 1";
    job.date = 45306;
    job.startTime = 0;
    job.endTime = 86399;
    job.resolutionCode = resolutionCode;
    return job;
}

// Frames that differ from each other, as a recording's do.
std::vector<ByteString> prepareFrames(AviPictureSize size, int count) {
    std::vector<ByteString> frames;
    const auto bytes = static_cast<std::size_t>(size.width) * size.height * 3;
    for (int i = 0; i < count; ++i) {
        ByteString frame(bytes, '\0');
        std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(i + 1);
        for (std::size_t at = 0; at < bytes; at += 61) {
            seed = seed * 1664525u + 1013904223u;
            frame[at] = static_cast<char>(seed >> 24);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Writes `bytes` to a new file in 1 MB blocks and flushes it: what a plain
// copy of a finished export costs.
void plainCopy(const fs::path& path, const ByteString& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    constexpr std::size_t kBlock = 1 << 20;
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, std::min(kBlock, bytes.size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

// Arguments: width, height, frames per file.
void BM_AviWriterAgainstCopy(benchmark::State& state) {
    const AviPictureSize size{static_cast<std::int32_t>(state.range(0)),
                              static_cast<std::int32_t>(state.range(1))};
    const int count = static_cast<int>(state.range(2));
    const std::vector<ByteString> frames = prepareFrames(size, 8);
    const fs::path folder = benchFolder();
    const fs::path target = folder / "Camera 1.avi";
    const fs::path copy = folder / "copy.avi";

    double writerSeconds = 0, copySeconds = 0;
    std::int64_t fileBytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AviExportFile file;
        if (!file.Create(target, size, 200)) {
            state.SkipWithError("cannot create the file");
            break;
        }
        for (int i = 0; i < count; ++i) {
            // Every fourth step repeats its frame, as a still scene does.
            if (i % 4 == 3) {
                file.RepeatFrame();
            } else if (!file.WriteFrame(frames[static_cast<std::size_t>(i) % frames.size()])) {
                state.SkipWithError("write failed");
                break;
            }
        }
        if (!file.Finish()) state.SkipWithError("finish failed");
        const auto written = std::chrono::steady_clock::now();
        writerSeconds += seconds(written - start);

        state.PauseTiming();
        fileBytes = static_cast<std::int64_t>(fs::file_size(target));
        ByteString bytes(static_cast<std::size_t>(fileBytes), '\0');
        {
            const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            for (std::size_t at = 0; fd >= 0 && at < bytes.size();) {
                const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            if (fd >= 0) ::close(fd);
        }
        fs::remove(target);
        const auto copyStart = std::chrono::steady_clock::now();
        plainCopy(copy, bytes);
        copySeconds += seconds(std::chrono::steady_clock::now() - copyStart);
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
    const double iterations = static_cast<double>(state.iterations());
    if (writerSeconds > 0 && copySeconds > 0) {
        state.counters["writer_MBps"] = fileBytes * iterations / writerSeconds / 1e6;
        state.counters["copy_MBps"] = fileBytes * iterations / copySeconds / 1e6;
        state.counters["vs_copy"] = copySeconds / writerSeconds;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_AviWriterAgainstCopy)
    ->Args({320, 240, 400})
    ->Args({1024, 768, 60})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// A camera-like picture: smooth light, edges and sensor noise, 4:2:0 at
// quality 75.
ByteString cameraJpeg(int width, int height, int seedOffset) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(seedOffset);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const bool object = ((x + seedOffset * 7) / (width / 8) + y / (height / 6)) % 3 == 0;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(
                std::clamp((object ? 200 : 60 + 120 * x / width) + noise, 0, 255));
            p[1] = static_cast<unsigned char>(
                std::clamp((object ? 190 : 80 + 100 * y / height) + noise, 0, 255));
            p[2] = static_cast<unsigned char>(
                std::clamp((object ? 170 : 140 - 60 * x / width) + noise, 0, 255));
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

// A session that takes every request and does nothing else.
class SilentSession final : public ostrel::AviExportSession {
public:
    int ExportStateNumber() const override { return 210; }
    bool SendExportRequest(ostrel::ByteView, std::chrono::milliseconds) override { return true; }
    void LogExport(std::uint8_t, ostrel::ByteView) override {}
    void MoveExportTime(double) override {}
    void ShowExportProgress(int) override {}
    void RestoreControlsAfterExport() override {}
    void ExportCompleted(const fs::path&) override { completed = true; }
    void ExportFailed(ostrel::ByteView) override { failed = true; }
    bool completed = false;
    bool failed = false;
};

// Arguments: source width, source height, resolution code, frames.
void BM_WholeExportAgainstDecode(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto resolution = static_cast<std::uint8_t>(state.range(2));
    const int frames = static_cast<int>(state.range(3));
    std::vector<ByteString> jpegs;
    for (int i = 0; i < 8; ++i) jpegs.push_back(cameraJpeg(width, height, i));
    const fs::path folder = benchFolder();
    std::vector<unsigned char> decoded(static_cast<std::size_t>(width) * height * 3);
    tjhandle decoder = tjInitDecompress();

    double exportSeconds = 0, decodeSeconds = 0;
    std::int64_t fileBytes = 0;
    for (auto _ : state) {
        SilentSession session;
        ostrel::AviExport exporter(session);
        // The frame count below ends it first.
        const ostrel::AviExportJob job = wholeDayJob(folder, resolution);
        const auto start = std::chrono::steady_clock::now();
        exporter.StartAviExport(job);
        for (int i = 0; i < frames && exporter.Running(); ++i) {
            ostrel::qmp::FrameDataResponse answer;
            answer.frameNumber = i;
            answer.dataType = 1;
            answer.jpeg = jpegs[static_cast<std::size_t>(i) % jpegs.size()];
            exporter.ProcessFrameDataResponse(answer);
        }
        exporter.Cancel();  // drops the file: only the frames count here
        exportSeconds += seconds(std::chrono::steady_clock::now() - start);
        fileBytes = exporter.File().WritePos();

        state.PauseTiming();
        const auto decodeStart = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            const ByteString& jpeg = jpegs[static_cast<std::size_t>(i) % jpegs.size()];
            tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(jpeg.data()),
                          static_cast<unsigned long>(jpeg.size()), decoded.data(), width, 0, height,
                          TJPF_BGR, 0);
        }
        decodeSeconds += seconds(std::chrono::steady_clock::now() - decodeStart);
        state.ResumeTiming();
    }
    tjDestroy(decoder);
    const double iterations = static_cast<double>(state.iterations());
    if (exportSeconds > 0 && decodeSeconds > 0) {
        state.counters["export_fps"] = frames * iterations / exportSeconds;
        state.counters["decode_fps"] = frames * iterations / decodeSeconds;
        state.counters["file_MBps"] = fileBytes * iterations / exportSeconds / 1e6;
        state.counters["vs_decode"] = decodeSeconds / exportSeconds;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_WholeExportAgainstDecode)
    ->Args({640, 480, 1, 200})
    ->Args({640, 480, 4, 100})
    ->Args({1920, 1080, 1, 60})
    ->Args({1920, 1080, 4, 60})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Resident memory of the process in MB (VmRSS), 0 when unknown.
double residentMB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb / 1024;
}

// A long export: 1080p answers at 1024 x 768 until the file reaches its
// 600 MB limit. Resident memory is sampled every 16 frames once the first
// frames have set up the decoder and the canvas; `rss_growth_MB` (last
// sample minus the first) should stay near 0: the file's bytes go to the
// disk, only the index (16 bytes a step) grows.
void BM_LongExportResidentMemory(benchmark::State& state) {
    std::vector<ByteString> jpegs;
    for (int i = 0; i < 8; ++i) jpegs.push_back(cameraJpeg(1920, 1080, i));
    const fs::path folder = benchFolder();
    double first = 0, last = 0, peak = 0;
    std::int64_t frames = 0, fileBytes = 0;
    for (auto _ : state) {
        SilentSession session;
        ostrel::AviExport exporter(session);
        // The size limit ends it first.
        const ostrel::AviExportJob job = wholeDayJob(folder, 4);
        exporter.StartAviExport(job);
        frames = 0;
        first = peak = 0;
        while (exporter.Running()) {
            ostrel::qmp::FrameDataResponse answer;
            answer.frameNumber = static_cast<std::int32_t>(frames);
            answer.dataType = 1;
            answer.jpeg = jpegs[static_cast<std::size_t>(frames) % jpegs.size()];
            exporter.ProcessFrameDataResponse(answer);
            ++frames;
            if (frames % 16 == 0) {
                last = residentMB();
                if (first == 0) first = last;
                peak = std::max(peak, last);
            }
        }
        fileBytes = session.completed ? exporter.File().WritePos() : 0;
        if (!session.completed) state.SkipWithError("the export did not complete");
        std::error_code ignored;
        fs::remove_all(folder / "Camera 1.avi", ignored);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1048576;
    state.counters["rss_first_MB"] = first;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_growth_MB"] = last - first;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_LongExportResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
