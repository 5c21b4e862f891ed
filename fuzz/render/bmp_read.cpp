// Any bytes as a BMP file: the reader either fails with a message or hands back a whole RGB
// picture, and never reads outside the bytes it was given.
#include "render/bmp_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::Image image;
    std::string error;
    if (!va::decodeBmp(data, size, image, error)) {
        if (error.empty() || !image.pixels.empty()) __builtin_trap();
        return 0;
    }
    const size_t pixels = size_t(image.width) * size_t(image.height);
    if (image.components != 3 || image.pixels.size() != pixels * 3 || pixels == 0) __builtin_trap();
    return 0;
}
