// A decoded picture as the texture cache hands it to OpenGL: 8-bit components, rows packed
// without padding. Which row comes first is the file's: a BMP's first row is the bottom one,
// a JPEG's the top one (map texture coordinates are authored against that).
#pragma once

#include <cstdint>
#include <vector>

namespace va {

// The largest width or height the readers accept; checked before any pixel memory is taken.
constexpr int32_t kMaxImageSide = 8192;

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;       // bytes per pixel; 3 is R, G, B
    std::vector<uint8_t> pixels;  // width * height * components bytes, row after row
};

}  // namespace va
