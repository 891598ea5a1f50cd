/*
 * Prints real PDF files through QtPrintSurface and reads them back with pdfinfo, pdftotext and
 * pdfimages, so these command-line tools must be installed. Small builders make the blocks,
 * PrintMonitorBlocks draws them on a surface, and the helpers turn the tools' output into page
 * counts, text and image sizes to compare. The last two tests print nothing: they check how
 * CopyTilePicture clips and which blocks CollectPrintBlocks makes from a wall with fake receivers.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/ui/qt_print_surface.h"
#include "client/session/printout/monitor_printout.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/shell_command.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// A command that fails is reported with its text but does not stop the test. What it wrote is
// returned all the same, so code that parses it has to cope with empty output.
std::string run(const std::string& command) {
    int code = -1;
    std::string out = test::runCommand(command, code);
    EXPECT_EQ(code, 0) << command;
    return out;
}

int pdfPages(const fs::path& file) {
    std::smatch m;
    const std::string info = run("pdfinfo " + test::shellQuoted(file.string()));
    static const std::regex pages(R"(Pages:\s+(\d+))");
    // Without a Pages line the result is -1, which fails a comparison instead of letting std::stoi
    // throw on an empty match.
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

// "width x height" of every image, in page order.
std::vector<std::string> pdfImageSizes(const fs::path& file) {
    const std::string list = run("pdfimages -list " + test::shellQuoted(file.string()));
    std::vector<std::string> sizes;
    // Only rows whose third column is the word image match, which passes over the table's heading
    // and rows of other types such as masks. A row starting 1 0 image 320 240 gives 320x240.
    static const std::regex row(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+))");
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(line, m, row)) sizes.push_back(m[1].str() + "x" + m[2].str());
        start = end + 1;
    }
    return sizes;
}

PrintBlock Picture(const char* header, int w, int h) {
    PrintBlock b;
    b.header = ByteString(header);
    b.tileWidth = w;
    b.tileHeight = h;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    b.picture = CopyTilePicture(image, 0, 0, w, h);
    return b;
}

PrintBlock Text(const char* header, ByteString text) {
    PrintBlock b;
    b.header = ByteString(header);
    b.kind = PrintBlock::Kind::Text;
    b.text = std::move(text);
    return b;
}

TEST(MonitorPrintoutPdf, PrintsHeadersLinesAndOneImagePerPictureTile) {
    test::TempFolder folder;
    const fs::path file = folder.file("wall.pdf");
    auto surface = QtPrintSurface::Pdf(file);
    PrintBlock events;
    events.header = ByteString("Till events");
    events.kind = PrintBlock::Kind::Events;
    // The first event ends its own lines and the second has no line end, so both forms go through
    // one block.
    events.events = {"VOID 12.50\r\nITEM Bread\r\n", "SALE 3.20"};
    const PrintoutResult r = PrintMonitorBlocks(
        *surface,
        {Picture("Entrance", 320, 240), Text("Till 1", "Milk 1.20\r\nBread 0.90\r\n"),
         Picture("Yard", 160, 90), events},
        {});
    ASSERT_EQ(r.error, PrintError::None);
    // Four blocks at two to a page make two pages.
    EXPECT_EQ(r.pages, 2);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder.file("wall.pdf.part")));
    EXPECT_EQ(pdfPages(file), 2);
    const std::string text = run("pdftotext -layout " + test::shellQuoted(file.string()) + " -");
    for (const char* expected : {"Entrance", "Till 1", "Milk 1.20", "Bread 0.90", "Yard",
                                 "Till events", "VOID 12.50", "ITEM Bread", "SALE 3.20"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The images keep their source pixel sizes however large they are printed, and come in tile
    // order.
    EXPECT_EQ(pdfImageSizes(file), (std::vector<std::string>{"320x240", "160x90"}));
}

TEST(MonitorPrintoutPdf, NothingDrawnOrAnAbortLeavesNoFile) {
    test::TempFolder folder;
    const fs::path file = folder.file("none.pdf");
    auto empty = QtPrintSurface::Pdf(file);
    EXPECT_EQ(PrintMonitorBlocks(*empty, {}, {}).pages, 0);
    EXPECT_FALSE(fs::exists(file));

    // This job is driven by hand so that it can be given up after a successful draw. By then
    // output may have been started, and neither the final name nor the .part name may remain.
    auto aborted = QtPrintSurface::Pdf(file);
    ASSERT_EQ(aborted->Open(), PrintError::None);
    aborted->SetFont("Courier New", 8, false);
    EXPECT_EQ(aborted->PrintText(100, 100, u"half a job"), PrintError::None);
    aborted->Abort();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder.file("none.pdf.part")));
}

TEST(MonitorPrintoutPdf, WithoutAPrinterJobsReplacePrintoutPdfInTheDataFolder) {
    if (QtPrintSurface::DefaultPrinterInstalled())
        GTEST_SKIP() << "a default printer is installed here: the job would go to it";
    const fs::path file = dataFilePath("Printout.pdf");
    for (const char* line : {"first job", "second job"}) {
        SCOPED_TRACE(line);
        auto surface = QtPrintSurface::DefaultPrinter();
        const PrintoutResult r = PrintMonitorBlocks(*surface, {Text("Till 1", line)}, {});
        ASSERT_EQ(r.error, PrintError::None);
        EXPECT_EQ(surface->OutputFile(), file);
        EXPECT_EQ(PrintOutcomeMessage(r.error, *surface),
                  u"The printout was written to " + file.u16string());
        // One page holding this round's line shows that the second job took the first one's place
        // and was not added to it.
        EXPECT_EQ(pdfPages(file), 1);
        const std::string text = run("pdftotext " + test::shellQuoted(file.string()) + " -");
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    // Replaced in place: no other file was left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // The comparison is exact, so any other file already in the data folder would fail it too.
    EXPECT_EQ(names, std::vector<std::string>{"Printout.pdf"});

    // A job that draws nothing writes nothing and says nothing.
    auto empty = QtPrintSurface::DefaultPrinter();
    EXPECT_EQ(PrintMonitorBlocks(*empty, {}, {}).pages, 0);
    EXPECT_TRUE(empty->OutputFile().empty());
    EXPECT_TRUE(PrintOutcomeMessage(PrintError::None, *empty).empty());
}

TEST(MonitorPrintoutPdf, ThePdfPageIsA4At600DotsWithAMonospacedFont) {
    test::TempFolder folder;
    auto surface = QtPrintSurface::Pdf(folder.file("a4.pdf"));
    ASSERT_EQ(surface->Open(), PrintError::None);
    // A4 is 4961 x 7016 dots at 600 dpi; the printable part is a little less.
    EXPECT_GT(surface->ScaleWidth(), 4500);
    // 210 mm / 25.4 x 600 is 4960.6, hence 4961 as the bound for a width without margins.
    EXPECT_LE(surface->ScaleWidth(), 4961);
    EXPECT_GT(surface->ScaleHeight(), 6500);
    surface->SetFont("Courier New", 8, false);
    const PrintTextSize w = surface->TextSize(u"W");
    const PrintTextSize i = surface->TextSize(u"i");
    EXPECT_GT(w.width, 0);
    EXPECT_GT(w.height, 0);
    // Equal widths for a wide and a narrow letter show that the font is monospaced, which a layout
    // by characters per line depends on.
    EXPECT_DOUBLE_EQ(w.width, i.width);
    surface->Abort();
}

TEST(MonitorPrintoutPdf, ATileCopyIsClippedToThePictureAndBlankOutside) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    // The rectangle starts at (5, 6) in a 10 x 10 image, so only source columns 5 to 9 and rows 6
    // to 9 exist: the copy is red in its first 5 columns and 4 rows. Index 4 + 3 * 10 is the far
    // red corner, 5 the first blank pixel to the right, and 4 * 10 the start of the first blank
    // row.
    const PrintPicture p = CopyTilePicture(image, 5, 6, 10, 8);
    ASSERT_EQ(p.width, 10);
    ASSERT_EQ(p.height, 8);
    EXPECT_EQ(p.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(p.pixels[4 + 3 * 10], 0xFFFF0000u);
    EXPECT_EQ(p.pixels[5], 0xFFFFFFFFu);
    EXPECT_EQ(p.pixels[4 * 10], 0xFFFFFFFFu);
    const PrintPicture outside = CopyTilePicture(image, -20, 40, 4, 4);
    for (std::uint32_t pixel : outside.pixels) EXPECT_EQ(pixel, 0xFFFFFFFFu);
    EXPECT_TRUE(CopyTilePicture(image, 0, 0, -3, 5).pixels.empty());
}

// Receivers 1 and 2 in use, 3 free; receiver 2 holds a text.
class TwoReceivers : public WallReceivers {
public:
    std::int16_t LastReceiverIndex() const override { return 3; }
    // Receiver 3 is within LastReceiverIndex yet not in use, the case that tile 4 of the test
    // below needs.
    bool IsReceiverInUse(std::int16_t n) const override { return n == 1 || n == 2; }
    std::uint8_t GetDataType(std::int16_t) override { return 0; }
    std::uint8_t DataStatus(std::int16_t) const override { return 0; }
    PictureView GetImage(std::int16_t) override { return {}; }
    void GetData(std::int16_t n, ByteString& data, std::int32_t& frameID) const override {
        data = n == 2 ? "line one\r\nline two" : "";
        frameID = 1;
    }
    std::uint8_t GetPlaybackMode(std::int16_t) const override { return 0; }
    bool GotNewFrame(std::int16_t) const override { return false; }
    bool CheckDataType(std::int16_t, std::uint8_t) override { return false; }
    void ClearNewFrameFlag(std::int16_t) override {}
};

TEST(MonitorPrintoutPdf, TheWallGivesOneBlockPerTileInUseInTileOrder) {
    SWMonitorLib wall;
    for (int n = 0; n < 4; ++n) wall.AppendTile();
    auto tile = [&](int n) -> TSWMonitor& { return *wall.SWMonitors[static_cast<std::size_t>(n)]; };
    tile(1).ReceiverIndex = 1;
    // 1 is neither of the two types that CollectPrintBlocks tests for, so this tile falls to the
    // picture branch.
    tile(1).DataType = 1;
    tile(1).Left = 2;
    tile(1).Top = 3;
    tile(1).Width = 4;
    tile(1).Height = 5;
    tile(2).IsFree = true;
    tile(3).ReceiverIndex = 2;
    tile(3).DataType = 2;
    tile(4).ReceiverIndex = 3;  // not in use: no header
    tile(4).DataType = 2;
    QImage back(20, 20, QImage::Format_RGB32);
    back.fill(Qt::black);
    const auto blocks = CollectPrintBlocks(
        wall, TwoReceivers(), [](std::int16_t n) { return "Source " + std::to_string(n); }, back);
    // Tile 2 is free and leaves no gap: blocks 0, 1 and 2 come from tiles 1, 3 and 4.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].header, ByteString("Source 1"));
    EXPECT_EQ(blocks[0].kind, PrintBlock::Kind::Picture);
    EXPECT_EQ(blocks[0].picture.width, 4);
    EXPECT_EQ(blocks[0].picture.pixels[0], 0xFF000000u);
    EXPECT_EQ(blocks[1].kind, PrintBlock::Kind::Text);
    EXPECT_EQ(blocks[1].text, "line one\r\nline two");
    EXPECT_FALSE(blocks[2].header.has_value());
    EXPECT_TRUE(blocks[2].text.empty());
}

}  // namespace
}  // namespace ostrel
