// Where an installed executable finds its files: the shipped data and the system configuration
// relative to its own folder, the player's folder from XDG_DATA_HOME or HOME, made for the player
// alone. An executable without the data beside it (the build tree's) keeps the working directory.
#include "main/game_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace va::test {
namespace {

namespace fs = std::filesystem;

// The permission bits as chmod takes them.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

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

// What a program makes under the player's home is theirs alone, as XDG asks; the home itself, and
// whatever else was there, stays as it was.
TEST(GameFolders, TheFoldersMadeForThePlayerAreTheirsAlone) {
    UnpackedTree tree;
    TempDir home;
    ::chmod(home.path().c_str(), 0755);
    fs::create_directories(home.file("xdg"));
    ::chmod(home.file("xdg").c_str(), 0755);
    setenv("HOME", home.path().c_str(), 1);
    const struct {
        const char* xdgDataHome;
        std::vector<std::string> made;
    } cases[] = {
        {"", {".local", ".local/share", ".local/share/varena"}},
        {"xdg", {"xdg/varena"}},
        {"xdg/deeper", {"xdg/deeper", "xdg/deeper/varena"}},
    };
    for (const auto& c : cases) {
        setenv("XDG_DATA_HOME", *c.xdgDataHome ? home.file(c.xdgDataHome).c_str() : "", 1);
        std::ostringstream messages;
        installedGameFolders(tree.executable(), messages);
        for (const std::string& made : c.made) EXPECT_EQ(modeOf(home.file(made)), 0700u) << made;
        EXPECT_EQ(messages.str(), "") << c.xdgDataHome;
    }
    EXPECT_EQ(modeOf(home.path()), 0755u);
    EXPECT_EQ(modeOf(home.file("xdg")), 0755u);
}

// A folder that earlier versions made open to others, or that was opened since, is narrowed at
// the next start: the player keeps their own bits and is told once.
TEST(GameFolders, AnExistingFolderOpenToOthersIsNarrowedOnce) {
    UnpackedTree tree;
    TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const std::string folder = home.file("varena");
    const struct {
        mode_t before, after;
    } cases[] = {{0755, 0700}, {0777, 0700}, {0750, 0700}, {0711, 0700},
                 {0555, 0500}, {0700, 0700}, {0500, 0500}};
    for (const auto& c : cases) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), c.before);
        std::ostringstream first, second;
        installedGameFolders(tree.executable(), first);
        EXPECT_EQ(modeOf(folder), c.after) << std::oct << c.before;
        if (c.before == c.after)
            EXPECT_EQ(first.str(), "") << std::oct << c.before;
        else
            EXPECT_EQ(first.str(),
                      "varena: " + folder + " was open to other users; now it is yours alone\n");
        installedGameFolders(tree.executable(), second);
        EXPECT_EQ(second.str(), "") << std::oct << c.before;
        ::chmod(folder.c_str(), 0700);
        fs::remove_all(folder);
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
