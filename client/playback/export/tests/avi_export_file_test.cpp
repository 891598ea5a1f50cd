/*
 * Drives an AviExportFile through Create, WriteFrame, RepeatFrame and Finish or Discard in a
 * temporary folder, then reads the resulting bytes back. The layout is checked against a header
 * built here by hand, through the RIFF reader, and with ffprobe and ffmpeg where they are
 * installed. One rule runs through the sums: a written frame adds a chunk and an index entry, a
 * repeated one adds just an entry. The later tests hold the file to replacing its target at Finish
 * and no sooner, so failures, Discard and leaving scope keep an older export as it was.
 */
#include "client/playback/export/avi_export_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "client/playback/tests/support/riff_reader.h"
#include "platform/tests/support/shell_command.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using test::le16;
using test::le32;

// At three bytes a pixel a row takes 320 * 3 = 960 bytes, already a multiple of four, so a whole
// frame is 230400 bytes with no row padding. The offsets written out in the tests rest on that.
constexpr AviPictureSize kQvga{320, 240};
constexpr std::int32_t kFrameBytes = 320 * 240 * 3;

// A frame whose every byte says which frame it is.
ByteString frameOf(char fill) { return ByteString(static_cast<std::size_t>(kFrameBytes), fill); }

// The header as the format's table states it, offset by offset, built here
// without the writer's code: numbers little-endian, the patched ones given.
ByteString expectedHeader(std::uint32_t width, std::uint32_t height, std::uint32_t stepMs,
                          std::uint32_t riffSize, std::uint32_t totalFrames,
                          std::uint32_t streamLength, std::uint32_t frameListSize) {
    // Zero-filled at full length, so a field that gets no put below is expected to be zero. The
    // nested sizes must agree on where the header's last list begins: 12 + 8 + 200, 88 + 8 + 124
    // and 172 + 8 + 40 all give 220.
    ByteString h(232, '\0');
    // Lowest byte first whatever the host's byte order: 200 becomes C8 00 00 00.
    const auto put = [&h](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto put16 = [&h](std::size_t at, std::uint16_t v) {
        h[at] = static_cast<char>(v & 0xFF);
        h[at + 1] = static_cast<char>(v >> 8);
    };
    // A tag must be exactly four characters: replace swaps four bytes for the whole string, so a
    // shorter or longer one would shift everything after it.
    const auto text = [&h](std::size_t at, const char* t) { h.replace(at, 4, t); };
    const std::uint32_t frameBytes = width * height * 3;
    text(0, "RIFF");
    put(4, riffSize);
    text(8, "AVI ");
    text(12, "LIST");
    put(16, 200);
    text(20, "hdrl");
    text(24, "avih");
    put(28, 56);
    // Microseconds per step: 200 ms gives 200000.
    put(32, stepMs * 1000);
    put(36, 6069248);
    put(40, 0);
    put(44, 0x810);
    // Chunks stored, while the field at 140 counts steps shown. Repeats make the two differ, 3
    // against 4 in the worked example.
    put(48, totalFrames);
    put(52, 0);
    put(56, 1);
    put(60, frameBytes + 8);
    put(64, width);
    put(68, height);
    text(88, "LIST");
    put(92, 124);
    text(96, "strl");
    text(100, "strh");
    put(104, 64);
    text(108, "vids");
    text(112, "DIB ");
    // With the next field this forms the length of a step in seconds: 200 ms gives 2000000 /
    // 10000000 = 0.2 s, the 5/1 frame rate ffprobe reports below.
    put(128, stepMs * 10000);
    put(132, 10000000);
    put(140, streamLength);
    put(144, frameBytes + 8);
    text(172, "strf");
    put(176, 40);
    put(180, 40);
    put(184, width);
    put(188, height);
    put16(192, 1);
    put16(194, 24);
    put(196, 0);
    put(200, frameBytes);
    text(220, "LIST");
    // Covers the four bytes of "movi" and the chunks with their 8-byte heads, but not the index: 4
    // + 3 * 230408 = 691228 for three frames.
    put(224, frameListSize);
    text(228, "movi");
    return h;
}

// An id and a little-endian length come first, 8 bytes in all, so a 320x240 frame takes 230408
// bytes of the file. No pad byte follows: RIFF asks for one after an odd length, and 230400 is
// even.
ByteString chunk(const ByteString& pixels) {
    ByteString c = "00db";
    const auto size = static_cast<std::uint32_t>(pixels.size());
    for (int i = 0; i < 4; ++i) c += static_cast<char>((size >> (8 * i)) & 0xFF);
    return c + pixels;
}

// A 16-byte record. The offset counts from the start of the file to the chunk's id, so the first
// frame's is 232, and a repeated step carries the same offset as the step before it.
ByteString indexEntry(std::uint32_t offset, std::uint32_t size) {
    ByteString e = "00db";
    for (std::uint32_t v : {16u, offset, size})
        for (int i = 0; i < 4; ++i) e += static_cast<char>((v >> (8 * i)) & 0xFF);
    return e;
}

class AviExportFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts in a folder of its own. This
    // member has to stay declared before target, whose initialiser reads it.
    test::TempFolder folder;
    // The exports folder is not made here. Tests that need an older file or a link in place create
    // it themselves; in the others the export has to.
    std::filesystem::path target = folder / "exports" / "Camera 1.avi";
};

