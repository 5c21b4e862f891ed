// va_icongen <folder>: writes the game's icon there for the desktop's icon theme, one PNG per
// size: <folder>/<size>x<size>/apps/varena.png.
#include "icongen/ball_icon.h"

#include "render/image_writer.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// One PNG per size, each in its own <size>x<size>/apps folder under the given folder.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <folder>\n";
        return 1;
    }
    // Sizes are written in order, and the first failure exits with 1, so any smaller sizes already
    // written stay on disk.
    for (const int size : kSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        // With an error_code, create_directories reports failure here instead of throwing; it is
        // checked below along with the write, and then `failure` is still empty.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / "varena.png").string();
        // Four channels to match drawBallIcon, whose size*size RGBA bytes replace the blank
        // pixels.
        va::Image icon = va::Image::blank(size, size, 4);
        icon.pixels = va::icongen::drawBallIcon(size);
        std::string failure;
        if (error || !va::writeImageFile(path, icon, failure)) {
            std::cerr << "va_icongen: couldn't write " << path << ": " << failure << "\n";
            return 1;
        }
    }
    return 0;
}
