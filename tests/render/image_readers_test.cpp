// The BMP and JPEG readers on files the tests write: every BMP header check in order, padded
// rows, the JPEG modes taken and refused, and names, files and sizes a map must not get past.
#include "bmp_bytes.h"

#include "render/bmp_reader.h"
#include "render/image_file.h"
#include "render/jpeg_reader.h"

#include "support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>

namespace va::test {
namespace {

// A distinct colour for every pixel of a small picture.
uint8_t channel(int x, int y, int c) { return uint8_t(17 * x + 71 * y + 101 * c + 3); }

// The rows in file order as B, G, R, each padded with 0xEE bytes that must not be read.
std::string bmpRows(int width, int height) {
    std::string rows;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 colour bytes and (15 + 3)
    // / 4 * 4 = 16, and a width of 2 gives 6 and 8.
    const size_t line = (size_t(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            for (int c = 2; c >= 0; --c) row += char(channel(x, y, c));
        // The 0xEE padding bytes are not colours channel() gives the picture, so a reader that
        // took padding for pixels would fail the pixel comparison.
        row.resize(line, char(0xEE));
        rows += row;
    }
    return rows;
}

// Used only where the read must fail; it returns the message for comparison, and the file name
// tags a failed expectation.
std::string readBmp(const TempDir& dir, const std::string& file, Image& image) {
    std::string error;
    EXPECT_FALSE(readBmpFile(dir.path(), file, image, error)) << file;
    return error;
}

// One header mutation: a label for failures, the change made to default fields, and the exact
// message the reader must give.
struct HeaderCase {
    const char* what;
    std::function<void(BmpFields&)> change;
    const char* message;
};

// A case that breaks several checks gets the message of the first in the reader's order.
const HeaderCase kHeaderCases[] = {
    {"type", [](BmpFields& f) { f.type = 0x4142; }, "Invalid file header type"},
    {"type before everything else",
     [](BmpFields& f) {
         // Every field listed here breaks some check, so this case shows that the type check comes
         // first.
         f = {.type = 0,
              .dataOffset = 0,
              .infoSize = 0,
              .width = 0,
              .height = 0,
              .planes = 0,
              .bitCount = 0,
              .compression = 7,
              .imageSize = 5};
     },
     "Invalid file header type"},
    {"offset", [](BmpFields& f) { f.dataOffset = 58; }, "Invalid file header size"},
    {"offset before info size", [](BmpFields& f) { f.dataOffset = 0, f.infoSize = 12; },
     "Invalid file header size"},
    {"info size", [](BmpFields& f) { f.infoSize = 124; }, "Invalid info header size"},
    {"info size before width", [](BmpFields& f) { f.infoSize = 12, f.width = 0; },
     "Invalid info header size"},
    {"zero width", [](BmpFields& f) { f.width = 0; }, "Invalid width (<= 0)"},
    {"negative width before height", [](BmpFields& f) { f.width = -2, f.height = 0; },
     "Invalid width (<= 0)"},
    {"top-down rows", [](BmpFields& f) { f.height = -2; }, "Invalid height (<= 0)"},
    {"height before planes", [](BmpFields& f) { f.height = 0, f.planes = 3; },
     "Invalid height (<= 0)"},
    {"planes", [](BmpFields& f) { f.planes = 2; }, "biPlanes != 1"},
    {"planes before bits", [](BmpFields& f) { f.planes = 0, f.bitCount = 8; }, "biPlanes != 1"},
    {"32 bits", [](BmpFields& f) { f.bitCount = 32; }, "biBitCount != 24 (only RGB supported)"},
    {"bits before compression", [](BmpFields& f) { f.bitCount = 8, f.compression = 1; },
     "biBitCount != 24 (only RGB supported)"},
    {"RLE", [](BmpFields& f) { f.compression = 1; },
     "biCompression != BI_RGB (only RGB supported)"},
    {"compression before size", [](BmpFields& f) { f.compression = 3, f.imageSize = 0; },
     "biCompression != BI_RGB (only RGB supported)"},
    {"unpadded image size", [](BmpFields& f) { f.imageSize = 2 * 6; },
     "biSizeImage != lineLength * biHeight"},
    {"zero image size", [](BmpFields& f) { f.imageSize = 0; },
     "biSizeImage != lineLength * biHeight"},
};

// Each case starts from default fields and the same 2 x 2 rows, so only the mutated fields can
// make the read fail.
TEST(BmpReader, HeaderChecksFailInTheirOrder) {
    TempDir dir;
    for (const HeaderCase& test : kHeaderCases) {
        BmpFields fields;
        test.change(fields);
        dir.write("case.bmp", bmpFile(fields, bmpRows(2, 2)));
        Image image;
        EXPECT_EQ(readBmp(dir, "case.bmp", image), test.message) << test.what;
        // A refused header must leave no pixels behind, not even part of a picture.
        EXPECT_TRUE(image.pixels.empty()) << test.what;
    }
}

// Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, that is 1, 2, 3, 0 and 1 padding bytes, so
// every padding amount is read through.
TEST(BmpReader, PaddedRowsComeOutAsRgbInFileOrder) {
    TempDir dir;
    for (const int width : {1, 2, 3, 4, 5}) {
        const int height = 3;
        BmpFields fields;
        fields.width = width;
        fields.height = height;
        dir.write("padded.bmp", bmpFile(fields, bmpRows(width, height)));
        Image image;
        std::string error;
        ASSERT_TRUE(readBmpFile(dir.path(), "padded.bmp", image, error)) << width << error;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.components, 3);
        // The rows come out packed, with no padding, and in the same order as in the file.
        ASSERT_EQ(image.pixels.size(), size_t(width * height * 3));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(image.pixels[size_t((y * width + x) * 3 + c)], channel(x, y, c))
                        << "width " << width << " at " << x << "," << y << " channel " << c;
    }
}

TEST(BmpReader, DataShorterThanTheHeaderPromisesIsAReadError) {
    TempDir dir;
    BmpFields fields;
    fields.width = 3;
    fields.height = 4;
    const std::string rows = bmpRows(3, 4);
    // The rows left out entirely, one byte short, and the file cut at 40 bytes inside the headers:
    // all three give the same message.
    const std::string shortFiles[] = {
        bmpFile(fields, ""), bmpFile(fields, rows.substr(0, rows.size() - 1)),
        bmpFile(fields, rows).substr(0, 40),  // the headers themselves cut off
    };
    for (const std::string& file : shortFiles) {
        dir.write("short.bmp", file);
        Image image;
        EXPECT_EQ(readBmp(dir, "short.bmp", image), "error reading triples") << file.size();
    }
    // Bytes past the promised rows are not the reader's business.
    dir.write("long.bmp", bmpFile(fields, rows + "tail"));
    Image image;
    std::string error;
    // A file with four extra bytes after the rows is still read.
    EXPECT_TRUE(readBmpFile(dir.path(), "long.bmp", image, error)) << error;
}

// A JPEG file made with libjpeg's own encoder; the defaults make a high-quality RGB picture.
struct JpegRecipe {
    int width = 24, height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // or JCS_GRAYSCALE, JCS_CMYK
    int quality = 100;
    // With forceBaseline false, jpeg_set_quality lets quantisation values go above 255. At quality
    // 2 that needs 16-bit tables, which libjpeg writes under an extended-sequential frame marker,
    // 0xC1.
    bool forceBaseline = true;  // false with a low quality: 16-bit tables, an extended file
    bool progressive = false;
    bool arithmetic = false;
};

// Flat 8 x 8 blocks of strong colours: what a JPEG keeps best. y = 0 is the top row.
uint8_t blockChannel(int x, int y, int c) {
    // With the default width of 24 there are three blocks per band, so each 8 x 8 block gets its
    // own index: x 8, y 8 is block 1 + 3 = 4, whose channel 0 is (4 * 97 + 40) % 256 = 172.
    const int block = x / 8 + 3 * (y / 8);
    return uint8_t((block * 97 + c * 85 + 40) % 256);
}

std::string encodeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    // The warnings libjpeg prints during compression are dropped, such as the one about tables too
    // coarse for baseline at quality 2.
    errors.emit_message = [](j_common_ptr, int) {};  // "tables too coarse for baseline"
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets buffer and size when compression finishes; it
    // is released with free below.
    jpeg_mem_dest(&info, &buffer, &size);
    const int components = recipe.space == JCS_GRAYSCALE ? 1 : recipe.space == JCS_CMYK ? 4 : 3;
    info.image_width = JDIMENSION(recipe.width);
    info.image_height = JDIMENSION(recipe.height);
    info.input_components = components;
    info.in_color_space = recipe.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, recipe.quality, recipe.forceBaseline ? TRUE : FALSE);
    // This runs after jpeg_set_defaults, which would otherwise subsample chroma. With full
    // resolution, every 8 x 8 block keeps one flat colour in all channels.
    for (int c = 0; c < info.num_components; ++c)  // no chroma subsampling
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (recipe.progressive) jpeg_simple_progression(&info);
    info.arith_code = recipe.arithmetic ? TRUE : FALSE;
    // TRUE writes all tables into the file.
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(recipe.width * components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < recipe.width; ++x)
            for (int c = 0; c < components; ++c)
                row[size_t(x * components + c)] = blockChannel(x, int(info.next_scanline), c % 3);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

bool hasMarker(const std::string& file, uint8_t marker) {
    // Looks for the two bytes 0xFF and the marker anywhere in the file.
    return file.find(std::string{char(0xFF), char(marker)}) != std::string::npos;
}

// Every channel of every pixel within tolerance of the blocks, top row first.
void expectBlocks(const Image& image, int width, int height, int tolerance) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_EQ(image.components, 3);
    ASSERT_EQ(image.pixels.size(), size_t(width * height * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(image.pixels[size_t((y * width + x) * 3 + c)], blockChannel(x, y, c),
                            tolerance)
                    << "at " << x << "," << y << " channel " << c;
}

// 0xC0, 0xC1 and 0xC2 are the baseline, extended sequential and progressive frame markers. The
// check on each file shows the recipe produced the intended mode before the reader is tried.
TEST(JpegReader, SequentialAndProgressiveFilesDecodeTopRowFirst) {
    struct Case {
        const char* what;
        JpegRecipe recipe;
        uint8_t frameMarker;
        int tolerance;
    };
    const Case cases[] = {
        {"baseline", {}, 0xC0, 4},
        {"extended", {.quality = 2, .forceBaseline = false}, 0xC1, 40},
        {"progressive", {.progressive = true}, 0xC2, 4},
    };
    TempDir dir;
    for (const Case& test : cases) {
        const std::string file = encodeJpeg(test.recipe);
        ASSERT_TRUE(hasMarker(file, test.frameMarker)) << test.what;
        dir.write("picture.jpg", file);
        Image image;
        std::string error;
        ASSERT_TRUE(readJpegFile(dir.path(), "picture.jpg", image, error)) << test.what << error;
        SCOPED_TRACE(test.what);
        expectBlocks(image, test.recipe.width, test.recipe.height, test.tolerance);
    }
}

// The segment starting at the marker, taken out of the file.
std::string withoutSegment(std::string file, uint8_t marker) {
    const size_t at = file.find(std::string{char(0xFF), char(marker)});
    // A segment's length is the two big-endian bytes after the marker and counts those two bytes.
    // Erasing 2 + length therefore removes the marker too: a table of length 0x0043 takes 69 bytes
    // out.
    const size_t length = size_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    return file.erase(at, 2 + length);
}

std::string withFrameMarker(std::string file, uint8_t marker) {
    // The second byte of the baseline frame marker is rewritten, so the same frame claims another
    // mode, such as 0xC3 lossless or 0xC5 hierarchical.
    file[file.find(std::string{char(0xFF), char(0xC0)}) + 1] = char(marker);
    return file;
}

// The last scan of the file repeated: libjpeg only warns about the progression.
std::string withRepeatedLastScan(const std::string& file, int copies) {
    // The start of the last scan. Copies run from there up to, but not including, the two-byte
    // end-of-image marker, which stays last.
    const size_t scan = file.rfind(std::string{char(0xFF), char(0xDA)});
    const size_t end = file.size() - 2;  // the end-of-image marker
    std::string repeated = file.substr(0, end);
    for (int i = 0; i < copies; ++i) repeated += file.substr(scan, end - scan);
    return repeated + file.substr(end);
}

TEST(JpegReader, RefusedFilesFailWithTheirMessages) {
    const std::string baseline = encodeJpeg({});
    const std::string progressive = encodeJpeg({.progressive = true});
    // These messages are compared exactly as written.
    const std::string decoderFailed = "decoder failed, status: %i";
    const std::string beginFailed = "decoder failed on begin(), status: %i";
    const struct {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"greyscale", encodeJpeg({.space = JCS_GRAYSCALE}), "only RGB supported"},
        {"CMYK", encodeJpeg({.space = JCS_CMYK}), "only RGB supported"},
        {"arithmetic coding", encodeJpeg({.arithmetic = true}), decoderFailed},
        {"progressive arithmetic coding", encodeJpeg({.progressive = true, .arithmetic = true}),
         decoderFailed},
        {"lossless", withFrameMarker(baseline, 0xC3), decoderFailed},
        {"hierarchical", withFrameMarker(baseline, 0xC5), decoderFailed},
        {"empty", "", decoderFailed},
        {"not a JPEG", "BM this is no picture at all", decoderFailed},
        {"header cut off", baseline.substr(0, 100), decoderFailed},
        {"no quantisation table", withoutSegment(baseline, 0xDB), beginFailed},
        {"too many scans", withRepeatedLastScan(progressive, 600), beginFailed},
        {"too large", encodeJpeg({.width = 8193, .height = 8, .quality = 10}),
         "image too large (8193 x 8, at most 8192 x 8192)"},
    };
    TempDir dir;
    for (const auto& test : cases) {
        dir.write("refused.jpg", test.file);
        Image image;
        std::string error;
        EXPECT_FALSE(readJpegFile(dir.path(), "refused.jpg", image, error)) << test.what;
        EXPECT_EQ(error, test.message) << test.what;
        EXPECT_TRUE(image.pixels.empty()) << test.what;
    }
}

TEST(JpegReader, DamageThatLibjpegDecodesRoundStillGivesAWholePicture) {
    const std::string baseline = encodeJpeg({});
    const size_t scan = baseline.find(std::string{char(0xFF), char(0xDA)});
    const std::string files[] = {
        baseline.substr(0, scan + (baseline.size() - scan) / 2),  // the scan cut off
        withRepeatedLastScan(encodeJpeg({.progressive = true}), 400),
    };
    for (const std::string& file : files) {
        Image image;
        std::string error;
        // Anything libjpeg writes to stderr during decoding is captured, and the expectation below
        // requires it to be empty.
        testing::internal::CaptureStderr();
        const bool decoded =
            decodeJpeg(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "libjpeg's warnings are silent";
        ASSERT_TRUE(decoded) << error;
        // 24 * 16 * 3 = 1152 bytes: the damaged files still give the recipe's full picture.
        EXPECT_EQ(image.pixels.size(), size_t(24 * 16 * 3));
    }
}

TEST(ImageReaders, SidesUpToTheLimitAreRead) {
    const struct {
        int32_t width, height;
        bool read;
    } cases[] = {{8192, 1, true},
                 {1, 8192, true},
                 {8193, 1, false},
                 {1, 8193, false},
                 {100000, 10000, false}};
    TempDir dir;
    for (const auto& test : cases) {
        BmpFields fields;
        fields.width = test.width;
        fields.height = test.height;
        // Only the headers: a picture too large must fail before the missing rows are noticed.
        dir.write("huge.bmp", bmpFile(fields, test.read ? bmpRows(test.width, test.height) : ""));
        Image image;
        std::string error;
        EXPECT_EQ(readBmpFile(dir.path(), "huge.bmp", image, error), test.read) << test.width;
        const std::string size = std::to_string(test.width) + " x " + std::to_string(test.height);
        EXPECT_EQ(error, test.read ? "" : "image too large (" + size + ", at most 8192 x 8192)");
    }
    // The JPEG reader accepts the limit too: a picture 8192 wide is decoded.
    const std::string wide = encodeJpeg({.width = 8192, .height = 8, .quality = 10});
    Image image;
    std::string error;
    EXPECT_TRUE(
        decodeJpeg(reinterpret_cast<const uint8_t*>(wide.data()), wide.size(), image, error))
        << error;
    EXPECT_EQ(image.width, 8192);
}

// How each reader names a file it cannot read.
struct FileReader {
    // The extension selects the valid file to write; refusal builds the message the reader must
    // give for a name.
    const char* extension;
    bool (*read)(const std::string&, const std::string&, Image&, std::string&);
    std::string (*refusal)(const std::string& name);
};

const FileReader kFileReaders[] = {
    {".bmp", readBmpFile, [](const std::string& name) { return "file '" + name + "' not found."; }},
    {".jpg", readJpegFile,
     [](const std::string& name) { return "couldn't open file '" + name + "'."; }},
};

std::string validFile(const FileReader& reader) {
    return reader.extension == std::string(".bmp") ? bmpFile({}, bmpRows(2, 2))
                                                   : encodeJpeg({.width = 2, .height = 2});
}

TEST(ImageReaders, NamesThatLeaveTheGameDirectoryAreRefusedLikeMissingFiles) {
    TempDir dir;
    // The game directory sits inside the temporary directory, so a picture one level up is
    // reachable by "../" and must still be refused.
    const std::string game = dir.file("game");
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((game + "/textures").c_str(), 0755), 0);
    for (const FileReader& reader : kFileReaders) {
        const std::string file = std::string("picture") + reader.extension;
        dir.write(file, validFile(reader));
        dir.write("game/textures/" + file, validFile(reader));
        // Escapes by "..", with slash or backslash, an absolute path, a missing file, a directory
        // and an empty name: all look like a missing file.
        const std::string refused[] = {
            "../" + file,
            "textures/../../" + file,
            "..\\" + file,
            dir.file(file),
            "missing" + std::string(reader.extension),
            "textures",
            "",
        };
        for (const std::string& name : refused) {
            Image image;
            std::string error;
            EXPECT_FALSE(reader.read(game, name, image, error)) << name;
            EXPECT_EQ(error, reader.refusal(name));
        }
        // A backslash works as a separator inside the game directory, which is why "..\\" above
        // has to be refused as well.
        for (const std::string& name : {"textures/" + file, "textures\\" + file}) {
            Image image;
            std::string error;
            EXPECT_TRUE(reader.read(game, name, image, error)) << name << ": " << error;
        }
    }
}

TEST(ImageReaders, OnlyRegularFilesOfBoundedSizeAreRead) {
    TempDir dir;
    for (const FileReader& reader : kFileReaders) {
        const std::string fifo = std::string("fifo") + reader.extension;
        const std::string device = std::string("device") + reader.extension;
        const std::string huge = std::string("huge") + reader.extension;
        // A FIFO would block an opening reader until a writer appears, and a link to /dev/zero
        // never ends; both must be refused as not found.
        ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0600), 0);
        ASSERT_EQ(symlink("/dev/zero", dir.file(device).c_str()), 0);
        // Sparse: a valid start, then nothing written up to one byte past the limit.
        dir.write(huge, validFile(reader));
        // Truncating past the end makes a sparse file one byte over kMaxImageFileSize, with a
        // valid picture at its start.
        ASSERT_EQ(truncate(dir.file(huge).c_str(), off_t(kMaxImageFileSize + 1)), 0);
        for (const std::string& name : {fifo, device, huge}) {
            // The read runs on its own thread, so a reader stuck opening the FIFO fails the test
            // after 10 seconds instead of hanging it.
            auto reading = std::async(std::launch::async, [&] {
                Image image;
                std::string error;
                return reader.read(dir.path(), name, image, error) ? std::string() : error;
            });
            if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                // A writer lets a reader stuck in the FIFO go; the test has failed anyway.
                close(open(dir.file(fifo).c_str(), O_WRONLY | O_NONBLOCK));
                ADD_FAILURE() << name << " blocked the reader";
            }
            EXPECT_EQ(reading.get(), reader.refusal(name)) << name;
        }
        // The largest file read: a picture followed by bytes no reader looks at.
        ASSERT_EQ(truncate(dir.file(huge).c_str(), off_t(kMaxImageFileSize)), 0);
        Image image;
        std::string error;
        EXPECT_TRUE(reader.read(dir.path(), huge, image, error)) << error;
    }
}

}  // namespace
}  // namespace va::test
