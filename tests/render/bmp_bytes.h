// BMP files byte by byte, for the tests of the readers and the texture cache: the header fields
// with defaults that make a valid 2 x 2 picture, and the rows given as they lie in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace va::test {

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The header fields of a BMP file; the defaults make a valid 2 x 2 picture.
struct BmpFields {
    uint16_t type = 0x4D42;
    uint32_t dataOffset = 54;
    uint32_t infoSize = 40;
    int32_t width = 2, height = 2;
    uint16_t planes = 1, bitCount = 24;
    uint32_t compression = 0;
    std::optional<uint32_t> imageSize;  // the right one when not set

    uint32_t lineLength() const { return uint32_t((uint64_t(width) * 3 + 3) / 4 * 4); }
};

std::string bmpFile(const BmpFields& f, const std::string& rows) {
    std::string file;
    put16(file, f.type);
    put32(file, uint32_t(54 + rows.size()));
    put32(file, 0);
    put32(file, f.dataOffset);
    put32(file, f.infoSize);
    put32(file, uint32_t(f.width));
    put32(file, uint32_t(f.height));
    put16(file, f.planes);
    put16(file, f.bitCount);
    put32(file, f.compression);
    put32(file, f.imageSize.value_or(f.lineLength() * uint32_t(f.height)));
    put32(file, 2835);  // 72 dpi
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    return file + rows;
}

}  // namespace va::test
