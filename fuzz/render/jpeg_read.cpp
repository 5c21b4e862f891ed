// Any bytes as a JPEG file: libjpeg's fatal errors come back as a failed load with a message,
// never an exit; a success is a whole RGB picture.
#include "render/jpeg_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A smaller limit than the game's keeps each run short: the limit check is the same code, and
// decoding a picture of 8192 x 8192 is no different from one of 1024 x 1024, only slower.
constexpr int32_t kFuzzMaxSide = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::Image image;
    std::string error;
    if (!va::decodeJpeg(data, size, image, error, kFuzzMaxSide)) {
        if (error.empty() || !image.pixels.empty()) __builtin_trap();
        return 0;
    }
    const size_t pixels = size_t(image.width) * size_t(image.height);
    if (image.components != 3 || image.pixels.size() != pixels * 3 || pixels == 0 ||
        image.width > kFuzzMaxSide || image.height > kFuzzMaxSide)
        __builtin_trap();
    return 0;
}
