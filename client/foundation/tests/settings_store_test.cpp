/*
 * Exercises the settings file from single values up to the clean-up of its folder, using real
 * files in a temporary folder. A store writes through to disk, and the tests make a new one for
 * nearly each call, so a value read back has been through the file. Sweeps hold a lock on the
 * folder for as long as the object lives, which is why they are kept in named variables and closed
 * off in scopes. The last tests find the settings file through environment variables.
 */
#include "client/foundation/core/settings_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/error_log.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// The error log sits beside the conf folder, not in it, so it does not disturb tests that count or
// sweep the files there.
class SettingsStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    ErrorLog log{folder / "Ostrel2.err"};

    // The conf folder is not created here; the first write has to make it.
    SettingsStore store(const std::string& name = "Ostrel2.conf") {
        return SettingsStore(folder / "conf" / name, &log);
    }
    ByteString errorLogText() { return test::readFileBytes(folder / "Ostrel2.err"); }
};

TEST_F(SettingsStoreTest, MissingFileGivesDefaultsWithoutLogging) {
    // Having no file yet is normal on a first start, so it must leave the error log empty.
    EXPECT_EQ(store().value("SrvAddress"), std::nullopt);
    EXPECT_EQ(store().value("SrvAddress", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(errorLogText(), "");
}

TEST_F(SettingsStoreTest, RoundTripThroughTheFile) {
    ASSERT_TRUE(store().setValue("SrvAddress", "10.1.2.3"));
    ASSERT_TRUE(store().setValue("SrvPort", "9000"));
    ASSERT_TRUE(store().setValue("SrvAddress", "host.example"));
    // A new store reads the file afresh.
    EXPECT_EQ(store().value("SrvAddress"), "host.example");
    EXPECT_EQ(store().value("SrvPort", "8765"), "9000");
    const ByteString file = test::readFileBytes(folder / "conf" / "Ostrel2.conf");
    EXPECT_NE(file.find("SrvAddress=host.example\n"), ByteString::npos);
    // Setting a name again replaces its line; the old address must not remain in the file.
    EXPECT_EQ(file.find("10.1.2.3"), ByteString::npos);
    EXPECT_EQ(errorLogText(), "");
}

TEST_F(SettingsStoreTest, AbsentAndEmptyStayDistinct) {
    ASSERT_TRUE(store().setValue("ClientLogPath", ""));
    // An empty value is a setting of its own: it wins over the default, and only removing it
    // brings the default back.
    EXPECT_EQ(store().value("ClientLogPath"), ByteString());
    EXPECT_EQ(store().value("ClientLogPath", "default.log"), "");
    EXPECT_EQ(store().value("LogSize"), std::nullopt);
    ASSERT_TRUE(store().removeValue("ClientLogPath"));
    EXPECT_EQ(store().value("ClientLogPath"), std::nullopt);
}

TEST_F(SettingsStoreTest, AwkwardValuesSurvive) {
    // Each value holds something the line format could trip over: outer spaces, equals signs,
    // backslashes, line ends, a zero byte or a leading hash. The zero byte needs the explicit
    // length 8, or the string would end after "nul". A backslash followed by n must not come back
    // as a line end.
    const ByteString values[] = {
        " padded ",     "a=b=c",          "back\\slash", "two\r\nlines", ByteString("nul\0byte", 8),
        "\xE4\xF6\xFC", "#not a comment", "\\n",         "trailing\\",
    };
    for (const ByteString& value : values) {
        ASSERT_TRUE(store().setValue("Value", value));
        EXPECT_EQ(store().value("Value"), value);
    }
    // Names need the same care, since an equals sign would end the name early and a hash would
    // turn the line into a comment.
    ASSERT_TRUE(store().setValue("odd=name", "x"));
    ASSERT_TRUE(store().setValue("#hash", "y"));
    EXPECT_EQ(store().value("odd=name"), "x");
    EXPECT_EQ(store().value("#hash"), "y");
    EXPECT_EQ(store().value("Value"), "trailing\\");
}

TEST_F(SettingsStoreTest, NamesIgnoreCaseAndLastLineWins) {
    std::filesystem::create_directories(folder / "conf");
    // The file has two lines for the same name in different case, plus a comment and a line that
    // is no setting.
    test::writeFileBytes(folder / "conf" / "Ostrel2.conf",
                         "# kept comment\r\nDebugLevel=3\r\nno equals sign\r\ndebuglevel=4\r\n");
    EXPECT_EQ(store().value("DEBUGLEVEL"), "4");
    ASSERT_TRUE(store().setValue("DebugLevel", "5"));
    EXPECT_EQ(store().value("debugLevel"), "5");
    const ByteString file = test::readFileBytes(folder / "conf" / "Ostrel2.conf");
    // Lines the store does not understand are kept, though their line ends become plain newlines.
    // Both old lines of the setting are gone, not just the one that counted.
    EXPECT_NE(file.find("# kept comment\n"), ByteString::npos);
    EXPECT_NE(file.find("no equals sign\n"), ByteString::npos);
    EXPECT_EQ(file.find("=3"), ByteString::npos);
    EXPECT_EQ(file.find("=4"), ByteString::npos);
}

TEST_F(SettingsStoreTest, WriteLeavesNoTemporaryFiles) {
    ASSERT_TRUE(store().setValue("A", "1"));
    ASSERT_TRUE(store().setValue("B", "2"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "conf")) {
        (void)entry;
        ++files;
    }
    // Both names share one file, so a second entry could only be something a write left behind.
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, UnwritablePathLogsAnErrorLine) {
    // A plain file where the folder should be: nothing can be created there.
    test::writeFileBytes(folder / "blocker", "x");
    // The path runs through a plain file, so neither the folder nor the settings file can be made,
    // while the log itself stays writable.
    SettingsStore blocked(folder / "blocker" / "Ostrel2.conf", &log);
    EXPECT_FALSE(blocked.setValue("SrvPort", "9000"));
    const ByteString text = errorLogText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '<');
    // The log line names PutRegString for a failed write; a failed read is logged as GetRegString.
    EXPECT_NE(text.find(">\tPutRegString , "), ByteString::npos);
    EXPECT_NE(text.find("\t(Invalid file format - SettingsFile"), ByteString::npos);
    EXPECT_TRUE(text.ends_with(") \r\n"));
    EXPECT_EQ(text.find("\r\n"), text.size() - 2);  // exactly one line
}

TEST_F(SettingsStoreTest, UnreadableFileLogsAndGivesTheDefault) {
    // A folder in place of the file cannot be read as one.
    std::filesystem::create_directories(folder / "conf" / "Ostrel2.conf");
    EXPECT_EQ(store().value("SrvPort", "8765"), "8765");
    const ByteString text = errorLogText();
    EXPECT_NE(text.find(">\tGetRegString , "), ByteString::npos);
    // Writing fails as well, since a folder stands where the file has to go.
    EXPECT_FALSE(store().setValue("SrvPort", "1"));
}

// Writes a file whose last write lies `age` back (ahead, when negative).
void writeAged(const std::filesystem::path& file, std::chrono::seconds age) {
    test::writeFileBytes(file, "left over");
    // The time is set after writing, because the write itself would set it to now.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
}

using std::chrono::minutes;
using std::chrono::seconds;

TEST_F(SettingsStoreTest, SettingsFolderSweepMakesTheFolderAndHoldsItsLock) {
    const std::filesystem::path settings = folder / "conf" / "Qelmo" / "Ostrel2.conf";
    // The folder does not exist yet, so the sweep has to create it before it can place the lock
    // file there.
    const LeftoverSweep sweep = SweepSettingsFolder(settings);
    EXPECT_TRUE(sweep.locked());
    EXPECT_TRUE(sweep.swept());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "conf" / "Qelmo" / "Ostrel2.lock"));
    // A client that starts meanwhile finds it held.
    const LeftoverSweep later = SweepSettingsFolder(settings);
    // The two answers differ: a later client still counts as locked, but it may not remove
    // anything while the first one lives.
    EXPECT_TRUE(later.locked());
    EXPECT_FALSE(later.swept());
}

