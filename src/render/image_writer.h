// Pictures written and read back as files: PNG (RGB or RGBA) and baseline JPEG (RGB), the one
// encoder of each for the game and its tools. Files store rows top-down; a bottom-up image is
// turned round on the way. Every function returns false with the reason in error on failure.
#pragma once

#include "render/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace va {

bool encodePng(const Image& image, std::vector<uint8_t>& bytes, std::string& error);
// quality 1 to 100; 3 components only.
bool encodeJpeg(const Image& image, int quality, std::vector<uint8_t>& bytes, std::string& error);

// A PNG file as RGB, rows top-down.
bool readPng(const std::string& path, Image& image, std::string& error);

// A PNG file when the name ends in ".png", a JPEG (quality 90) for ".jpg" or ".jpeg", in any
// case. The file appears complete or not at all: it is written under a temporary name in the
// same folder, then renamed over the path.
bool writeImageFile(const std::string& path, const Image& image, std::string& error);

}  // namespace va