// Answers with frame ids 7, 8, 8, 9 at 320x240, five frames a second: three
// chunks and four steps.
TEST_F(AviExportFileTest, WorkedExampleHasTheExactLayout) {
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    // The header is already counted, so the first chunk will start at 232.
    EXPECT_EQ(file.WritePos(), 232);
    ASSERT_TRUE(file.WriteFrame(frameOf('A')).ok());
    ASSERT_TRUE(file.WriteFrame(frameOf('B')).ok());
    // Adds an index entry pointing at B's chunk and no pixels, which is why the counts below part:
    // 3 chunks, 4 entries.
    ASSERT_TRUE(file.RepeatFrame());
    ASSERT_TRUE(file.WriteFrame(frameOf('C')).ok());
    EXPECT_EQ(file.FrameCount(), 3);
    EXPECT_EQ(file.IndexCount(), 4);
    // Nothing at the target until the file is finished.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(file.Finish().ok());

    const ByteString bytes = test::readFileBytes(target);
    // 232 of header, 3 * 230408 of chunks, 8 of index head and 4 * 16 of entries. The size at
    // offset 4 leaves out the first 8 bytes.
    ASSERT_EQ(bytes.size(), 691528u);
    EXPECT_EQ(le32(bytes, 4), 691520u);
    EXPECT_EQ(le32(bytes, 32), 200000u);
    EXPECT_EQ(le32(bytes, 128), 2000000u);
    EXPECT_EQ(le32(bytes, 60), 230408u);
    EXPECT_EQ(le32(bytes, 144), 230408u);
    EXPECT_EQ(le32(bytes, 48), 3u);
    EXPECT_EQ(le32(bytes, 140), 4u);
    EXPECT_EQ(le32(bytes, 224), 691228u);
    // The pixels hold nothing but A, B and C, so a match could come only from the header or the
    // index.
    EXPECT_EQ(bytes.find("xxxx"), ByteString::npos);

    // Read back as chunks and lists.
    const auto riff = test::readRiff(bytes);
    ASSERT_TRUE(riff);
    EXPECT_EQ(riff->listType, "AVI ");
    const test::RiffChunk* hdrl = riff->find("hdrl");
    ASSERT_NE(hdrl, nullptr);
    ASSERT_NE(hdrl->find("avih"), nullptr);
    const test::RiffChunk* strl = hdrl->find("strl");
    ASSERT_NE(strl, nullptr);
    const test::RiffChunk* strf = strl->find("strf");
    ASSERT_NE(strf, nullptr);
    // The field lies 14 bytes into the strf data: 172 + 8 + 14 = 194, where expectedHeader puts
    // 24.
    EXPECT_EQ(le16(bytes, strf->dataOffset() + 14), 24);  // bits per pixel
    const test::RiffChunk* movi = riff->find("movi");
    ASSERT_NE(movi, nullptr);
    ASSERT_EQ(movi->children.size(), 3u);
    std::vector<std::size_t> chunkOffsets;
    for (const test::RiffChunk& c : movi->children) {
        EXPECT_EQ(c.id, "00db");
        EXPECT_EQ(c.size, static_cast<std::uint32_t>(kFrameBytes));
        chunkOffsets.push_back(c.offset);
    }
    // Each chunk starts 230408 bytes after the one before.
    EXPECT_EQ(chunkOffsets, (std::vector<std::size_t>{232, 230640, 461048}));
    EXPECT_EQ(bytes[461048 + 8], 'C');
    const test::RiffChunk* idx1 = riff->find("idx1");
    ASSERT_NE(idx1, nullptr);
    std::vector<std::uint32_t> indexed;
    for (const test::AviIndexRecord& e : test::readAviIndex(bytes, *idx1)) {
        EXPECT_EQ(e.id, "00db");
        EXPECT_EQ(e.flags, 16u);
        EXPECT_EQ(e.size, static_cast<std::uint32_t>(kFrameBytes));
        indexed.push_back(e.offset);
    }
    // 230640 stands twice because the third step shows B again.
    EXPECT_EQ(indexed, (std::vector<std::uint32_t>{232, 230640, 230640, 461048}));

    // Byte for byte the file the table describes.
    const ByteString expected = expectedHeader(320, 240, 200, 691520, 3, 4, 691228) +
                                chunk(frameOf('A')) + chunk(frameOf('B')) + chunk(frameOf('C')) +
                                "idx1" + ByteString("\x40\0\0\0", 4) +
                                indexEntry(232, kFrameBytes) + indexEntry(230640, kFrameBytes) +
                                indexEntry(230640, kFrameBytes) + indexEntry(461048, kFrameBytes);
    // Compared as a bool, so a mismatch does not print two strings of nearly 700 kB. The index
    // length in the expected bytes is 0x40, four entries of 16; that literal needs its explicit
    // count of 4 because it holds zero bytes.
    EXPECT_TRUE(bytes == expected);
    // Nothing is left next to the exports folder, which the export had to create itself.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"exports"});
}

