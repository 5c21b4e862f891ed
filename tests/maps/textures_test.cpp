// The texture files: the BMP writer's bytes, and every shipped texture read back the way the
// game's texture reader takes it (24-bit uncompressed BMP at offset 54; baseline RGB JPEG).
#include "maps/shipped_map.h"

#include "console/byte_reader.h"
#include "texgen/bmp_file.h"
#include "texgen/patterns.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace va::test {
namespace {

using namespace va::texgen;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is missing or cannot be read gives an empty vector, which the texture test
    // rejects.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header checks of the game's BMP reader, in its order; empty when the file passes.
std::string bmpProblem(const std::vector<uint8_t>& file, int& width, int& height) {
    ByteReader in(file.data(), file.size());
    const uint16_t type = in.u16();
    const uint32_t fileSize = in.u32();
    in.skip(4);
    const uint32_t offset = in.u32(), headerSize = in.u32();
    width = int32_t(in.u32());
    height = int32_t(in.u32());
    const uint16_t planes = in.u16(), bits = in.u16();
    const uint32_t compression = in.u32(), imageSize = in.u32();
    // ok is checked once, after every read, so a file shorter than the header fails before any
    // field is judged.
    if (!in.ok()) return "short header";
    if (type != 0x4D42) return "type";
    if (offset != 54) return "offset";
    if (headerSize != 40) return "info header size";
    // A negative height, as a top-down file would have, is rejected along with zero sizes.
    if (width <= 0 || height <= 0) return "size";
    if (planes != 1 || bits != 24 || compression != 0) return "format";
    // Each row is padded to a multiple of four bytes: width 3 takes 9 bytes padded to 12, and
    // width 5 takes 15 padded to 16.
    const uint32_t lineLength = (uint32_t(width) * 3 + 3) / 4 * 4;
    if (imageSize != lineLength * uint32_t(height)) return "image size";
    // Both the size stored in the header and the real length must equal 54 + imageSize, so nothing
    // may trail the pixels.
    if (fileSize != file.size() || file.size() != 54 + imageSize) return "file size";
    return "";
}

TEST(Bmp, RowsRunBottomUpAsBgrPaddedToFourBytes) {
    // Three pixels make 9 bytes per row, padded to 12, so two rows come to 24 bytes after the
    // 54-byte header.
    Image image = Image::blank(3, 2);
    const Rgb colours[2][3] = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                               {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setRgb(x, y, colours[y][x]);
    const std::vector<uint8_t> file = encodeBmp(image);
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    const std::vector<uint8_t> pixels(file.begin() + 54, file.end());
    // Row 1 comes first because rows run bottom up; each pixel is reversed to BGR, and each row
    // ends in three zero bytes of padding.
    const std::vector<uint8_t> expected = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,
                                           3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0};
    EXPECT_EQ(pixels, expected);
    int width = 0, height = 0;
    EXPECT_EQ(bmpProblem(file, width, height), "");
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
}

TEST(Bmp, HeaderFitsTheReaderForEveryLinePadding) {
    // Widths 1 to 5 take 3, 6, 9, 12 and 15 bytes per row, which need 1, 2, 3, 0 and 1 bytes of
    // padding, so every padding case appears.
    for (int width = 1; width <= 5; ++width) {
        int w = 0, h = 0;
        EXPECT_EQ(bmpProblem(encodeBmp(Image::blank(width, 3)), w, h), "") << width;
    }
}

// Decodes a JPEG file as the game's decoder must: baseline or extended sequential Huffman,
// three components. Returns the problem, empty when there is none.
std::string jpegProblem(const std::vector<uint8_t>& file, int& width, int& height) {
    // Baseline: the frame header is SOF0 (FF C0).
    bool sof0 = false;
    // Any FF C0 pair anywhere in the bytes counts as the baseline frame header.
    for (size_t i = 0; i + 1 < file.size(); ++i)
        sof0 = sof0 || (file[i] == 0xFF && file[i + 1] == 0xC0);
    if (!sof0) return "not baseline";
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    std::string problem;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        problem = "header";
    } else if (info.num_components != 3 || info.progressive_mode || info.arith_code) {
        problem = "format";
    } else {
        jpeg_start_decompress(&info);
        width = int(info.output_width);
        height = int(info.output_height);
        // One row buffer is reused for every scanline, at three samples per pixel.
        std::vector<JSAMPLE> row(size_t(width) * 3);
        // Every scanline is read, so the image data must decode all the way through, not only the
        // header.
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
    }
    // Runs on every path, including after a header or format problem.
    jpeg_destroy_decompress(&info);
    return problem;
}

TEST(Textures, EveryShippedTextureReadsBackAsTheGameReadsIt) {
    for (const TextureRecipe& recipe : textureRecipes()) {
        const std::string name = recipe.name;
        const std::vector<uint8_t> file = readFile(gameFile(name));
        ASSERT_FALSE(file.empty()) << name;
        int width = 0, height = 0;
        // Any name not ending in .jpg is checked as a BMP.
        const bool jpeg = name.ends_with(".jpg");
        const std::string problem =
            jpeg ? jpegProblem(file, width, height) : bmpProblem(file, width, height);
        EXPECT_EQ(problem, "") << name;
        // The recipe is painted again so that the shipped file's size must match what the recipe
        // makes now.
        const Image painted = recipe.paint();
        EXPECT_EQ(width, painted.width) << name;
        EXPECT_EQ(height, painted.height) << name;
    }
}

}  // namespace
}  // namespace va::test
