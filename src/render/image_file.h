// The bytes of an image file, and the checks both image readers share. Texture names come from
// map files, which may come from anywhere: a name never leaves the game directory, and reading
// one never blocks on a FIFO or a device.
#pragma once

#include "render/image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace va {

// The most bytes an image file may hold; our largest texture is a small fraction of it.
constexpr size_t kMaxImageFileSize = size_t(64) << 20;

// Reads the whole named file below gameDir ("" is the working directory); a name written with
// backslashes opens with "/". False, with bytes empty, for a name that could leave the game
// directory (absolute, or with a ".." component), for anything but a regular file (a FIFO, a
// device or a directory is opened without blocking and never read), for a file larger than
// kMaxImageFileSize, and for a file that cannot be opened or read.
bool readImageFile(const std::string& gameDir, const std::string& name,
                   std::vector<uint8_t>& bytes);

// False with "image too large (<width> x <height>, at most <maxSide> x <maxSide>)" when either
// side exceeds maxSide.
bool checkImageSize(int64_t width, int64_t height, int32_t maxSide, std::string& error);

// Makes image a black RGB picture of width x height. False, with the image empty, when the
// memory cannot be had.
bool allocateRgbImage(Image& image, int32_t width, int32_t height);

}  // namespace va