// A file of n chunks and m steps at each size and step of the tables.
TEST_F(AviExportFileTest, LengthsFollowChunksAndStepsAtEverySize) {
    const AviExportTables tables;
    // Codes 0 to 4 cover the distinct sizes. The remainder walks the four steps, so code 4 pairs
    // 1024x768 with the 1000 ms of code 0.
    for (std::uint8_t code = 0; code < 5; ++code) {
        const AviPictureSize size = tables.FrameSize(code);
        const std::int32_t step = tables.FrameStep(code % 4);
        AviExportFile file;
        ASSERT_TRUE(file.Create(target, size, step).ok());
        const std::int64_t frameBytes = std::int64_t{size.width} * size.height * 3;
        EXPECT_EQ(file.FrameBytes(), frameBytes);
        const ByteString pixels(static_cast<std::size_t>(frameBytes), '\x11');
        // Five steps are one frame, three repeats and a second frame. At 320x240 the length comes
        // to 232 + 2 * 230408 + 8 + 80 = 461136.
        const int chunks = 2, steps = 5;
        ASSERT_TRUE(file.WriteFrame(pixels).ok());
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.RepeatFrame());
        ASSERT_TRUE(file.WriteFrame(pixels).ok());
        ASSERT_TRUE(file.Finish().ok());
        const ByteString bytes = test::readFileBytes(target);
        const std::int64_t length = 232 + chunks * (8 + frameBytes) + 8 + 16 * steps;
        ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), length) << int{code};
        EXPECT_EQ(le32(bytes, 4), static_cast<std::uint32_t>(length - 8));
        EXPECT_EQ(le32(bytes, 224), static_cast<std::uint32_t>(4 + chunks * (8 + frameBytes)));
        EXPECT_EQ(le32(bytes, 64), static_cast<std::uint32_t>(size.width));
        EXPECT_EQ(le32(bytes, 68), static_cast<std::uint32_t>(size.height));
        EXPECT_EQ(le32(bytes, 188), static_cast<std::uint32_t>(size.height));
        EXPECT_EQ(le32(bytes, 200), static_cast<std::uint32_t>(frameBytes));
        EXPECT_EQ(le32(bytes, 32), static_cast<std::uint32_t>(step * 1000));
        EXPECT_EQ(le32(bytes, 128), static_cast<std::uint32_t>(step * 10000));
        EXPECT_EQ(le32(bytes, 36), 6069248u);
        // The two patched sizes are taken from the file itself, having been checked above; this
        // comparison is for the remaining header bytes.
        EXPECT_TRUE(bytes.compare(0, 232,
                                  expectedHeader(size.width, size.height, step, le32(bytes, 4), 2,
                                                 5, le32(bytes, 224))) == 0);
        EXPECT_TRUE(test::readRiff(bytes)) << int{code};
    }
}

