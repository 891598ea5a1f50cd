/*
 * Runs a table of source names, given as bytes in a code page, through SanitizeExportName and
 * compares each result with the expected UTF-8 name. Each row then goes through AviExportPath too,
 * which must put the same name with .avi added directly in the given folder. A separate test ties
 * the exports folder to the environment variable it is built from.
 */
#include "client/playback/export/avi_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

struct NameCase {
    const char* what;
    ByteString sourceName;
    std::string fileName;
    // Rows that name no page are read as Windows-1252, where the byte F5 is õ and becomes the two
    // UTF-8 bytes C3 B5.
    CodePageId codePage = CodePageId::Windows1252;
};

class SanitizeExportNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizeExportNameTest, GivesAPlainNameInsideTheFolder) {
    const NameCase& c = GetParam();
    const std::string name = SanitizeExportName(c.sourceName, CodePage(c.codePage));
    EXPECT_EQ(name, c.fileName);
    EXPECT_LE(name.size(), kExportNameMaxBytes);
    EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos);
    EXPECT_NE(name.front(), '.');
    // Whatever the name, the file stays directly in the folder.
    const std::filesystem::path path =
        AviExportPath("/data/exports", c.sourceName, CodePage(c.codePage));
    EXPECT_EQ(path.parent_path(), std::filesystem::path("/data/exports"));
    EXPECT_EQ(path.filename().string(), c.fileName + ".avi");
}

// Leading dots go and separators become underscores: "../../x\y" loses its first two dots, and
// "/../x\y" turns into "_.._x_y". The Controls row passes its length, 9, because the zero byte
// inside would otherwise end the text at "c". In the last row 99 letters plus a two-byte õ would
// make 101 bytes, so 99 remain.
INSTANTIATE_TEST_SUITE_P(
    Names, SanitizeExportNameTest,
    ::testing::Values(
        NameCase{"Plain", "Camera 1", "Camera 1"}, NameCase{"UpAndAcross", "../../x\\y", "_.._x_y"},
        NameCase{"Absolute", "/etc/passwd", "_etc_passwd"},
        NameCase{"DriveAndStream", "C:\\cams\\front:1", "C__cams_front_1"},
        NameCase{"Empty", "", "export"}, NameCase{"OnlyDots", "...", "export"},
        NameCase{"DotDot", "..", "export"}, NameCase{"LeadingDots", "..hidden.cam", "hidden.cam"},
        NameCase{"Controls",
                 ByteString("a\tb\nc\0d\x7f"
                            "e",
                            9),
                 "a_b_c_d_e"},
        NameCase{"C1ControlOfThePage",
                 "a\x81"
                 "b",
                 "a_b"},
        NameCase{"LongNameIsCut", ByteString(300, 'n'), std::string(100, 'n')},
        NameCase{"CodePageLetters", "K\xF5rts \xC4", "K\xC3\xB5rts \xC3\x84"},
        NameCase{"CyrillicPage", "\xCA\xE0\xEC\xE5\xF0\xE0",
                 "\xD0\x9A\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x80\xD0\xB0", CodePageId::Windows1251},
        // A character that would end past 100 bytes is left out whole.
        NameCase{"CutAtACharacter", ByteString(99, 'a') + "\xF5", std::string(99, 'a')}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ExportsFolder, IsInTheDataFolder) {
    const std::filesystem::path folder = ExportsFolder();
    EXPECT_EQ(folder.filename(), "exports");
    // The variable must be set when this runs, since a path cannot be built from a null pointer.
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(std::getenv("OSTREL2_HOME")));
}

}  // namespace
}  // namespace ostrel
