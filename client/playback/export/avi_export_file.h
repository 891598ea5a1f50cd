#pragma once

// The AVI file of an export: a RIFF "AVI " file with one video stream of
// uncompressed 24-bit frames, rows bottom-up, and an "idx1" index.
//
//   0    "RIFF" <file length - 8> "AVI "
//   12   "LIST" 200 "hdrl" "avih" 56 <main header>
//   88   "LIST" 124 "strl" "strh" 64 <stream header> "strf" 40 <bitmap header>
//   220  "LIST" <frame list size> "movi"
//   232  frame chunks: "00db" <frame bytes> <pixels>, one after the other
//        "idx1" <16 x entries> then one 16-byte entry per step:
//        "00db" 16 (key frame) <absolute offset of the chunk> <frame bytes>
//
// A step whose frame did not change gets no chunk of its own: its entry
// repeats the chunk written last, so the stream keeps one frame per step.
// The header's total frames count the chunks, its stream length the steps.
// The four numbers known only at the end (file length, total frames, stream
// length, frame list size) are written as "xxxx" first and patched when the
// file is finished.
//
// The file is written under a temporary name beside its target and takes the
// target's name only when finished; until then an older file of that name is
// untouched, and an export that does not finish leaves nothing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/file_replacer.h"

namespace ostrel {

// The bytes before the first frame chunk.
inline constexpr std::int64_t kAviHeaderSize = 232;
// An export stops asking for frames once its file has reached this length.
inline constexpr std::int64_t kAviSizeLimit = 629145600;  // 600 MB
// What the main header states as the maximum data rate, whatever the size
// and rate of the export.
inline constexpr std::uint32_t kAviMaxBytesPerSecond = 6069248;

struct AviPictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const AviPictureSize&, const AviPictureSize&) = default;
};

// The export's choices from the settings: the frame size by the resolution
// code, the milliseconds between frames by the frame rate code, each with
// the value any unknown code gets, and the length at which an export stops.
// Tests pass a small limit.
struct AviExportTables {
    std::vector<AviPictureSize> sizes{{300, 200}, {320, 240}, {640, 480}, {800, 600}, {1024, 768}};
    AviPictureSize otherSize{320, 240};
    std::vector<std::int32_t> stepsMs{1000, 500, 200, 100};
    std::int32_t otherStepMs = 200;
    std::int64_t sizeLimit = kAviSizeLimit;

    AviPictureSize FrameSize(std::uint8_t resolutionCode) const;
    std::int32_t FrameStep(std::uint8_t rateCode) const;
};

// The 232 bytes before the first chunk, the numbers to patch still "xxxx".
ByteString AviFileHeader(AviPictureSize size, std::int32_t frameStepMs);

// Whether a frame of that size can be written: rows of 3-byte pixels whose
// length is a multiple of 4 (a frame's rows carry no padding), and a frame
// no larger than a picture may be.
bool AviFrameSizeUsable(AviPictureSize size);

class AviExportFile {
public:
    AviExportFile() = default;
    // A file not finished is discarded.
    ~AviExportFile() = default;
    AviExportFile(const AviExportFile&) = delete;
    AviExportFile& operator=(const AviExportFile&) = delete;

    // Starts a file for `target`: a new temporary file beside it (the folder
    // made when missing) receives the header. A file under way here is
    // discarded first. An unusable size or step fails with EINVAL.
    FileReplaceResult Create(const std::filesystem::path& target, AviPictureSize size,
                             std::int32_t frameStepMs, const FileReplaceOptions& options = {});
    // Appends one frame chunk with the first FrameBytes() bytes of `pixels`
    // (rows bottom-up, 3 bytes a pixel, B, G, R) and its index entry. Fewer
    // bytes than a frame fail with EINVAL, and so does a file that would
    // outgrow the 32-bit sizes of its header (EFBIG).
    FileReplaceResult WriteFrame(ByteView pixels);
    // One more step showing the frame written last: an index entry only.
    // False (and nothing added) before the first chunk.
    bool RepeatFrame();
    // Appends the index, patches the header and puts the file in place of
    // the target.
    FileReplaceResult Finish();
    // Drops the file under way; the target stays as it was.
    void Discard();

    bool IsOpen() const { return file_.isOpen(); }
    // The length written so far: the offset of the next chunk.
    std::int64_t WritePos() const { return writePos_; }
    // Chunks written.
    std::int32_t FrameCount() const { return frameCount_; }
    // Index entries (steps of the stream).
    std::int32_t IndexCount() const { return indexCount_; }
    std::int32_t FrameBytes() const { return frameBytes_; }
    AviPictureSize Size() const { return size_; }
    const std::filesystem::path& Target() const { return file_.target(); }
    const std::filesystem::path& TemporaryPath() const { return file_.temporaryPath(); }

private:
    void AddIndexEntry(std::int64_t chunkOffset);

    ReplacementFile file_;
    AviPictureSize size_;
    std::int32_t frameBytes_ = 0;
    std::int64_t writePos_ = 0;
    std::int64_t lastChunk_ = -1;
    std::int32_t frameCount_ = 0;
    std::int32_t indexCount_ = 0;
    ByteString index_;
};

}  // namespace ostrel
