// Where an installed executable finds its files: the shipped data and the system configuration
// relative to its own folder, the player's folder from XDG_DATA_HOME or HOME. An executable
// without the data beside it (the build tree's) keeps the working directory.
#include "main/game_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace va::test {
namespace {

namespace fs = std::filesystem;

// An unpacked package: root/usr/games/varena and root/usr/share/games/varena.
struct UnpackedTree {
    UnpackedTree() {
        fs::create_directories(dir.file("root/usr/games"));
        fs::create_directories(dir.file("root/usr/share/games/varena"));
        dir.write("root/usr/games/varena", "");
    }
    std::string executable() const { return dir.file("root/usr/games/varena"); }
    TempDir dir;
};

TEST(GameFolders, AnInstalledProgramReadsTheUsersFolderThenTheSystemsAndWritesTheUsers) {
    UnpackedTree tree;
    TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    const std::string byDefault = home.file(".local/share/varena");
    const struct {
        std::optional<std::string> xdgDataHome;
        std::string user;
    } cases[] = {
        {std::nullopt, byDefault},
        {"", byDefault},
        {"relative/path", byDefault},  // ignored, as XDG says
        {home.file("xdg"), home.file("xdg/varena")},
    };
    for (const auto& c : cases) {
        if (c.xdgDataHome)
            setenv("XDG_DATA_HOME", c.xdgDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::ostringstream messages;
        const GameFolders folders = installedGameFolders(tree.executable(), messages);
        EXPECT_EQ(folders, (GameFolders{c.user, tree.dir.file("root/etc/varena"),
                                        tree.dir.file("root/usr/share/games/varena")}))
            << c.xdgDataHome.value_or("unset");
        EXPECT_TRUE(fs::is_directory(c.user)) << c.user;  // made at the first start
        EXPECT_EQ(messages.str(), "");
    }
}

TEST(GameFolders, TheBuildTreesProgramKeepsTheWorkingDirectory) {
    TempDir build;
    fs::create_directories(build.file("bin"));
    std::ostringstream messages;
    EXPECT_TRUE(installedGameFolders(build.file("bin/varena"), messages).empty());
    EXPECT_TRUE(installedGameFolders("", messages).empty());
    EXPECT_EQ(messages.str(), "");
}

TEST(GameFolders, AFolderThatCantBeMadeIsReported) {
    UnpackedTree tree;
    TempDir home;
    home.write("file", "");
    setenv("XDG_DATA_HOME", home.file("file").c_str(), 1);  // a file where a folder should be
    std::ostringstream messages;
    const GameFolders folders = installedGameFolders(tree.executable(), messages);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], home.file("file/varena"));
    EXPECT_NE(messages.str().find("can't make " + home.file("file/varena")), std::string::npos)
        << messages.str();
}

}  // namespace
}  // namespace va::test
