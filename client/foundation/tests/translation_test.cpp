/*
 * Checks the table that turns text numbers into captions, from built-in English and Estonian or
 * from a language file. A new table is empty until it is first asked, and then selects English by
 * itself. Loading a file starts from the English texts and overwrites the numbers its lines name.
 * The built-in languages write 1 to 157, so a higher number can keep its text from an earlier
 * file.
 */
#include "client/foundation/core/translation.h"

#include <gtest/gtest.h>

#include "client/foundation/core/code_page.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

class TranslationTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    TextTable table;

    // Writes the bytes unchanged, so a test controls line ends and encoding. The name matters for
    // language 3, which finds the file in the data folder by itself.
    std::filesystem::path languageFile(ByteView contents) {
        const auto path = folder / "Russian.lng";
        test::writeFileBytes(path, contents);
        return path;
    }
};

TEST_F(TranslationTest, FirstGetTextSelectsEnglish) {
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.GetText(3), u"Ostrel2 user login");
    EXPECT_TRUE(table.loaded());
    EXPECT_EQ(table.GetText(0), u"");
    EXPECT_EQ(table.GetText(161), u"");
    EXPECT_EQ(table.GetText(-1), u"");
    // A file can fill 158, but no built-in language does; like the numbers out of range it gives
    // an empty text, not an error.
    EXPECT_EQ(table.GetText(158), u"");
}

TEST_F(TranslationTest, EnglishTextsKeepTheirBlanksAndSpelling) {
    table.SelectLanguage(1);
    EXPECT_EQ(table.GetText(4), u" Account ");
    EXPECT_EQ(table.GetText(20), u"Archieve");
    EXPECT_EQ(table.GetText(128), u"Total ");
    EXPECT_EQ(table.GetText(129), u"MB in ");
    EXPECT_EQ(table.GetText(130), u" files.");
    EXPECT_EQ(table.GetText(150), u"Connection error: ");
    EXPECT_EQ(table.GetText(155), u"Skin file SWButtons.bmp not found.");
    EXPECT_EQ(table.GetText(157), u"Views");
}

TEST_F(TranslationTest, EstonianTexts) {
    table.SelectLanguage(2);
    EXPECT_EQ(table.GetText(13), u"Monitorid");
    EXPECT_EQ(table.GetText(73), u"Play");
    EXPECT_EQ(table.GetText(83), u"Ööpäeva graafik");
    EXPECT_EQ(table.GetText(130), u" failis.");
    EXPECT_EQ(table.GetText(154), u"Vigane kasutajanimi või salasõna.");
    EXPECT_EQ(table.GetText(70), u"Loobu");
    for (int id = 1; id <= TextTable::kBuiltInCount; ++id) {
        EXPECT_FALSE(table.GetText(id).empty()) << id;
    }
    // Every Estonian text fits the single-byte code page the client uses.
    for (int id = 1; id <= TextTable::kBuiltInCount; ++id) {
        // A letter missing from the active code page would not survive the way to bytes and back.
        EXPECT_EQ(bytesToText(textToBytes(table.GetText(id))), table.GetText(id)) << id;
    }
}

// The Estonian captions that the menus, the layouts' submenu and the other
// windows are known by.
TEST_F(TranslationTest, EstonianCaptionsOfTheMenusAndWindows) {
    struct Case {
        int id;
        std::u16string_view text;
    };
    const Case cases[] = {
        {3, u"Ostrel2 kasutaja sisselogimine"},
        {8, u"Ostrel 2"},
        {13, u"Monitorid"},
        {20, u"Arhiiv"},
        {27, u"Kasuta jaotust"},
        {50, u"Otsija"},
        {62, u"Automaatne"},
        {66, u"Automaatne"},
        {73, u"Play"},
        {79, u"Tekstiotsingu lukustus"},
        {83, u"Ööpäeva graafik"},
        {86, u"Videolõigu eksport"},
        {93, u"Monitoride seaded"},
        {99, u"Lisa reavahe:"},
        {115, u"Filtrid..."},
        {116, u"Periood"},
        {125, u"Ei lisa"},
        {128, u"Kokku "},
        {129, u"MB "},
        {130, u" failis."},
        {146, u"Tühi otsing."},
        {151, u"Salvesti veateade: "},
        {154, u"Vigane kasutajanimi või salasõna."},
        {155, u"Skin faili SWButtons.bmp ei leitud."},
        {157, u"Vaated"},
    };
    table.SelectLanguage(2);
    for (const Case& c : cases) EXPECT_EQ(table.GetText(c.id), c.text) << c.id;
}

