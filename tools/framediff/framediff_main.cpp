// va_framediff <before.png> <after.png> [tolerance] [allowed per mille] [difference.png]
//
// Compares two pictures of the same size pixel by pixel. A pixel differs by the largest of its
// three channel differences; it counts against the pictures when that exceeds the tolerance
// (default 8 of 255). Exit status 0 when at most the allowed share of pixels (default 1 per
// mille) count against them, 1 when more do, 2 when a file can't be read or the sizes differ.
// The difference picture, when named, shows every differing pixel: grey for those within the
// tolerance, red for those beyond it, black for equal ones.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool readPicture(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return false;
    picture.width = image.width;
    picture.height = image.height;
    return true;
}

bool writePicture(const char* path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr) != 0;
}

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
    Picture before, after;
    for (const auto& [path, picture] : {std::pair{argv[1], &before}, std::pair{argv[2], &after}}) {
        if (!readPicture(path, *picture)) {
            std::fprintf(stderr, "va_framediff: can't read '%s' as a PNG picture\n", path);
            return 2;
        }
    }
    if (before.width != after.width || before.height != after.height) {
        std::fprintf(stderr, "va_framediff: %ux%u against %ux%u\n", before.width, before.height,
                     after.width, after.height);
        return 2;
    }
    Picture difference{before.width, before.height, std::vector<uint8_t>(before.rgb.size(), 0)};
    size_t differing = 0, beyond = 0;
    int largest = 0;
    for (size_t i = 0; i < before.rgb.size(); i += 3) {
        int channel = 0;
        for (size_t c = 0; c < 3; ++c)
            channel = std::max(channel, std::abs(int(before.rgb[i + c]) - int(after.rgb[i + c])));
        if (channel == 0) continue;
        ++differing;
        largest = std::max(largest, channel);
        uint8_t* shown = &difference.rgb[i];
        if (channel > tolerance) {
            ++beyond;
            shown[0] = 255;
        } else {
            shown[0] = shown[1] = shown[2] = 128;
        }
    }
    const size_t pixels = size_t(before.width) * before.height;
    const double perMille = pixels ? 1000.0 * double(beyond) / double(pixels) : 0.0;
    std::printf("%ux%u: %zu pixels differ, by at most %d; %zu (%.3f per mille) by more than %d\n",
                before.width, before.height, differing, largest, beyond, perMille, tolerance);
    if (argc > 5 && !writePicture(argv[5], difference)) {
        std::fprintf(stderr, "va_framediff: can't write '%s'\n", argv[5]);
        return 2;
    }
    return perMille <= allowedPerMille ? 0 : 1;
}
