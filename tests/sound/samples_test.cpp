// The samples the build wrote into the game directory: every slot of the list names a short
// 16-bit mono 44.1 kHz file that is not silent, and the tool writes the same bytes every time.
#include "sound/sample_file.h"
#include "sound/sound_list.h"

#include "soundgen/recipes.h"
#include "soundgen/wav_file.h"
#include "support/rooted_files.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <fstream>
#include <iterator>

namespace va::test {
namespace {

TEST(Samples, EveryListedSlotHasAShortAudibleSample) {
    RootedFiles files(VARENA_GAME_DIR);
    const SoundNames names = readSoundList(files);
    for (size_t slot = 0; slot < kSoundSlotCount; ++slot) {
        const std::string path = std::string(VARENA_GAME_DIR) + "/sounds/" + names[slot];
        SCOPED_TRACE(path);
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        sf_close(file);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const double seconds = double(info.frames) / info.samplerate;
        EXPECT_LT(seconds, slot == 0 ? 2.0 : 1.0);  // the explosion may ring longer
        SampleData sample;
        std::string error;
        ASSERT_TRUE(readSampleFile(path, sample, error)) << error;
        int loudest = 0;
        for (int16_t v : sample.frames) loudest = std::max(loudest, std::abs(int(v)));
        EXPECT_GT(loudest, 1000);
        // The sample ends faded out: no click when it stops.
        EXPECT_LT(std::abs(int(sample.frames.back())), 200);
    }
}

TEST(Samples, TheToolWritesTheSameBytesAgain) {
    const soundgen::SoundRecipe& railgun = soundgen::soundRecipes()[4];
    const std::vector<uint8_t> again =
        soundgen::encodeWav(railgun.make().samples(), soundgen::kRate);
    std::ifstream in(std::string(VARENA_GAME_DIR) + "/sounds/" + railgun.file, std::ios::binary);
    const std::vector<uint8_t> built{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    EXPECT_EQ(again, built);
}

TEST(Samples, AFileThatIsNoSampleIsRefused) {
    SampleData sample;
    std::string error;
    EXPECT_FALSE(
        readSampleFile(std::string(VARENA_GAME_DIR) + "/sounds/sounds.ini", sample, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(
        readSampleFile(std::string(VARENA_GAME_DIR) + "/sounds/missing.wav", sample, error));
}

}  // namespace
}  // namespace va::test
