// The sound list: 23 lines naming the samples, "//" comments, blanks around names dropped,
// missing lines and a missing file leaving empty names, lines past the 23rd not read.
#include "sound/sound_list.h"

#include "support/rooted_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace va::test {
namespace {

struct ListCase {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> expected;  // slots not named here are empty
};

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "s" + std::to_string(i) + ".wav\n";
    return text;
}

TEST(SoundList, LinesNameTheSlotsInOrder) {
    const ListCase cases[] = {
        {"empty", "", {}},
        {"fewer lines", "boom.wav\ndie.wav", {{0, "boom.wav"}, {1, "die.wav"}}},
        {"comments and blanks",
         "  boom.wav // the rocket\n// nothing here\n\tdie 1.wav\t\r\n",
         {{0, "boom.wav"}, {2, "die 1.wav"}}},
        {"a comment right after the name", "a.wav//b.wav\n", {{0, "a.wav"}}},
        {"a single slash is part of the name", "sub/a.wav /x\n", {{0, "sub/a.wav /x"}}},
        {"empty lines keep their slot", "\n\nc.wav\n", {{2, "c.wav"}}},
        {"windows line ends", "a.wav\r\nb.wav\r\n", {{0, "a.wav"}, {1, "b.wav"}}},
    };
    for (const ListCase& c : cases) {
        std::istringstream in(c.text);
        const SoundNames names = parseSoundList(in);
        SoundNames expected;
        for (const auto& [slot, name] : c.expected) expected[size_t(slot)] = name;
        EXPECT_EQ(names, expected) << c.what;
    }
}

TEST(SoundList, LinesPastTheTwentyThirdAreNotRead) {
    std::istringstream in(numberedLines(30));
    const SoundNames names = parseSoundList(in);
    EXPECT_EQ(names[0], "s0.wav");
    EXPECT_EQ(names[22], "s22.wav");
    EXPECT_EQ(in.peek(), 's');  // the 24th line is still unread
}

TEST(SoundList, AnOverlongLineIsCutAndTheNextLineStillCounts) {
    std::istringstream in(std::string(100000, 'x') + "\nnext.wav\n");
    const SoundNames names = parseSoundList(in);
    EXPECT_LT(names[0].size(), 2000u);
    EXPECT_EQ(names[1], "next.wav");
}

TEST(SoundList, ReadFromTheGameDirectory) {
    TempDir dir;
    RootedFiles files(dir.path());
    EXPECT_EQ(readSoundList(files), SoundNames{});  // no file: every name empty
    std::filesystem::create_directory(dir.file("sounds"));
    dir.write("sounds/sounds.ini", "boom.wav // 0\n");
    EXPECT_EQ(readSoundList(files)[0], "boom.wav");
    EXPECT_EQ(soundSamplePath("boom.wav"), "sounds\\boom.wav");
}

}  // namespace
}  // namespace va::test
