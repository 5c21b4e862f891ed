/*
 * Checks the stream opener and the name rules behind it. Streams open for reading or writing, as
 * text or binary, and their failure state reports a missing directory. Names from others are
 * vetted by staysInside, and nativeName turns backslashes into slashes. Given a list of folders, a
 * name is read from the first folder that holds it and written to the first folder of the list.
 */
#include "console/file_system.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace va::test {
namespace {

TEST(FileSystem, WritesAndReadsTextAndBinary) {
    TempDir dir;
    FileSystem files;
    {
        auto out = files.openWriteBinary(dir.file("b.bin"));
        ASSERT_TRUE(out->good());
        // NUL, CR, LF and 0xff are bytes that a text mode could alter, so binary mode must carry
        // all four through unchanged.
        out->write("\0\r\n\xff", 4);
    }
    auto in = files.openReadBinary(dir.file("b.bin"));
    char bytes[5] = {};
    // Asking for five bytes and getting four shows that nothing was added on the way back.
    in->read(bytes, 5);
    EXPECT_EQ(in->gcount(), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\0\r\n\xff", 4));

    *files.openWrite(dir.file("t.txt")) << "first\n";
    *files.openWrite(dir.file("t.txt")) << "second\n";  // truncates
    // Each stream above is a temporary that closes at the end of its statement, so the second open
    // truncates what the first wrote.
    EXPECT_EQ(dir.read("t.txt"), "second\n");
}

TEST(FileSystem, MissingFilesGiveFailedStreams) {
    FileSystem files;
    EXPECT_TRUE(files.openRead("/nonexistent/dir/file")->fail());
    EXPECT_TRUE(files.openReadBinary("/nonexistent/dir/file")->fail());
    // Writing does not create the missing directories; the open simply fails.
    EXPECT_TRUE(files.openWrite("/nonexistent/dir/file")->fail());
    EXPECT_TRUE(files.openWriteBinary("/nonexistent/dir/file")->fail());
}

TEST(FileSystem, NamesFromOthersStayInsideTheGameDirectory) {
    // Only a whole ".." component escapes, so "a..b" and "..x" pass. An empty name, a leading
    // slash or backslash, or ".." anywhere as a component is refused, even the harmless trailing
    // "maps/..". A backslash counts as a separator.
    for (const char* inside : {"vamap1", "maps/big", "maps\\big", "a..b", "..x/y", "./vamap2"})
        EXPECT_TRUE(FileSystem::staysInside(inside)) << inside;
    for (const char* outside : {"", "/etc/passwd", "\\etc\\passwd", "..", "../vamap1",
                                "maps/../../x", "maps\\..\\..\\x", "maps/.."})
        EXPECT_FALSE(FileSystem::staysInside(outside)) << outside;
}

TEST(FileSystem, BackslashNamesOpenWithSlashes) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sounds"));
    dir.write("sounds/sounds.ini", "x");
    FileSystem files;
    EXPECT_EQ(FileSystem::nativeName("sounds\\sounds.ini"), "sounds/sounds.ini");
    std::string text;
    *files.openRead(dir.path() + "\\sounds\\sounds.ini") >> text;
    EXPECT_EQ(text, "x");
}

// Installed: the player's folder, the system configuration, the shipped data.
TEST(FileSystem, NamesAreReadFromTheFirstFolderThatHasThemAndWrittenToTheFirst) {
    TempDir dir;
    for (const char* folder : {"mine", "etc", "shipped", "shipped/fonts"})
        std::filesystem::create_directory(dir.file(folder));
    dir.write("mine/vamap1", "my map");
    dir.write("shipped/vamap1", "shipped map");
    dir.write("etc/server.cfg", "operator's");
    dir.write("shipped/fonts/a.glf", "font");
    FileSystem files({dir.file("mine"), dir.file("etc"), dir.file("shipped")});
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"vamap1", dir.file("mine/vamap1")},
        {"server.cfg", dir.file("etc/server.cfg")},
        {"fonts\\a.glf", dir.file("shipped/fonts/a.glf")},
        {"missing", dir.file("shipped/missing")},
        {"/etc/passwd", "/etc/passwd"},
    };
    // A name no folder holds resolves into the last folder, and an absolute path is returned
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(files.readPath(c.name), c.path) << c.name;
    std::string text;
    std::getline(*files.openRead("vamap1"), text);
    EXPECT_EQ(text, "my map");

    *files.openWrite("server.cfg") << "mine now\n";
    *files.openWriteBinary("demo") << "d";
    std::string error;
    ASSERT_TRUE(files.replaceFile("vaconfig.cfg", "set a 1\n", true, error)) << error;
    EXPECT_EQ(dir.read("mine/server.cfg"), "mine now\n");
    EXPECT_EQ(dir.read("etc/server.cfg"), "operator's");
    EXPECT_EQ(dir.read("mine/demo"), "d");
    EXPECT_EQ(dir.read("mine/vaconfig.cfg"), "set a 1\n");
    EXPECT_EQ(files.readPath("server.cfg"), dir.file("mine/server.cfg"));
}

TEST(FileSystem, WithoutFoldersNamesAreTheWorkingDirectorys) {
    FileSystem files;
    for (const char* name : {"vamap1", "sounds\\sounds.ini", "/tmp/x"}) {
        EXPECT_EQ(files.readPath(name), FileSystem::nativeName(name));
        EXPECT_EQ(files.writePath(name), FileSystem::nativeName(name));
    }
    EXPECT_EQ(FileSystem::folderHolding({}, "vamap1"), "");
}

}  // namespace
}  // namespace va::test
