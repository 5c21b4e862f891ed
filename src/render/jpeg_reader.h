// The JPEG reader of the texture cache: sequential (baseline or extended) and progressive
// Huffman-coded colour files, decoded with libjpeg.
#pragma once

#include "render/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace va {

// Decodes a whole JPEG file held in memory into an RGB image whose first row is the top
// scanline. False, with the reason in error and the image empty:
// - "decoder failed, status: %i" when the file cannot be decoded: a broken file, arithmetic
//   coding, a lossless or hierarchical file;
// - "decoder failed on begin(), status: %i" when decoding cannot start (for a progressive file
//   this takes in every scan, and more than 500 scans count as a broken file);
// - "only RGB supported" for greyscale, CMYK and other colour spaces;
// - "image too large (...)" when a side exceeds maxSide; "out of memory".
// The two decoder messages are literal, placeholder included.
bool decodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error,
                int32_t maxSide = kMaxImageSide);

// Reads the file named path below gameDir (see readImageFile) and decodes it. A file that
// cannot be read gives "couldn't open file '<path>'.".
bool readJpegFile(const std::string& gameDir, const std::string& path, Image& image,
                  std::string& error);

}  // namespace va
