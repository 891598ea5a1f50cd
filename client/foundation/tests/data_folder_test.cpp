/*
 * Checks where the program keeps its data and finds its assets, by pointing the environment
 * variables at a temporary folder. OSTREL2_HOME is tried first, then XDG_DATA_HOME, then HOME, and
 * an empty value counts as not set. dataFolder() creates the folder it returns, while
 * dataFolderLocation() only works out the path. The asset tests build on the same rule, since
 * findAsset looks into the data folder.
 */
#include "client/foundation/core/data_folder.h"

#include <gtest/gtest.h>

#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

TEST(DataFolderTest, HomeVariableWinsAndIsCreated) {
    test::TempFolder folder;
    // Two levels are missing here, so the folder has to be created together with its parent.
    test::ScopedEnv home("OSTREL2_HOME", (folder / "data" / "deeper").string());
    EXPECT_EQ(dataFolder(), folder / "data" / "deeper");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data" / "deeper"));
    EXPECT_EQ(dataFilePath("Servers.dat"), folder / "data" / "deeper" / "Servers.dat");
}

TEST(DataFolderTest, XdgDataHomeThenHome) {
    test::TempFolder folder;
    // Emptied so that a value from the machine running the test cannot win over the variables
    // under test.
    test::ScopedEnv home("OSTREL2_HOME", "");
    {
        test::ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").string());
        EXPECT_EQ(dataFolder(), folder / "xdg" / "Ostrel2");
    }
    // With this one empty as well, HOME decides, and the longer .local/share path is added.
    test::ScopedEnv xdg("XDG_DATA_HOME", "");
    test::ScopedEnv user("HOME", (folder / "user").string());
    EXPECT_EQ(dataFolder(), folder / "user" / ".local" / "share" / "Ostrel2");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "user" / ".local" / "share" / "Ostrel2"));
}

TEST(DataFolderTest, LocationFollowsTheSameRuleAndCreatesNothing) {
    test::TempFolder folder;
    // Paths are written relative to the temporary root; an empty string stands for a variable
    // without a value.
    struct Case {
        const char* ostrelHome;
        const char* xdgDataHome;
        const char* home;
        std::filesystem::path expected;
    };
    const std::string root = folder.path().string();
    const Case cases[] = {
        {"/o", "/x", "/h", "/o"},
        {"", "/x/", "/h", "/x/Ostrel2"},
        {"", "", "/h", "/h/.local/share/Ostrel2"},
        {"", "", "", {}},
    };
    for (const Case& c : cases) {
        // The root is added only to values that are not empty; otherwise the empty cases would
        // turn into the root folder itself.
        test::ScopedEnv home("OSTREL2_HOME", c.ostrelHome[0] ? root + c.ostrelHome : "");
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome[0] ? root + c.xdgDataHome : "");
        test::ScopedEnv user("HOME", c.home[0] ? root + c.home : "");
        // No usable variable gives an empty path, so the root must not be put in front of it
        // either.
        const std::filesystem::path expected =
            c.expected.empty() ? std::filesystem::path()
                               : std::filesystem::path(root + c.expected.string());
        EXPECT_EQ(dataFolderLocation(), expected) << c.expected;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing is created";
        // Runs after the emptiness check because dataFolder() creates the folder.
        if (!expected.empty()) {
            EXPECT_EQ(dataFolder(), expected);
        }
        // Removes what dataFolder() made, so the next case again starts from an empty root.
        std::filesystem::remove_all(root + "/o");
        std::filesystem::remove_all(root + "/x");
        std::filesystem::remove_all(root + "/h");
    }
}

TEST(DataFolderTest, AssetsFromDataFolderFirst) {
    test::TempFolder folder;
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    EXPECT_EQ(findAsset("no-such-asset.bmp"), std::nullopt);
    // Two bytes are enough: the lookup goes by name and does not need a readable picture.
    test::writeFileBytes(folder / "swbuttons.bmp", "BM");
    EXPECT_EQ(findAsset("swbuttons.bmp"), folder / "swbuttons.bmp");
    // Only plain file names: nothing outside the two folders.
    EXPECT_EQ(findAsset("../swbuttons.bmp"), std::nullopt);
    EXPECT_EQ(findAsset(".."), std::nullopt);
    EXPECT_EQ(findAsset(""), std::nullopt);
    // Even the full path of a file that would be found by its name is refused.
    EXPECT_EQ(findAsset((folder / "swbuttons.bmp").string()), std::nullopt);
    // A folder of that name is no asset.
    std::filesystem::create_directories(folder / "Corp_800x600.dat");
    EXPECT_EQ(findAsset("Corp_800x600.dat"), std::nullopt);
}

TEST(DataFolderTest, AssetsFolderIsBesideTheExecutable) {
    EXPECT_FALSE(executableFolder().empty());
    EXPECT_EQ(assetsFolder(), executableFolder() / "assets");
}

TEST(DataFolderTest, JoinFilePath) {
    EXPECT_EQ(JoinFilePath("/data", "x.err"), "/data/x.err");
    EXPECT_EQ(JoinFilePath("/data/", "x.err"), "/data/x.err");
    // An empty folder means the current directory, and the result is then an absolute path.
    EXPECT_EQ(JoinFilePath("", "x.err"), std::filesystem::current_path() / "x.err");
}

}  // namespace
}  // namespace ostrel
