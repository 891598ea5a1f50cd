/*
 * Writes an uncompressed AVI file from front to back while its index grows in memory. Create lays
 * down a header with four numbers still pending; after that WriteFrame appends chunks, and
 * RepeatFrame adds index entries only. Finish puts the index after the last chunk, fills in the
 * four numbers and commits the file. writePos_ ties the steps together: it gives the next chunk's
 * offset for the index and the base for the final sizes.
 */
#include "client/playback/export/avi_export_file.h"

#include <cerrno>
#include <limits>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/pictures/jpeg_decoder.h"

namespace ostrel {

namespace {

// Where the numbers known only at the end live in the header.
constexpr std::uint64_t kRiffSizeAt = 4;
// These offsets follow from the field order in AviFileHeader: the main header's data starts at 32
// and four 4-byte fields come before the total, so 32 + 16 = 48.
constexpr std::uint64_t kTotalFramesAt = 48;
constexpr std::uint64_t kStreamLengthAt = 140;
constexpr std::uint64_t kFrameListSizeAt = 224;
// The frame list's size counts from its "movi".
constexpr std::int64_t kFrameListStart = 228;
constexpr ByteView kPending = "xxxx";
constexpr std::int32_t kKeyFrame = 16;
constexpr std::int64_t kIndexEntrySize = 16;
// The header's sizes are unsigned 32-bit numbers.
constexpr std::int64_t kLargestFile = std::numeric_limits<std::uint32_t>::max();

// The cast to signed keeps all 32 bits, so a size above 2147483647 is still stored as the same
// unsigned number.
void putLong(ByteString& out, std::uint32_t value) {
    out += CommonLib::LongToStr(static_cast<std::int32_t>(value));
}
void putInteger(ByteString& out, std::uint16_t value) {
    out += CommonLib::IntegerToStr(static_cast<std::int16_t>(value));
}
void putZeros(ByteString& out, std::size_t count) { out.append(count, '\0'); }

FileReplaceResult invalid(int error) { return FileReplaceResult{FileReplaceStep::Write, error}; }

}  // namespace

AviPictureSize AviExportTables::FrameSize(std::uint8_t resolutionCode) const {
    return resolutionCode < sizes.size() ? sizes[resolutionCode] : otherSize;
}

std::int32_t AviExportTables::FrameStep(std::uint8_t rateCode) const {
    return rateCode < stepsMs.size() ? stepsMs[rateCode] : otherStepMs;
}

bool AviFrameSizeUsable(AviPictureSize size) {
    if (size.width <= 0 || size.height <= 0) return false;
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) return false;
    if (std::int64_t{size.width} * size.height > kMaxPicturePixels) return false;
    // 3 and 4 share no factor, so the row length is a multiple of 4 only when the width is: 320
    // gives 960 bytes, while 322 gives 966 and is refused.
    return size.width % 4 == 0;  // 3-byte pixels fill whole 4-byte words
}

ByteString AviFileHeader(AviPictureSize size, std::int32_t frameStepMs) {
    const auto width = static_cast<std::uint32_t>(size.width);
    const auto height = static_cast<std::uint32_t>(size.height);
    const auto step = static_cast<std::uint32_t>(frameStepMs);
    const std::uint32_t frameBytes = width * height * 3;
    ByteString h;
    h.reserve(static_cast<std::size_t>(kAviHeaderSize));
    h += "RIFF";
    h += kPending;  // file length - 8
    h += "AVI ";
    h += "LIST";
    // A list's size counts from its type: 4 for "hdrl", 64 for the avih chunk and 132 for the
    // stream list make 200. A field added below changes these sizes and the patch offsets.
    putLong(h, 200);
    h += "hdrl";
    // main header
    h += "avih";
    putLong(h, 56);
    putLong(h, step * 1000);  // microseconds per frame
    putLong(h, kAviMaxBytesPerSecond);
    putLong(h, 0);               // padding granularity
    putLong(h, 0x810);           // has an index, chunk types trusted
    h += kPending;               // total frames
    putLong(h, 0);               // initial frames
    putLong(h, 1);               // streams
    putLong(h, frameBytes + 8);  // suggested buffer size
    putLong(h, width);
    putLong(h, height);
    putZeros(h, 16);
    // stream header
    h += "LIST";
    putLong(h, 124);
    h += "strl";
    h += "strh";
    putLong(h, 64);
    h += "vids";
    h += "DIB ";
    putLong(h, 0);               // flags
    putInteger(h, 0);            // priority
    putInteger(h, 0);            // language
    putLong(h, 0);               // initial frames
    // A 200 ms step gives a scale of 2000000, and 10000000 / 2000000 is 5 frames a second.
    putLong(h, step * 10000);    // scale: rate / scale frames a second
    putLong(h, 10000000);        // rate
    putLong(h, 0);               // start
    h += kPending;               // length in steps
    putLong(h, frameBytes + 8);  // suggested buffer size
    putLong(h, 0);               // quality
    putLong(h, 0);               // sample size
    putZeros(h, 8);              // frame rectangle
    putZeros(h, 8);
    // stream format: the bitmap header of every frame
    h += "strf";
    putLong(h, 40);
    putLong(h, 40);
    putLong(h, width);
    putLong(h, height);  // positive: rows bottom-up
    putInteger(h, 1);    // planes
    putInteger(h, 24);   // bits per pixel
    putLong(h, 0);       // uncompressed
    putLong(h, frameBytes);
    putZeros(h, 16);
    // the frame list
    h += "LIST";
    h += kPending;  // frame list size
    h += "movi";
    return h;
}

