// The BMP writer. The game's reader insists on exactly this shape: a 14-byte file header, the
// 40-byte info header, pixels at offset 54, 24 bits, no compression, and an image size that is
// the padded line length times the height. Little-endian throughout.
//
//   0  "BM"   2 file size   6 reserved (2 x u16)   10 pixel offset = 54
//   14 header size = 40   18 width   22 height   26 planes = 1   28 bits = 24
//   30 compression = 0   34 image size   38 x pixels/m   42 y pixels/m   46 colours   50 important
//   54 rows, bottom row first; each pixel B, G, R; each row padded to a multiple of 4 bytes
#include "texgen/bmp_file.h"

#include "console/byte_writer.h"

namespace va::texgen {
namespace {

constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
static_assert(kPixelOffset == 54);
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

}  // namespace

std::vector<uint8_t> encodeBmp(const Image& image) {
    const uint32_t width = uint32_t(image.width), height = uint32_t(image.height);
    const uint32_t lineLength = (width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = lineLength * height;
    std::vector<uint8_t> file(kPixelOffset + imageSize);
    ByteWriter out(file.data(), file.size());
    out.u8('B');
    out.u8('M');
    out.u32(uint32_t(file.size()));
    out.u16(0);
    out.u16(0);
    out.u32(kPixelOffset);
    out.u32(kInfoHeaderSize);
    out.u32(width);
    out.u32(height);
    out.u16(1);   // planes
    out.u16(24);  // bits per pixel
    out.u32(0);   // no compression
    out.u32(imageSize);
    out.u32(kPixelsPerMetre);
    out.u32(kPixelsPerMetre);
    out.u32(0);  // colours used
    out.u32(0);  // important colours
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.rgbAt(x, y);
            out.u8(c.b);
            out.u8(c.g);
            out.u8(c.r);
        }
        out.zeros(lineLength - width * 3);
    }
    return file;
}

}  // namespace va::texgen
