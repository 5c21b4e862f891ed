// va_soundgen <game directory>: writes the game's samples and the sound list naming them into
// "sounds/" there.
#include "soundgen/recipes.h"
#include "soundgen/wav_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), std::streamsize(content.size()));
    out.close();
    // close() flushes, so checking after it also catches errors in the last write.
    if (!out) std::cerr << "couldn't write " << path << "\n";
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <game directory>\n";
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/sounds";
    std::error_code error;
    // The error_code form never throws; a folder that can't be made shows up when the first file
    // fails to write.
    std::filesystem::create_directories(folder, error);
    std::string list;
    for (const va::soundgen::SoundRecipe& recipe : va::soundgen::soundRecipes()) {
        const std::vector<uint8_t> wav =
            va::soundgen::encodeWav(recipe.make().samples(), va::soundgen::kRate);
        // Stops at the first sample that fails, before sounds.ini is written.
        if (!writeFile(folder + "/" + recipe.file, std::string(wav.begin(), wav.end()))) return 1;
        std::string line = std::string(recipe.file) + " ";
        // E.g. a 9-character name and its space are padded to 16 characters; names of 15 or more
        // keep just the one space.
        if (line.size() < 16) line.resize(16, ' ');  // the comments in one column
        list += line + "// " + recipe.comment + "\n";
    }
    return writeFile(folder + "/sounds.ini", list) ? 0 : 1;
}