FileReplaceResult AviExportFile::Create(const std::filesystem::path& target, AviPictureSize size,
                                        std::int32_t frameStepMs,
                                        const FileReplaceOptions& options) {
    // The old file and its counts go before the arguments are checked, so a refused call also ends
    // the export under way.
    Discard();
    size_ = size;
    frameBytes_ = 0;
    writePos_ = 0;
    lastChunk_ = -1;
    frameCount_ = 0;
    indexCount_ = 0;
    index_.clear();
    // The step becomes microseconds and a scale of step x 10000 in 32 bits.
    constexpr std::int32_t kLongestStepMs = 429496;
    // 429496 x 10000 is 4294960000 and still fits; one millisecond more would wrap. The size test,
    // done in 64 bits, makes sure the header and one chunk fit.
    if (!AviFrameSizeUsable(size) || frameStepMs <= 0 || frameStepMs > kLongestStepMs ||
        std::int64_t{size.width} * size.height * 3 + 8 + kAviHeaderSize > kLargestFile)
        return invalid(EINVAL);
    frameBytes_ = size.width * size.height * 3;

    FileReplaceOptions withFolder = options;
    withFolder.createFolder = true;
    if (FileReplaceResult result = file_.open(target, withFolder); !result) return result;
    if (FileReplaceResult result = file_.write(AviFileHeader(size, frameStepMs)); !result)
        return result;
    writePos_ = kAviHeaderSize;
    return {};
}

void AviExportFile::AddIndexEntry(std::int64_t chunkOffset) {
    index_ += "00db";
    putLong(index_, kKeyFrame);
    putLong(index_, static_cast<std::uint32_t>(chunkOffset));
    putLong(index_, static_cast<std::uint32_t>(frameBytes_));
    ++indexCount_;
}

FileReplaceResult AviExportFile::WriteFrame(ByteView pixels) {
    if (!file_.isOpen()) return file_.write({});  // the failure that closed it, or EBADF
    if (pixels.size() < static_cast<std::size_t>(frameBytes_)) return invalid(EINVAL);
    const std::int64_t end = writePos_ + 8 + frameBytes_;
    // Counts the index as Finish will write it: its 8-byte header, the entries so far and the one
    // for this frame. A file that would grow too large is dropped whole, while a short pixel
    // buffer above leaves it open.
    if (end + 8 + static_cast<std::int64_t>(index_.size()) + kIndexEntrySize > kLargestFile) {
        Discard();
        return invalid(EFBIG);
    }
    ByteString chunkHeader = "00db";
    putLong(chunkHeader, static_cast<std::uint32_t>(frameBytes_));
    if (FileReplaceResult result = file_.write(chunkHeader); !result) return result;
    if (FileReplaceResult result =
            file_.write(pixels.substr(0, static_cast<std::size_t>(frameBytes_)));
        !result)
        return result;
    // The entry needs the chunk's start, so it is added before writePos_ moves. The counts change
    // only after both writes have succeeded.
    AddIndexEntry(writePos_);
    lastChunk_ = writePos_;
    writePos_ = end;
    ++frameCount_;
    return {};
}

bool AviExportFile::RepeatFrame() {
    if (!file_.isOpen() || lastChunk_ < 0) return false;
    AddIndexEntry(lastChunk_);
    return true;
}

FileReplaceResult AviExportFile::Finish() {
    if (!file_.isOpen()) return file_.write({});
    // Taken before writePos_ moves past the index, which lies outside the list. One 320 x 240
    // frame leaves writePos_ at 230640, so the list size is 230412 and, with one 16-byte entry,
    // the file length is 230664.
    const std::int64_t frameListSize = writePos_ - kFrameListStart;
    const std::int64_t fileLength = writePos_ + 8 + static_cast<std::int64_t>(index_.size());
    // Checked again because RepeatFrame can add entries after the last check in WriteFrame.
    if (fileLength > kLargestFile) {
        Discard();
        return invalid(EFBIG);
    }
    ByteString indexHeader = "idx1";
    putLong(indexHeader, static_cast<std::uint32_t>(index_.size()));
    if (FileReplaceResult result = file_.write(indexHeader); !result) return result;
    if (FileReplaceResult result = file_.write(index_); !result) return result;
    writePos_ = fileLength;

    const auto patch = [this](std::uint64_t offset, std::int64_t value) {
        return file_.writeAt(
            offset,
            CommonLib::LongToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
    };
    // Each value overwrites its four placeholder bytes in place. The commit comes last, so a
    // failed patch returns before the target is replaced.
    for (const auto& [offset, value] : {std::pair{kRiffSizeAt, fileLength - 8},
                                        std::pair{kTotalFramesAt, std::int64_t{frameCount_}},
                                        std::pair{kStreamLengthAt, std::int64_t{indexCount_}},
                                        std::pair{kFrameListSizeAt, frameListSize}}) {
        if (FileReplaceResult result = patch(offset, value); !result) return result;
    }
    return file_.commit();
}

// The counts and writePos_ keep their last values until Create resets them.
void AviExportFile::Discard() { file_.discard(); }

}  // namespace ostrel
