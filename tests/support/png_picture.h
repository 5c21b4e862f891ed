// A screenshot read back for tests that check pictures by structure: the game's RGB image, rows
// top-down, with the questions the tests ask of it.
#pragma once

#include "render/image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace va::test {

struct Picture : Image {
    // 0xRRGGBB of the pixel.
    uint32_t at(int x, int y) const {
        const Rgb c = rgbAt(x, y);
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    // Pixels in the rectangle [x0, x1) x [y0, y1), cut to the picture, for which the test holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& test) const;
    // Pixels within radius of the centre (a square) for which the test holds.
    int countNearCentre(int radius, const std::function<bool(uint32_t)>& test) const {
        return count(width / 2 - radius, height / 2 - radius, width / 2 + radius,
                     height / 2 + radius, test);
    }
    // Pixels of exactly this colour.
    int count(uint32_t colour) const {
        return count(0, 0, width, height, [colour](uint32_t c) { return c == colour; });
    }
};

// An empty picture (width 0) when the file is missing or not a PNG.
Picture readPng(const std::string& path);

}  // namespace va::test
