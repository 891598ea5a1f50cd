/*
 * Checks the bytes that a document is turned into, both as a saved file and as single objects
 * taken straight from the Generate methods. The file tests go through EndDoc and read the result
 * back, comparing it whole or following its cross-reference table. The fixture tests work in
 * points and look at content streams in memory. Colour and dash are written only when they change
 * within a stream, so the order in which the pieces are generated matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/scriveler.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using test::TempFolder;

// Ends every line with CR LF, the last one too, so the size of the result can serve directly as a
// stream length.
std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Byte offset of the line that starts with text, or npos.
std::size_t offsetOfLine(const std::string& file, const std::string& text) {
    // The first line of a file has no line break in front of it and needs its own check.
    if (file.compare(0, text.size(), text) == 0) return 0;
    // The breaks on both sides demand a whole line, so xref is not found inside startxref, nor 7 0
    // obj inside 17 0 obj. The 2 added below skips the leading break.
    const std::size_t at = file.find("\r\n" + text + "\r\n");
    return at == std::string::npos ? at : at + 2;
}

TEST(PdfFileWriter, NewObjectWritesTheEmptyDocumentByteForByte) {
    TempFolder folder;
    Scriveler printer;
    printer.SetFileName(folder.file("empty.pdf").string());
    ASSERT_EQ(printer.EndDoc(), "");

    // Objects are written in the order 1, 2, 3, 6, 7, 5, 4, but the table lists them by number, so
    // its offsets do not rise steadily. Object 1 starts at 10, after the eight characters of the
    // header and its line break. The end mark stands outside crlfLines because no line break
    // follows it.
    const std::string expected = crlfLines({"%PDF-1.0",
                                            "1 0 obj",
                                            "<<",
                                            "/Type /Catalog",
                                            "/Pages 3 0 R",
                                            "/Outlines 2 0 R",
                                            ">>",
                                            "endobj",
                                            "",
                                            "2 0 obj",
                                            "<<",
                                            "/Type /Outlines",
                                            "/Count 0",
                                            ">>",
                                            "endobj",
                                            "",
                                            "3 0 obj",
                                            "<<",
                                            "/Type /Pages",
                                            "/Count 1",
                                            "/Kids [6 0 R]",
                                            ">>",
                                            "endobj",
                                            "",
                                            "6 0 obj",
                                            "<<",
                                            "/Type /Page",
                                            "/Parent 3 0 R",
                                            "/Resources << /Font << /F1 4 0 R >> /ProcSet 5 0 R",
                                            ">>",
                                            "/MediaBox [0 0 612 792]",
                                            "/Contents 7 0 R",
                                            ">>",
                                            "endobj",
                                            "",
                                            "7 0 obj",
                                            "<< /Length 0 >>",
                                            "stream",
                                            "endstream",
                                            "endobj",
                                            "",
                                            "5 0 obj",
                                            "[/PDF /Text]",
                                            "endobj",
                                            "",
                                            "4 0 obj",
                                            "<<",
                                            "/Type /Font",
                                            "/Subtype /TrueType",
                                            "/Name /F1",
                                            "/BaseFont /Arial",
                                            "/Encoding /WinAnsiEncoding",
                                            ">>",
                                            "endobj",
                                            "",
                                            "xref",
                                            "0 8",
                                            "0000000000 65535 f",
                                            "0000000010 00000 n",
                                            "0000000084 00000 n",
                                            "0000000138 00000 n",
                                            "0000000445 00000 n",
                                            "0000000412 00000 n",
                                            "0000000204 00000 n",
                                            "0000000357 00000 n",
                                            "trailer",
                                            "<<",
                                            "/Size 8",
                                            "/Root 1 0 R",
                                            ">>",
                                            "startxref",
                                            "562"}) +
                                 "%%EOF";

    const std::string file = test::readFileBytes(printer.FileName());
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 793U);
    // The last line has no line break, hence the 1 added to the count.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n') + 1, 73);
    // From xref at 562 the table takes 6 + 5 + 8 * 20 = 171 bytes and the rest 60, which gives the
    // 793 above.
    EXPECT_EQ(offsetOfLine(file, "xref"), 562U);
    EXPECT_EQ(offsetOfLine(file, "1 0 obj"), 10U);
    EXPECT_EQ(offsetOfLine(file, "7 0 obj"), 357U);
    EXPECT_EQ(printer.Page(), 1);
}

TEST(PdfFileWriter, SecondEndDocWritesTheSameFileAgain) {
    TempFolder folder;
    Scriveler printer;
    printer.SetFileName(folder.file("twice.pdf").string());
    ASSERT_TRUE(printer.PrintText("Hello").ok());
    ASSERT_TRUE(printer.NewPage().ok());
    EXPECT_EQ(printer.Page(), 2);
    ASSERT_EQ(printer.EndDoc(), "");
    EXPECT_EQ(printer.Page(), 1);
    const std::string first = test::readFileBytes(printer.FileName());
    // EndDoc sets the page number back but keeps both pages, so a second call has the same content
    // to write.
    ASSERT_EQ(printer.EndDoc(), "");
    EXPECT_EQ(printer.Page(), 1);
    EXPECT_EQ(test::readFileBytes(printer.FileName()), first);
}

// A page in points, so the recorded coordinates are the ones given.
class TextAndLineOutput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok()); }

    // Puts the baseline of a text at (x, y) in PDF points.
    void PrintAtBaseline(const std::string& text, float x, float y) {
        // PrintText takes the top edge and stores 792 - top - height as the baseline. Working
        // backwards, the top edge is 792 - y - height: for y = 700 and height h it is 92 - h, and
        // the stored value is 700 again. The 792 holds only for a page of the starting size.
        const float height = printer.TextHeight(text).value;
        printer.SetCurrentX(x);
        printer.SetCurrentY(792 - y - height);
        ASSERT_TRUE(printer.PrintText(text).ok());
    }

    // Uses EXPECT because a fatal assertion can't be used in a function that returns a value.
    ByteString Contents(std::int32_t index) {
        const ScrivelerResult<ByteString> contents = printer.GenerateContents(index);
        EXPECT_TRUE(contents.ok());
        return contents.value;
    }

    Scriveler printer;
};

TEST_F(TextAndLineOutput, BlackTextGivesColourFontPositionAndText) {
    PrintAtBaseline("Hello", 72, 700);
    // The body is built apart from its frame so that the expected Length comes from its real size.
    const std::string body =
        crlfLines({"0.000 0.000 0.000 rg", "BT", "/F1 12 Tf", "72 700 Td (Hello) Tj", "ET"});
    EXPECT_EQ(
        Contents(0),
        crlfLines({"7 0 obj", "<< /Length " + std::to_string(body.size()) + " >>", "stream"}) +
            body + crlfLines({"endstream", "endobj", ""}));
}

TEST_F(TextAndLineOutput, SecondTextInTheSameColourWritesNoColourLine) {
    PrintAtBaseline("one", 72, 700);
    PrintAtBaseline("two", 72, 680);
    const ByteString contents = Contents(0);
    // The first and the last match are the same place, so the colour operator occurs once.
    EXPECT_EQ(contents.find("rg"), contents.rfind("rg"));
    // This relies on the call to Contents before it, which has already written black for the first
    // text; the second text has the same colour and starts at BT.
    EXPECT_EQ(printer.GenerateText(1).value,
              crlfLines({"BT", "/F1 12 Tf", "72 680 Td (two) Tj", "ET"}));
}

TEST_F(TextAndLineOutput, ParenthesesAndBackslashAreEscaped) {
    PrintAtBaseline("a(b)c\\d", 10, 10);
    // In the stream, each parenthesis and the backslash has one backslash in front; the others are
    // C++ escapes.
    EXPECT_NE(Contents(0).find("10 10 Td (a\\(b\\)c\\\\d) Tj\r\n"), std::string::npos);
}

TEST_F(TextAndLineOutput, LineColourAndDashFollowForeColorAndDrawStyle) {
    struct Case {
        std::int16_t style;
        const char* dash;
    };
    for (const Case& c : {Case{0, "[]0 d"}, Case{2, "[1 5]0 d"}}) {
        // A fresh object for each style keeps the colour and dash of one case out of the next.
        Scriveler lines;
        ASSERT_TRUE(lines.SetScaleMode(scale_mode::kPoints).ok());
        lines.SetForeColor(0x808080);
        lines.SetDrawStyle(c.style);
        ASSERT_TRUE(lines.DrawLine(10, 20, 30, 40).ok());
        const ByteString body =
            crlfLines({"0.502 0.502 0.502 RG", c.dash, "10 772 m", "30 752 l", "S"});
        EXPECT_NE(lines.GenerateContents(0).value.find("stream\r\n" + body + "endstream"),
                  std::string::npos)
            << "style " << c.style;
    }
}

// A PDF page starts with a fresh graphics state, so the second stream has to repeat the colour and
// dash even though neither changed between the pages. Without them its line would be black.
TEST_F(TextAndLineOutput, EveryContentStreamStartsWithoutColourOrDash) {
    printer.SetForeColor(0xFF0000);
    ASSERT_TRUE(printer.DrawLine(0, 0, 100, 0).ok());
    ASSERT_TRUE(printer.NewPage().ok());
    ASSERT_TRUE(printer.DrawLine(0, 10, 100, 10).ok());
    for (std::int32_t page : {0, 1}) {
        const ByteString contents = Contents(page);
        EXPECT_NE(contents.find("stream\r\n1.000 0.000 0.000 RG\r\n[]0 d\r\n"), std::string::npos)
            << "page " << page;
    }
}

TEST_F(TextAndLineOutput, ColourMinusOneIsWrittenLikeAnyOtherColour) {
    printer.SetForeColor(-1);
    PrintAtBaseline("white", 10, 10);
    // All bits of -1 are set, so each colour part is 255, which is white. The colour line must
    // follow directly after the 8 bytes of the stream line, which shows that -1 is not taken to
    // mean that no colour was set.
    EXPECT_EQ(Contents(0).find("1.000 1.000 1.000 rg"), Contents(0).find("stream\r\n") + 8);
}

TEST(PdfFileWriter, EveryPageListsEveryFont) {
    TempFolder folder;
    Scriveler printer;
    printer.SetFileName(folder.file("fonts.pdf").string());
    printer.SetFontName("Courier");  // F2
    ASSERT_TRUE(printer.NewPage().ok());
    printer.SetFontBold(true);  // F3, registered after both pages exist
    ASSERT_EQ(printer.EndDoc(), "");
    const std::string file = test::readFileBytes(printer.FileName());
    // Numbers follow the order of the calls: Courier takes 8, the second page 9, its contents 10
    // and Courier-Bold 11. The next free number, 12, is the Size in the trailer.
    const std::string resources =
        "/Resources << /Font << /F1 4 0 R /F2 8 0 R /F3 11 0 R >> /ProcSet 5 0 R\r\n";
    const std::size_t first = file.find(resources);
    ASSERT_NE(first, std::string::npos);
    // The second match belongs to the other page; both must list F3, which is newer than either of
    // them.
    EXPECT_NE(file.find(resources, first + 1), std::string::npos);
    EXPECT_NE(file.find("/Kids [6 0 R 9 0 R]"), std::string::npos);
    EXPECT_NE(file.find("/Name /F3\r\n/BaseFont /Courier-Bold\r\n"), std::string::npos);
    EXPECT_NE(file.find("/Size 12\r\n"), std::string::npos);
}

TEST(PdfFileWriter, CrossReferenceOffsetsPointAtTheirObjects) {
    TempFolder folder;
    Scriveler printer;
    printer.SetFileName(folder.file("xref.pdf").string());
    printer.SetFontName("Times-Roman");
    ASSERT_TRUE(printer.PrintText("x").ok());
    ASSERT_TRUE(printer.NewPage().ok());
    printer.SetDrawStyle(1);
    ASSERT_TRUE(printer.DrawLine(0, 0, 1000, 1000).ok());
    ASSERT_EQ(printer.EndDoc(), "");
    const std::string file = test::readFileBytes(printer.FileName());

    const std::size_t xref = offsetOfLine(file, "xref");
    ASSERT_NE(xref, std::string::npos);
    EXPECT_NE(file.find("startxref\r\n" + std::to_string(xref) + "\r\n%%EOF"), std::string::npos);
    const std::int32_t size = printer.Document().NextObject();
    // Entry 0 is the head of the free list and points at no object, so the check starts at 1.
    for (std::int32_t object = 1; object < size; ++object) {
        // Skips the 6 bytes of the xref line, then the line with 0 and the size, whose blank, zero
        // and line break add 4 to the digits, and then 20 bytes for each entry. With size 11, the
        // entry of object 3 is at xref + 6 + 6 + 60.
        const std::size_t entry = xref + 6 + (std::to_string(size).size() + 4) + 20 * object;
        const std::size_t offset = std::stoul(file.substr(entry, 10));
        // The 7 counts the characters after the number, from the blank to the carriage return.
        EXPECT_EQ(file.compare(offset, std::to_string(object).size() + 7,
                               std::to_string(object) + " 0 obj\r"),
                  0)
            << "object " << object;
    }
}

TEST(PdfFileWriter, ContentLengthCountsTheBodyBytes) {
    Scriveler printer;
    ASSERT_TRUE(printer.PrintText("length check").ok());
    const ByteString contents = printer.GenerateContents(0).value;
    // The opening keyword comes before endstream, so the first match is the right one; the 8 skips
    // the keyword and its line break to reach the first body byte.
    const std::size_t start = contents.find("stream\r\n") + 8;
    const std::size_t end = contents.find("endstream\r\n");
    const std::size_t lengthAt = contents.find("/Length ") + 8;
    // stoul stops at the blank after the digits, so the rest of the string does no harm.
    EXPECT_EQ(std::stoul(contents.substr(lengthAt)), end - start);
}

TEST(PdfFileWriter, GeneratorsRefuseIndexesOutsideTheirLists) {
    Scriveler printer;
    ASSERT_TRUE(printer.PrintText("one").ok());
    struct Case {
        const char* what;
        ScrivelerResult<ByteString> result;
    };
    // Indexes count from 0. One text, one font and one page exist, so 1 is just past the end of
    // each list. The error has number 9, and the calls after the loop show that valid indexes
    // still work.
    const Case cases[] = {
        {"font -1", printer.GenerateFont(-1)},       {"font 1", printer.GenerateFont(1)},
        {"text 1", printer.GenerateText(1)},         {"text -1", printer.GenerateText(-1)},
        {"contents 1", printer.GenerateContents(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.status.code, ScrivelerErrc::SubscriptOutOfRange) << c.what;
        EXPECT_EQ(c.result.status.number(), 9) << c.what;
    }
    EXPECT_TRUE(printer.GenerateFont(0).ok());
    EXPECT_TRUE(printer.GenerateText(0).ok());
    EXPECT_EQ(printer.GenerateProcSet(), crlfLines({"5 0 obj", "[/PDF /Text]", "endobj", ""}));
}

TEST(PdfFileWriter, ColourFractionsHaveThreeDecimalsAndAFullStop) {
    // The component is divided by 255 and rounded: 18 gives 0.0706, written 0.071, and 254 gives
    // 0.9961, written 0.996, so only 255 reaches 1.000 here.
    const std::pair<int, const char*> cases[] = {
        {0, "0.000"}, {18, "0.071"}, {128, "0.502"}, {254, "0.996"}, {255, "1.000"}};
    for (const auto& [component, text] : cases) {
        EXPECT_EQ(scrivel::colourFraction(static_cast<std::uint8_t>(component)), text) << component;
    }
    for (int c = 0; c < 256; ++c) {
        const ByteString text = scrivel::colourFraction(static_cast<std::uint8_t>(c));
        const double exact = c / 255.0 * 1000.0;
        // Both sides are in thousandths, so 0.5 is the largest error that correct rounding to
        // three decimals can make.
        EXPECT_NEAR(std::stod(text) * 1000.0, exact, 0.5) << c;
    }
}

}  // namespace
}  // namespace ostrel