// Common tools read the file as one raw video stream of five frames a second
// with a frame per step, and show the stored bottom row at the bottom.
TEST_F(AviExportFileTest, CommonToolsReadTheStream) {
    // GTEST_SKIP returns from the test, so a machine lacking either tool skips the whole check
    // instead of failing it.
    for (const char* tool : {"ffprobe", "ffmpeg"})
        if (!test::toolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
    // Each stored row holds its own number, so the order of rows shows.
    ByteString rows(static_cast<std::size_t>(kFrameBytes), '\0');
    // 960 bytes is one row, and the highest row number, 239, still fits in a byte.
    for (int row = 0; row < 240; ++row)
        std::fill_n(rows.begin() + row * 960, 960, static_cast<char>(row));
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    ASSERT_TRUE(file.WriteFrame(rows).ok());
    ASSERT_TRUE(file.WriteFrame(frameOf('B')).ok());
    ASSERT_TRUE(file.RepeatFrame());
    ASSERT_TRUE(file.WriteFrame(frameOf('C')).ok());
    ASSERT_TRUE(file.Finish().ok());
    const std::string path = test::shellQuoted(target.string());

    int exitCode = -1;
    // Standard error is folded into the output, so the text of a failure shows up in the checks
    // below.
    const std::string probe = test::runCommand(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,pix_fmt,width,height,r_frame_rate,nb_frames,duration "
        "-of default=nw=1 " +
            path + " 2>&1",
        exitCode);
    EXPECT_EQ(exitCode, 0) << probe;
    // Four steps of 0.2 s make the 0.8 s duration, and nb_frames follows the stream length of 4
    // rather than the 3 stored chunks.
    EXPECT_EQ(probe,
              "codec_name=rawvideo\ncodec_type=video\nwidth=320\nheight=240\npix_fmt=bgr24\n"
              "r_frame_rate=5/1\nduration=0.800000\nnb_frames=4\n");

    // With -v error only errors are printed, so an empty string means the tool went through the
    // stream without reporting one.
    EXPECT_EQ(test::runCommand("ffmpeg -v error -i " + path + " -f null - 2>&1", exitCode), "");
    EXPECT_EQ(exitCode, 0);

    // Here standard output carries the raw pictures, so error text goes to /dev/null; mixed in, it
    // would upset the size and the offsets checked next.
    const std::string decoded = test::runCommand(
        "ffmpeg -v error -i " + path + " -f rawvideo -pix_fmt bgr24 - 2>/dev/null", exitCode);
    ASSERT_EQ(decoded.size(), 4u * kFrameBytes);  // one picture per step
    // Top-down out of the tool: its first row is the last one stored.
    EXPECT_TRUE(decoded.substr(0, 960) == ByteString(960, static_cast<char>(239)));
    EXPECT_TRUE(decoded.substr(239 * 960, 960) == ByteString(960, '\0'));
    // Every chunk is shown. (This tool keeps the stream's length but shows a
    // repeated step's picture at the end rather than in its place.)
    EXPECT_TRUE(decoded.substr(kFrameBytes, kFrameBytes) == frameOf('B'));
    // Pictures count from 0, so this is the fourth step. The third, the repeated one, is left
    // uncompared for the reason above.
    EXPECT_TRUE(decoded.substr(3 * kFrameBytes, kFrameBytes) == frameOf('C'));
}

TEST(AviExportTables, SizeAndStepTables) {
    const AviExportTables tables;
    // Codes outside the table, 5 and 255 here, fall back to 320x240.
    const std::map<int, AviPictureSize> sizes = {
        {0, {300, 200}},  {1, {320, 240}}, {2, {640, 480}},  {3, {800, 600}},
        {4, {1024, 768}}, {5, {320, 240}}, {255, {320, 240}}};
    for (const auto& [code, size] : sizes) {
        EXPECT_EQ(tables.FrameSize(static_cast<std::uint8_t>(code)), size) << code;
        // Every size's rows are whole 4-byte words: no padding in a frame.
        EXPECT_TRUE(AviFrameSizeUsable(size)) << code;
    }
    // Rate codes outside the table fall back to 200 ms, which is also what code 2 gives.
    const std::map<int, std::int32_t> steps = {{0, 1000}, {1, 500}, {2, 200},
                                               {3, 100},  {4, 200}, {255, 200}};
    for (const auto& [code, step] : steps)
        EXPECT_EQ(tables.FrameStep(static_cast<std::uint8_t>(code)), step) << code;
    // In bytes, 600 * 1024 * 1024, well below what the header's 32-bit size fields can hold.
    EXPECT_EQ(tables.sizeLimit, 629145600);
}

TEST_F(AviExportFileTest, RepeatBeforeTheFirstChunkAddsNothing) {
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    // There is no chunk yet for an entry to point at, so the call answers false and the index
    // stays empty.
    EXPECT_FALSE(file.RepeatFrame());
    EXPECT_EQ(file.IndexCount(), 0);
    ASSERT_TRUE(file.Finish().ok());
    const ByteString bytes = test::readFileBytes(target);
    EXPECT_EQ(bytes.size(), 240u);  // header, "idx1" and an empty index
    // Just the four bytes of "movi", as the list holds no chunk.
    EXPECT_EQ(le32(bytes, 224), 4u);
}

TEST_F(AviExportFileTest, UnusableSizesAndStepsCreateNothing) {
    struct Case {
        AviPictureSize size;
        std::int32_t step;
    };
    // 322 pixels make rows of 966 bytes, not a multiple of four. A 20000x20000 frame would take
    // 1200000000 bytes. A step of 500000 ms would need 5000000000 in the field at offset 128, more
    // than 32 bits hold.
    for (const Case& c :
         {Case{{0, 240}, 200}, Case{{320, -1}, 200}, Case{{322, 240}, 200},
          Case{{20000, 20000}, 200}, Case{{320, 240}, 0}, Case{{320, 240}, 500000}}) {
        AviExportFile file;
        const FileReplaceResult result = file.Create(target, c.size, c.step);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, EINVAL);
        EXPECT_FALSE(file.IsOpen());
    }
    // Not even the exports folder is made, so the arguments have to be checked before anything
    // touches the disk.
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(AviExportFileTest, ShortFrameIsRefused) {
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    // 100 bytes against the 230400 the size calls for. Every chunk has to have the same length for
    // the sizes and offsets to add up.
    EXPECT_EQ(file.WriteFrame(ByteString(100, 'x')).error, EINVAL);
}

// A failure at any step leaves no file of its own and an older export
// byte for byte.
TEST_F(AviExportFileTest, FailuresKeepTheOlderFileAndLeaveNothing) {
    const ByteString older = "an older export";
    // Position of the failing write, counted from 0 over the whole export. Write 0 is the first
    // one made, and higher numbers let more of the file through before the disk fills.
    for (int failAt : {0, 1, 2, 4, 6, 8}) {
        std::filesystem::create_directories(target.parent_path());
        test::writeFileBytes(target, older);
        int writes = 0;
        FileReplaceOptions options;
        options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            // Just that one write fails and later ones would succeed again, so the error has to be
            // kept from the moment it happens.
            if (writes++ == failAt) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        };
        AviExportFile file;
        FileReplaceResult result = file.Create(target, kQvga, 200, options);
        // The first failure skips the calls after it, so result still holds the error of the step
        // that broke.
        if (result) result = file.WriteFrame(frameOf('A'));
        if (result) result = file.WriteFrame(frameOf('B'));
        if (result) result = file.Finish();
        EXPECT_FALSE(result.ok()) << failAt;
        EXPECT_EQ(result.error, ENOSPC) << failAt;
        EXPECT_EQ(result.errorText(), "No space left on device");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(test::readFileBytes(target), older);
        // The temporary file is made in this same folder, so a leftover would turn up in the
        // listing.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"Camera 1.avi"}) << failAt;
    }
}

