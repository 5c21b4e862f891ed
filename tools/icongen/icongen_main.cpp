// va_icongen <folder>: writes the game's icon there for the desktop's icon theme, one PNG per
// size: <folder>/<size>x<size>/apps/varena.png.
#include "icongen/ball_icon.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

bool writePng(const std::string& path, int size, const std::vector<uint8_t>& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int row = 0; row < size; ++row)
            png_write_row(png, &pixels[size_t(row) * size_t(size) * 4]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <folder>\n";
        return 1;
    }
    for (const int size : kSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / "varena.png").string();
        if (error || !writePng(path, size, va::icongen::drawBallIcon(size))) {
            std::cerr << "va_icongen: couldn't write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