// What a settings write cut short leaves is removed once it is older than
// any write takes; younger ones, and other files, stay.
TEST_F(SettingsStoreTest, SettingsFolderSweepRemovesTemporariesOldEnough) {
    const std::filesystem::path conf = folder / "conf";
    // Creates the conf folder for the files below and a real settings file that the sweep must
    // leave alone.
    ASSERT_TRUE(store().setValue("SrvPort", "8765"));
    struct Leftover {
        const char* name;
        seconds age;
        bool removed;
    };
    // A temporary file is known by its prefix followed by exactly ten characters, so the name with
    // eleven stays however old it is. The age limit is tested from both sides, and a file dated in
    // the future counts as young.
    const Leftover leftovers[] = {
        {".ostrel-CrashedLng", minutes(60 * 24), true},
        {".ostrel-TenMinutes", kSettingsLeftoverAge + seconds(1), true},
        {".ostrel-NineMinute", kSettingsLeftoverAge - minutes(1), false},
        {".ostrel-JustNow000", seconds(0), false},
        {".ostrel-InFuture00", -minutes(60), false},
        {".ostrel-tooLong0000", minutes(60), false},
        {"Other.conf", minutes(60), false},
    };
    for (const Leftover& leftover : leftovers) writeAged(conf / leftover.name, leftover.age);
    std::filesystem::create_directory(conf / ".ostrel-AFolder000");

    const LeftoverSweep sweep = SweepSettingsFolder(conf / "Ostrel2.conf");
    EXPECT_TRUE(sweep.swept());
    EXPECT_EQ(sweep.removed(), 2u);
    // Exactly one of the two must hold: the file is still there, or it was meant to be removed.
    for (const Leftover& leftover : leftovers)
        EXPECT_NE(std::filesystem::exists(conf / leftover.name), leftover.removed) << leftover.name;
    EXPECT_TRUE(std::filesystem::is_directory(conf / ".ostrel-AFolder000"));
    EXPECT_EQ(store().value("SrvPort"), "8765");
}