TEST_F(TranslationTest, LanguageFileLines) {
    // Lines split at the first equals sign, so 7 keeps "a=b", and blanks after it are part of the
    // text. The keys x, 200 and -1 share the spare slot, where "neg" comes last; 1.4 rounds to 1.
    table.LoadLanguageFile(
        languageFile("2=Zakryt\r\nx=y\r\n200=z\r\n5= Name: \r\n7=a=b\r\nno equals\r\n"
                     "159=extra\r\n-1=neg\r\n1.4=one"));
    EXPECT_EQ(table.GetText(2), u"Zakryt");
    EXPECT_EQ(table.GetText(3), u"Ostrel2 user login");
    EXPECT_EQ(table.GetText(5), u" Name: ");
    EXPECT_EQ(table.GetText(7), u"a=b");
    EXPECT_EQ(table.GetText(159), u"extra");
    EXPECT_EQ(table.GetText(1), u"one");  // keys are numbers, rounded like any setting
    // Bad keys land in the spare slot, the last one staying.
    EXPECT_EQ(table.spareText(), u"neg");
}

TEST_F(TranslationTest, LaterLineWinsAndBareLineFeedsWork) {
    // The last line counts although no line break ends it.
    table.LoadLanguageFile(languageFile("2=first\n2=second\n3=third"));
    EXPECT_EQ(table.GetText(2), u"second");
    EXPECT_EQ(table.GetText(3), u"third");
}

TEST_F(TranslationTest, FileTextsGoThroughTheCodePage) {
    // Bytes are decoded while loading: the page is set back before the text is asked for, and the
    // Cyrillic still comes out. The setting does not belong to the table, so leaving it changed
    // would affect later tests.
    setActiveCodePage(CodePageId::Windows1251);
    table.LoadLanguageFile(languageFile("2=\xC7\xE0\xEA\xF0\xFB\xF2\xFC\r\n"));
    setActiveCodePage(CodePageId::Windows1252);
    EXPECT_EQ(table.GetText(2), u"Закрыть");
}

TEST_F(TranslationTest, MissingFileLeavesEnglish) {
    // With Estonian chosen first, text 13 would still be "Monitorid" if a failed load kept the
    // former language.
    table.SelectLanguage(2);
    table.LoadLanguageFile(folder / "missing.lng");
    EXPECT_EQ(table.GetText(13), u"Window");
}

TEST_F(TranslationTest, FileLanguageComesFromTheDataFolder) {
    // Has to be set before language 3 is selected, since that is when the folder is searched.
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    languageFile("2=Zakryt\r\n158=only in file\r\n");
    table.SelectLanguage(3);
    EXPECT_EQ(table.GetText(2), u"Zakryt");
    EXPECT_EQ(table.GetText(158), u"only in file");
    // Selecting Estonian afterwards writes 1..157 only.
    table.SelectLanguage(2);
    EXPECT_EQ(table.GetText(2), u"Sulge");
    EXPECT_EQ(table.GetText(158), u"only in file");
}

TEST_F(TranslationTest, LanguageNames) {
    EXPECT_EQ(LanguageName(1), u"English");
    EXPECT_EQ(LanguageName(2), u"Estonian");
    EXPECT_EQ(LanguageName(3), u"Russian");
    // Numbers that belong to no language fall back to English.
    EXPECT_EQ(LanguageName(0), u"English");
    EXPECT_EQ(LanguageName(99), u"English");
}

TEST(TranslationModuleTest, GlobalTableAnswers) {
    // The module functions share one table, so the language is chosen here and not taken from
    // whatever ran before.
    Translation::SelectLanguage(1);
    EXPECT_EQ(Translation::GetText(1), u"OK");
    EXPECT_EQ(Translation::LanguageName(2), u"Estonian");
}

}  // namespace
}  // namespace ostrel
