// A picture: 8-bit components, rows packed without padding. The one image type of the game and
// its tools: the texture readers decode into it, screenshots read the frame into it, the
// texture and icon generators paint into it, and the writers (render/image_writer.h) save it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace va {

// The largest width or height the readers accept; checked before any pixel memory is taken.
constexpr int32_t kMaxImageSide = 8192;

struct Rgb {
    uint8_t r, g, b;
};

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;       // bytes per pixel; 3 is R, G, B and 4 adds alpha
    std::vector<uint8_t> pixels;  // width * height * components bytes, row after row
    // Row 0 is the bottom one, as OpenGL reads a frame and a BMP file stores it; otherwise the
    // top one, as a JPEG or PNG file stores it. Map texture coordinates are authored against
    // the files' own order, so the texture cache uploads rows as they come.
    bool bottomUp = false;

    // A black picture of width x height with the given components, rows top-down.
    static Image blank(int32_t width, int32_t height, int32_t components = 3) {
        Image image;
        image.width = width;
        image.height = height;
        image.components = components;
        image.pixels.assign(size_t(width) * size_t(height) * size_t(components), 0);
        return image;
    }
    size_t offset(int x, int y) const {
        return (size_t(y) * size_t(width) + size_t(x)) * size_t(components);
    }
    // The first three components of a pixel, and setting them.
    Rgb rgbAt(int x, int y) const {
        const uint8_t* p = &pixels[offset(x, y)];
        return {p[0], p[1], p[2]};
    }
    void setRgb(int x, int y, Rgb colour) {
        uint8_t* p = &pixels[offset(x, y)];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
    // The pixels hold width x height x components bytes, and there is at least one pixel.
    bool whole() const {
        return width > 0 && height > 0 && components > 0 &&
               uint64_t(pixels.size()) == uint64_t(width) * uint64_t(height) * uint64_t(components);
    }
};

}  // namespace va