TEST_F(SettingsStoreTest, SettingsFolderSweepWaitsForEveryOtherClientOfTheFolder) {
    const std::filesystem::path conf = folder / "conf";
    const std::filesystem::path crashed = conf / ".ostrel-CrashedLng";
    {
        // A client that keeps its settings here, whatever its data folder.
        const LeftoverSweep other = SweepSettingsFolder(conf / "Ostrel2.conf");
        ASSERT_TRUE(other.locked());
        // Written only after the first sweep has run, or that sweep would have removed it and the
        // check below would prove nothing.
        writeAged(crashed, minutes(60));
        // Another settings file in the same folder meets the same lock, so the lock belongs to the
        // folder and not to the file name.
        const LeftoverSweep second = SweepSettingsFolder(conf / "Other.conf");
        EXPECT_TRUE(second.locked());
        EXPECT_FALSE(second.swept());
        EXPECT_TRUE(std::filesystem::exists(crashed));
    }
    {
        // A client whose data folder this is holds the same lock file.
        const LeftoverSweep data(conf / "Ostrel2.lock", {conf});
        ASSERT_TRUE(data.swept());
        writeAged(crashed, minutes(60));
        const LeftoverSweep settings = SweepSettingsFolder(conf / "Ostrel2.conf");
        EXPECT_TRUE(settings.locked());
        EXPECT_FALSE(settings.swept());
        EXPECT_TRUE(std::filesystem::exists(crashed));
    }
    // Once they are gone the next one sweeps.
    const LeftoverSweep alone = SweepSettingsFolder(conf / "Ostrel2.conf");
    EXPECT_TRUE(alone.swept());
    EXPECT_FALSE(std::filesystem::exists(crashed));
}

// Settings kept in the data folder: the data folder's sweep, which spares
// nothing by age, already went over it, and the settings folder's sweep finds
// that lock its own.
TEST_F(SettingsStoreTest, SettingsInTheDataFolderAreSweptOnceByTheDataFoldersRule) {
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directory(data);
    // Brand new, so the age rule for settings folders would have spared it.
    writeAged(data / ".ostrel-JustNow000", seconds(0));
    const LeftoverSweep dataSweep(data / "Ostrel2.lock", {data});
    EXPECT_TRUE(dataSweep.swept());
    EXPECT_EQ(dataSweep.removed(), 1u);
    // Must not count as swept, although the lock it meets is held by the same process.
    const LeftoverSweep settingsSweep = SweepSettingsFolder(data / "Ostrel2.conf");
    EXPECT_TRUE(settingsSweep.locked());
    EXPECT_FALSE(settingsSweep.swept());
}

TEST(SettingsLocationTest, ConfigVariableThenXdgThenHome) {
    test::TempFolder folder;
    {
        test::ScopedEnv config("OSTREL2_CONFIG", (folder / "my.conf").string());
        EXPECT_EQ(defaultSettingsFile(), folder / "my.conf");
    }
    // An empty variable counts as not set. This also hides any value from the environment the
    // tests are run in.
    test::ScopedEnv config("OSTREL2_CONFIG", "");
    {
        test::ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "xdg").string());
        EXPECT_EQ(defaultSettingsFile(), folder / "xdg" / "Qelmo" / "Ostrel2.conf");
    }
    // With both variables empty, the folder .config below the home folder is used.
    test::ScopedEnv xdg("XDG_CONFIG_HOME", "");
    test::ScopedEnv home("HOME", (folder / "home").string());
    EXPECT_EQ(defaultSettingsFile(), folder / "home" / ".config" / "Qelmo" / "Ostrel2.conf");
}

TEST(AppSettingTest, GetAndPutUseTheConfiguredFile) {
    test::TempFolder folder;
    test::ScopedEnv config("OSTREL2_CONFIG", (folder / "app.conf").string());
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    // The file does not exist yet, so the default given by the caller comes back.
    EXPECT_EQ(GetAppSetting("Language", "1"), "1");
    PutAppSetting("Language", "2");
    EXPECT_EQ(GetAppSetting("Language", "1"), "2");
    EXPECT_NE(test::readFileBytes(folder / "app.conf").find("Language=2"), ByteString::npos);
}

TEST(AppSettingTest, CodePageSetting) {
    test::TempFolder folder;
    test::ScopedEnv config("OSTREL2_CONFIG", (folder / "app.conf").string());
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    // Without a setting, Windows-1252 is used.
    ApplyCodePageSetting();
    EXPECT_EQ(activeCodePage().id(), CodePageId::Windows1252);
    PutAppSetting("CodePage", "windows-1251");
    ApplyCodePageSetting();
    EXPECT_EQ(activeCodePage().id(), CodePageId::Windows1251);
    PutAppSetting("CodePage", "utf-8");
    ApplyCodePageSetting();
    // A name that is not accepted falls back to Windows-1252 and does not keep the page chosen
    // before. The active page outlives this test, so ending on the default also matters to tests
    // that run later.
    EXPECT_EQ(activeCodePage().id(), CodePageId::Windows1252);
}

}  // namespace
}  // namespace ostrel
