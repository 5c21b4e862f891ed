// BMP files as our textures use them, all fields little-endian:
//
//   offset size  file header             offset size  info header
//   0      2     type, "BM"              14     4     header size (40)
//   2      4     file size               18     4     width (signed)
//   6      4     two reserved u16        22     4     height (signed; > 0: bottom row first)
//   10     4     pixel data offset (54)  26     2     planes (1)
//                                        28     2     bit count (24)
//                                        30     4     compression (0: BI_RGB)
//                                        34     4     image size (line length * height)
//                                        38     16    resolutions, colours used, important
//   54     ...   rows, bottom row first; each pixel B, G, R; each row padded to 4 bytes
#include "render/bmp_reader.h"

#include "console/byte_reader.h"
#include "render/image_file.h"

#include <vector>

namespace va {
namespace {

constexpr size_t kPixelDataOffset = 54;

struct BmpHeaders {
    uint16_t type = 0;
    uint32_t dataOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0, imageSize = 0;
};

// A short file reads as zeros from where it ends: the checks or the row reading turn it away.
BmpHeaders readHeaders(ByteReader& in) {
    BmpHeaders h;
    h.type = in.u16();
    in.skip(4 + 4);  // file size, reserved
    h.dataOffset = in.u32();
    h.infoSize = in.u32();
    h.width = int32_t(in.u32());
    h.height = int32_t(in.u32());
    h.planes = in.u16();
    h.bitCount = in.u16();
    h.compression = in.u32();
    h.imageSize = in.u32();
    in.skip(16);
    return h;
}

uint64_t lineLength(int32_t width) { return (uint64_t(width) * 3 + 3) / 4 * 4; }

// The first check the headers fail, in the reader's fixed order; nullptr when they pass.
const char* headerProblem(const BmpHeaders& h) {
    if (h.type != 0x4D42) return "Invalid file header type";
    if (h.dataOffset != kPixelDataOffset) return "Invalid file header size";
    if (h.infoSize != 40) return "Invalid info header size";
    if (h.width <= 0) return "Invalid width (<= 0)";
    if (h.height <= 0) return "Invalid height (<= 0)";
    if (h.planes != 1) return "biPlanes != 1";
    if (h.bitCount != 24) return "biBitCount != 24 (only RGB supported)";
    if (h.compression != 0) return "biCompression != BI_RGB (only RGB supported)";
    if (h.imageSize != lineLength(h.width) * uint64_t(h.height))
        return "biSizeImage != lineLength * biHeight";
    return nullptr;
}

}  // namespace

bool decodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error,
               int32_t maxSide) {
    image = Image{};
    ByteReader in(data, size);
    const BmpHeaders h = readHeaders(in);
    if (const char* problem = headerProblem(h)) {
        error = problem;
        return false;
    }
    if (!checkImageSize(h.width, h.height, maxSide, error)) return false;
    // A header that promises more rows than the file holds allocates nothing.
    const size_t line = size_t(lineLength(h.width));
    if (!in.ok() || in.remaining() / line < size_t(h.height)) {
        error = "error reading triples";
        return false;
    }
    if (!allocateRgbImage(image, h.width, h.height)) {
        error = "out of memory";
        return false;
    }
    image.bottomUp = true;
    uint8_t* out = image.pixels.data();
    for (int32_t row = 0; row < h.height; ++row) {
        const uint8_t* bgr = in.take(line);
        if (!bgr) {
            image = Image{};
            error = "error reading triples";
            return false;
        }
        for (int32_t x = 0; x < h.width; ++x, bgr += 3, out += 3) {
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    return true;
}

bool readBmpFile(const std::string& gameDir, const std::string& path, Image& image,
                 std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readImageFile(gameDir, path, bytes)) {
        image = Image{};
        error = "file '" + path + "' not found.";
        return false;
    }
    return decodeBmp(bytes.data(), bytes.size(), image, error);
}

}  // namespace va
