/*
 * Counts pixels of a Picture by predicate, and wraps the renderer's PNG reader.
 */
#include "support/png_picture.h"

#include "render/image_writer.h"

#include <algorithm>

namespace va::test {

int Picture::count(int x0, int y0, int x1, int y1,
                   const std::function<bool(uint32_t)>& test) const {
    int n = 0;
    // The bounds are clamped to the picture, so a rectangle lying outside it counts 0. Each true
    // test adds 1.
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += test(at(x, y));
    return n;
}

Picture readPng(const std::string& path) {
    Picture picture;
    std::string error;
    // The reader's error text is discarded, and failure yields a default Picture.
    if (!va::readPng(path, picture, error)) return Picture{};
    return picture;
}

}  // namespace va::test
