// va_framediff <before.png> <after.png> [tolerance] [allowed per mille] [difference.png]
//
// Compares two pictures of the same size pixel by pixel. A pixel differs by the largest of its
// three channel differences; it counts against the pictures when that exceeds the tolerance
// (default 8 of 255). Exit status 0 when at most the allowed share of pixels (default 1 per
// mille) count against them, 1 when more do, 2 when a file can't be read or the sizes differ.
// The difference picture, when named, shows every differing pixel: grey for those within the
// tolerance, red for those beyond it, black for equal ones.
#include "render/image_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A number argument, or fallback when it is missing; exits on anything else.
int numberArgument(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    if (end == argv[index] || *end != '\0' || value < 0 || value > 1000) {
        std::fprintf(stderr, "va_framediff: '%s' is not a number from 0 to 1000\n", argv[index]);
        std::exit(2);
    }
    return int(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: va_framediff <before.png> <after.png> [tolerance] "
                             "[allowed per mille] [difference.png]\n");
        return 2;
    }
    const int tolerance = numberArgument(argc, argv, 3, 8);
    const int allowedPerMille = numberArgument(argc, argv, 4, 1);
    va::Image before, after;
    for (const auto& [path, picture] : {std::pair{argv[1], &before}, std::pair{argv[2], &after}}) {
        std::string error;
        if (!va::readPng(path, *picture, error)) {
            std::fprintf(stderr, "va_framediff: can't read '%s' as a PNG picture: %s\n", path,
                         error.c_str());
            return 2;
        }
    }
    if (before.width != after.width || before.height != after.height) {
        std::fprintf(stderr, "va_framediff: %dx%d against %dx%d\n", before.width, before.height,
                     after.width, after.height);
        return 2;
    }
    va::Image difference = va::Image::blank(before.width, before.height);
    size_t differing = 0, beyond = 0;
    int largest = 0;
    for (size_t i = 0; i < before.pixels.size(); i += 3) {
        int channel = 0;
        for (size_t c = 0; c < 3; ++c)
            channel =
                std::max(channel, std::abs(int(before.pixels[i + c]) - int(after.pixels[i + c])));
        if (channel == 0) continue;
        ++differing;
        largest = std::max(largest, channel);
        uint8_t* shown = &difference.pixels[i];
        if (channel > tolerance) {
            ++beyond;
            shown[0] = 255;
        } else {
            shown[0] = shown[1] = shown[2] = 128;
        }
    }
    const size_t pixels = size_t(before.width) * size_t(before.height);
    const double perMille = pixels ? 1000.0 * double(beyond) / double(pixels) : 0.0;
    std::printf("%dx%d: %zu pixels differ, by at most %d; %zu (%.3f per mille) by more than %d\n",
                before.width, before.height, differing, largest, beyond, perMille, tolerance);
    std::string error;
    if (argc > 5 && !va::writeImageFile(argv[5], difference, error)) {
        std::fprintf(stderr, "va_framediff: %s\n", error.c_str());
        return 2;
    }
    return perMille <= allowedPerMille ? 0 : 1;
}
