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
        out->write("\0\r\n\xff", 4);
    }
    auto in = files.openReadBinary(dir.file("b.bin"));
    char bytes[5] = {};
    in->read(bytes, 5);
    EXPECT_EQ(in->gcount(), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\0\r\n\xff", 4));

    *files.openWrite(dir.file("t.txt")) << "first\n";
    *files.openWrite(dir.file("t.txt")) << "second\n";  // truncates
    EXPECT_EQ(dir.read("t.txt"), "second\n");
}

TEST(FileSystem, MissingFilesGiveFailedStreams) {
    FileSystem files;
    EXPECT_TRUE(files.openRead("/nonexistent/dir/file")->fail());
    EXPECT_TRUE(files.openReadBinary("/nonexistent/dir/file")->fail());
    EXPECT_TRUE(files.openWrite("/nonexistent/dir/file")->fail());
    EXPECT_TRUE(files.openWriteBinary("/nonexistent/dir/file")->fail());
}

TEST(FileSystem, NamesFromOthersStayInsideTheGameDirectory) {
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

}  // namespace
}  // namespace va::test
