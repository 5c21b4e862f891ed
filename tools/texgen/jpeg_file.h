// Baseline JPEG files (sequential, Huffman-coded, three components), through libjpeg.
#pragma once

#include "texgen/image.h"

#include <cstdint>
#include <vector>

namespace va::texgen {

// quality 1 to 100. libjpeg's standard error handler ends the process on a failure, which for
// a build tool writing from memory to memory means a broken library, not bad input.
std::vector<uint8_t> encodeJpeg(const Image& image, int quality);

}  // namespace va::texgen
