// Screenshots: the drawn frame read back from OpenGL and written as a PNG or JPEG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace va {

// Pixels of a frame as OpenGL reads them back: rows bottom-up, 3 bytes (RGB) per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The given rectangle of the current GL read buffer (GL_BACK after drawing, before the swap).
// Needs a current GL context. An empty image for an empty rectangle.
RgbImage readFramePixels(int x, int y, int width, int height);

// A PNG file when the name ends in ".png", a JPEG (quality 90) for ".jpg" or ".jpeg", in any case;
// rows top-down. The file appears complete or not at all: it is written under a temporary name
// in the same folder, then renamed over the path. False plus an error text on failure.
bool writeScreenshot(const std::string& path, const RgbImage& image, std::string& error);

// The first free file name "shot0000.<extension>" to "shot9999.<extension>" in the directory (""
// is the working directory); the name alone, without the directory. False when all are taken.
// The extension is "png" or "jpg"; a leading dot is allowed.
bool nextScreenshotName(const std::string& directory, const std::string& extension,
                        std::string& name);

}  // namespace va