TEST_F(AviExportFileTest, DiscardKeepsTheOlderFile) {
    std::filesystem::create_directories(target.parent_path());
    test::writeFileBytes(target, "older");
    {
        AviExportFile file;
        ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
        ASSERT_TRUE(file.WriteFrame(frameOf('A')).ok());
        EXPECT_TRUE(std::filesystem::exists(file.TemporaryPath()));
        // Being in the same folder keeps both names on one file system, which rename needs to swap
        // the file in as a single step.
        EXPECT_EQ(file.TemporaryPath().parent_path(), target.parent_path());
        file.Discard();
        EXPECT_FALSE(std::filesystem::exists(file.TemporaryPath()));
    }
    {
        // One that goes out of scope unfinished is dropped too.
        AviExportFile file;
        ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    }
    EXPECT_EQ(test::readFileBytes(target), "older");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A link planted at the export's name is replaced, never written through.
TEST_F(AviExportFileTest, LinkAtTheTargetIsReplacedNotFollowed) {
    std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path outside = folder / "outside.txt";
    test::writeFileBytes(outside, "keep me");
    // The link leads to an existing file, so opening the target for writing would have overwritten
    // outside.txt. Renaming over it replaces the link itself.
    std::filesystem::create_symlink(outside, target);
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    ASSERT_TRUE(file.WriteFrame(frameOf('A')).ok());
    ASSERT_TRUE(file.Finish().ok());
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(test::readFileBytes(outside), "keep me");
    // Header, chunk head, pixels, index head and one entry: 230664 bytes.
    EXPECT_EQ(test::readFileBytes(target).size(), 232u + 8 + kFrameBytes + 8 + 16);
}

TEST_F(AviExportFileTest, FolderInTheTargetsPlaceFailsAtTheEndAndLeavesNothing) {
    // Makes the target itself a folder. Rename cannot put a file over a folder, and Create and
    // WriteFrame still succeed because they work on the temporary file.
    std::filesystem::create_directories(target / "inside");
    AviExportFile file;
    ASSERT_TRUE(file.Create(target, kQvga, 200).ok());
    ASSERT_TRUE(file.WriteFrame(frameOf('A')).ok());
    const FileReplaceResult result = file.Finish();
    EXPECT_EQ(result.failedStep, FileReplaceStep::Rename);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    // The one entry is the folder itself, so the temporary file was removed after the failed
    // rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace ostrel
