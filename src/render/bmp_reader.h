// The BMP reader of the texture cache: 24-bit uncompressed files only, the pixel data right
// after the two headers.
#pragma once

#include "render/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace va {

// Decodes a whole BMP file held in memory into an RGB image whose first row is the file's
// first (bottom) row. False, with the reason in error and the image empty, when the headers
// fail a check, a side exceeds maxSide, or the data is shorter than the headers promise.
bool decodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error,
               int32_t maxSide = kMaxImageSide);

// Reads the file named path below gameDir (see readImageFile) and decodes it. A file that
// cannot be read gives "file '<path>' not found.".
bool readBmpFile(const std::string& gameDir, const std::string& path, Image& image,
                 std::string& error);

}  // namespace va
