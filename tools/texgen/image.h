// A picture being painted by the texture generator: 24-bit RGB, rows from the top down (the
// BMP writer turns them round, since BMP files store the bottom row first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace va::texgen {

struct Rgb {
    uint8_t r, g, b;
};

class Image {
public:
    Image(int width, int height)
        : m_width(width), m_height(height), m_pixels(size_t(width * height)) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const { return m_pixels[size_t(y * m_width + x)]; }
    void set(int x, int y, Rgb colour) { m_pixels[size_t(y * m_width + x)] = colour; }

private:
    int m_width, m_height;
    std::vector<Rgb> m_pixels;
};

}  // namespace va::texgen
