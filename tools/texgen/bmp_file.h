// Uncompressed 24-bit BMP files, the form the game's texture reader takes.
#pragma once

#include "render/image.h"

#include <cstdint>
#include <vector>

namespace va::texgen {

// An RGB image, rows top-down.
std::vector<uint8_t> encodeBmp(const Image& image);

}  // namespace va::texgen
