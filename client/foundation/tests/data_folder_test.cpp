#include "client/foundation/core/data_folder.h"

#include <gtest/gtest.h>

#include "client/foundation/tests/support/temp_folder.h"

namespace ostrel {
namespace {

TEST(DataFolderTest, HomeVariableWinsAndIsCreated) {
    test::TempFolder folder;
    test::ScopedEnv home("OSTREL2_HOME", (folder / "data" / "deeper").string());
    EXPECT_EQ(dataFolder(), folder / "data" / "deeper");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data" / "deeper"));
    EXPECT_EQ(dataFilePath("Servers.dat"), folder / "data" / "deeper" / "Servers.dat");
}

TEST(DataFolderTest, XdgDataHomeThenHome) {
    test::TempFolder folder;
    test::ScopedEnv home("OSTREL2_HOME", "");
    {
        test::ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").string());
        EXPECT_EQ(dataFolder(), folder / "xdg" / "Ostrel2");
    }
    test::ScopedEnv xdg("XDG_DATA_HOME", "");
    test::ScopedEnv user("HOME", (folder / "user").string());
    EXPECT_EQ(dataFolder(), folder / "user" / ".local" / "share" / "Ostrel2");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "user" / ".local" / "share" / "Ostrel2"));
}

TEST(DataFolderTest, AssetsFromDataFolderFirst) {
    test::TempFolder folder;
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    EXPECT_EQ(findAsset("no-such-asset.bmp"), std::nullopt);
    test::writeFileBytes(folder / "swbuttons.bmp", "BM");
    EXPECT_EQ(findAsset("swbuttons.bmp"), folder / "swbuttons.bmp");
    // Only plain file names: nothing outside the two folders.
    EXPECT_EQ(findAsset("../swbuttons.bmp"), std::nullopt);
    EXPECT_EQ(findAsset(".."), std::nullopt);
    EXPECT_EQ(findAsset(""), std::nullopt);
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
    EXPECT_EQ(JoinFilePath("", "x.err"), std::filesystem::current_path() / "x.err");
}

}  // namespace
}  // namespace ostrel
