// The server's answers "0030" to an AVI export under way, as the player hands
// them on: whatever the frames and their pictures, the export asks for the
// next moment, repeats a frame, finishes or fails, and never leaves its file
// open. The first byte picks the picture size, the frame rate and the length
// of the stretch; the rest is the server's stream.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/foundation/core/protocol_values.h"
#include "client/playback/export/avi_export.h"
#include "receiver/protocol/messages.h"

namespace {

using namespace ostrel;

// The player, as far as the export can tell: every request is sent.
class Session final : public AviExportSession {
public:
    int ExportStateNumber() const override { return 210; }
    bool SendExportRequest(ByteView, std::chrono::milliseconds) override { return true; }
    void LogExport(std::uint8_t, ByteView) override {}
    void MoveExportTime(double) override {}
    void ShowExportProgress(int percent) override {
        if (percent < 0 || percent > 100) std::abort();
    }
    void RestoreControlsAfterExport() override {}
    void ExportCompleted(const std::filesystem::path&) override {}
    void ExportFailed(ByteView) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("ostrel-avi-export-fuzz-" + std::to_string(getpid()));
    // The file's bytes go nowhere: what is checked is the export, not the disk.
    FileReplaceOptions options;
    options.createFolder = true;
    options.write = [](int, const void*, std::size_t n) { return static_cast<ssize_t>(n); };
    options.sync = [](int) { return 0; };
    // Small pictures (the same copy and stretch as large ones, and a size no
    // file can hold) and a file full after a few of them.
    AviExportTables tables;
    tables.sizes = {{64, 48}, {32, 24}, {300, 200}, {10, 10}};
    tables.otherSize = {16, 12};
    tables.sizeLimit = 64 << 10;

    Session session;
    AviExport exporter(session, tables, options);
    AviExportJob job;
    job.folder = folder;
    job.sourceName = "Gate";
    job.date = OstrelLibNew::YmdToDate(20240115);
    job.startTime = 8 * 3600;
    job.endTime = job.startTime + data[0] % 8;
    job.resolutionCode = data[0] / 8 % 8;
    job.rateCode = data[0] / 64;
    if (!exporter.StartAviExport(job)) return 0;

    ByteView stream(reinterpret_cast<const char*>(data + 1), size - 1);
    while (exporter.Running() && !stream.empty()) {
        QmPFieldMap fields;
        const QmPParseOutcome out = parseQmPFrame(stream, fields, 1 << 20);
        if (out.result == QmPParseResult::QmPParseIncomplete || isBrokenStream(out.result)) break;
        if (out.result == QmPParseResult::QmPParseOk &&
            qmp::messageCodeFromDigits(fields.bytes(1)) == qmp::MessageCode::FrameDataResponse) {
            exporter.ProcessFrameDataResponse(qmp::parseMessage<qmp::FrameDataResponse>(fields));
        }
        stream.remove_prefix(out.bytesToDrop);
    }
    if (exporter.Running()) exporter.FrameTimedOut();
    if (exporter.Running() || exporter.File().IsOpen()) std::abort();
    return 0;
}
