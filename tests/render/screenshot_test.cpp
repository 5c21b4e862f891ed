/*
 * Tests writeImageFile and nextScreenshotName against real files in a temporary directory. Test
 * frames are built bottom row first, as glImage marks them, then written and decoded back with
 * libpng or libjpeg into Decoded, whose rows run top-down, so each check compares a file row with
 * the mirrored frame row. Failure cases check the error text and that the directory listing holds
 * no stray or partial file afterwards. FileSizeLimit lowers the process file size limit around a
 * single write to make the encoders fail partway through a file.
 */
#include "render/image_writer.h"
#include "render/screenshot.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace va::test {
namespace {

struct Rgb {
    int r, g, b;
};

// A frame as OpenGL reads it back: RGB, the bottom row first.
Image glImage(int width, int height, std::vector<uint8_t> pixels = {}) {
    // Pixels default to empty so callers either push rows themselves or pass a buffer whose size
    // may deliberately disagree with width * height * 3, as the failure cases do.
    Image image;
    image.width = width;
    image.height = height;
    image.components = 3;
    image.pixels = std::move(pixels);
    image.bottomUp = true;
    return image;
}

// Every pixel a colour of its own, so a swapped row or column shows.
Image distinctPixels(int width, int height) {
    Image image = glImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows the column and green the row; in a 5 x 3 image the pixel at x = 2, y = 1
            // gets 90, 90 and 3 + 11 * 7 = 80. Larger values wrap in uint8_t, which the very wide
            // failure cases don't mind since they only need to fail.
            image.pixels.push_back(uint8_t(10 + 40 * x));
            image.pixels.push_back(uint8_t(20 + 70 * y));
            image.pixels.push_back(uint8_t(3 + 11 * (x + y * width)));
        }
    }
    return image;
}

// The lower rows (the first ones OpenGL reads) in one colour, the upper rows in another.
Image twoBands(int width, int height, Rgb lower, Rgb upper) {
    Image image = glImage(width, height);
    for (int y = 0; y < height; ++y) {
        // y counts from the bottom, so with height 32 the rows 0 to 15 take the lower colour, and
        // after top-down decoding those are file rows 31 down to 16.
        const Rgb c = y < height / 2 ? lower : upper;
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    }
    return image;
}

// Fixed seed, so every run writes the same bytes; the top byte of each step is kept. Noise
// compresses badly, so a 256 x 256 frame encodes to well over the 1000 bytes the size-limit test
// allows in either format.
Image noise(int width, int height) {
    Image image = glImage(width, height, std::vector<uint8_t>(size_t(width) * height * 3));
    uint32_t state = 12345;
    for (uint8_t& byte : image.pixels) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    return image;
}

// A decoded file: rows top-down as stored.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int lumaDcStep = 0;  // JPEG only: the first luminance quantisation step

    // Row 0 is the top of the stored picture; in a 5-wide image x = 1, row = 2 starts at byte (2 *
    // 5 + 1) * 3 = 33.
    Rgb at(int x, int row) const {
        const uint8_t* p = &pixels[(size_t(row) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Uses libpng's simplified API; false means the file could not be opened, its header could not be
// read or the pixel read failed. The format check records a failure but lets the read go on.
bool readPng(const std::string& path, Decoded& out) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    EXPECT_EQ(image.format, PNG_FORMAT_RGB) << "8-bit RGB without alpha";
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng pack the rows top-down with no padding, matching Decoded::at.
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

// A broken file ends the test program through libjpeg's standard error handler, which fails
// the test as well.
bool readJpeg(const std::string& bytes, Decoded& out) {
    jpeg_decompress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // jpeg_read_header has already filled the quantisation tables, so the step is known before
    // decoding starts; 0 stands for a file without table 0.
    out.lumaDcStep = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
    info.out_color_space = JCS_RGB;
    info.do_fancy_upsampling = FALSE;  // keeps colour from bleeding across a block edge
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.pixels.resize(size_t(out.width) * out.height * 3);
    // One scanline per call, written straight into its top-down place in the buffer.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.pixels[size_t(info.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Names only, sorted and without '.' or '..', so a test can compare the whole directory with an
// exact set; the iterator throws if the directory is missing.
std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Each channel is checked on its own so a failure reports that channel's values and the place
// given.
void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

TEST(Screenshot, PngKeepsEveryPixelWithTheTopRowFirst) {
    TempDir dir;
    const Image image = distinctPixels(5, 3);
    std::string error;
    ASSERT_TRUE(writeImageFile(dir.file("shot.png"), image, error)) << error;

    Decoded file;
    ASSERT_TRUE(readPng(dir.file("shot.png"), file));
    ASSERT_EQ(file.width, 5);
    ASSERT_EQ(file.height, 3);
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            // File row 0 is the frame's last row: with 3 rows, file row r comes from frame row 2 -
            // r.
            const uint8_t* gl = &image.pixels[(size_t(2 - row) * 5 + x) * 3];
            const Rgb p = file.at(x, row);
            EXPECT_EQ(p.r, gl[0]) << x << "," << row;
            EXPECT_EQ(p.g, gl[1]) << x << "," << row;
            EXPECT_EQ(p.b, gl[2]) << x << "," << row;
        }
    }
    // Exactly one entry, so writing left no side file next to the picture.
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shot.png"});
}

TEST(Screenshot, JpegKeepsTheColoursWithTheTopRowFirst) {
    TempDir dir;
    const Rgb lower{200, 30, 40}, upper{20, 60, 220};
    std::string error;
    // The width of 37 leaves a partly filled block at the right edge, sampled at x = 36, and the
    // colour edge between rows 15 and 16 falls on a block boundary.
    ASSERT_TRUE(writeImageFile(dir.file("shot.jpg"), twoBands(37, 32, lower, upper), error))
        << error;

    Decoded file;
    ASSERT_TRUE(readJpeg(dir.read("shot.jpg"), file));
    ASSERT_EQ(file.width, 37);
    ASSERT_EQ(file.height, 32);
    EXPECT_EQ(file.lumaDcStep, 3) << "quality 90 scales the standard step 16 to 3";
    for (int x : {0, 18, 36}) {
        // A tolerance of 6 absorbs the lossy encoding; the upper band must come first in the file
        // because it was the last part of the frame.
        expectNear(file.at(x, 0), upper, 6, "top row");
        expectNear(file.at(x, 15), upper, 6, "row 15");
        expectNear(file.at(x, 16), lower, 6, "row 16");
        expectNear(file.at(x, 31), lower, 6, "bottom row");
    }
}

TEST(Screenshot, TheEndingChoosesTheFormatInAnyCase) {
    const std::string pngSignature = "\x89PNG\r\n\x1a\n", jpegSignature = "\xff\xd8\xff";
    const struct {
        const char* name;
        const std::string& signature;
    } cases[] = {{"a.png", pngSignature},  {"b.PNG", pngSignature},   {"c.jpg", jpegSignature},
                 {"d.JpG", jpegSignature}, {"e.jpeg", jpegSignature}, {"f.JPEG", jpegSignature}};
    TempDir dir;
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(writeImageFile(dir.file(c.name), distinctPixels(3, 2), error)) << error;
        // Only the leading bytes are compared, which tells which encoder ran, not whether the
        // picture is right.
        EXPECT_EQ(dir.read(c.name).substr(0, c.signature.size()), c.signature) << c.name;
    }
}

TEST(Screenshot, ReplacesAnOlderFile) {
    TempDir dir;
    // The old content is longer than the new PNG; afterwards the file must decode as the new
    // 5-wide picture with nothing else beside it.
    dir.write("shot.png",
              "an older file that is longer than the new one would be " + std::string(4096, 'x'));
    std::string error;
    ASSERT_TRUE(writeImageFile(dir.file("shot.png"), distinctPixels(5, 3), error)) << error;
    Decoded file;
    ASSERT_TRUE(readPng(dir.file("shot.png"), file));
    EXPECT_EQ(file.width, 5);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shot.png"});
}

TEST(Screenshot, OtherEndingsAreRefused) {
    TempDir dir;
    // Cases cover no dot, a bare name that is only the ending, an ending with more text after it,
    // and endings that are a prefix or an extension of a supported one.
    for (const char* name : {"shot.bmp", "shot", "png", "shot.png.txt", "shot.jp", "shot.pngx"}) {
        std::string error;
        EXPECT_FALSE(writeImageFile(dir.file(name), distinctPixels(3, 2), error)) << name;
        // The message quotes the whole path as it was passed in.
        EXPECT_EQ(error, "unsupported image type '" + dir.file(name) + "'");
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(Screenshot, FailuresReportTheNameAndLeaveNoFile) {
    TempDir dir;
    // A directory stands where taken.png would go, so that write must fail.
    std::filesystem::create_directory(dir.file("taken.png"));
    // Cases fail for different reasons: a missing parent directory, a directory in the way, sizes
    // past each library's limit, an empty image, a pixel buffer one byte short of 2 x 2 x 3 = 12,
    // and negative dimensions.
    const struct {
        const char* name;
        Image image;
    } cases[] = {
        {"missing/shot.png", distinctPixels(5, 3)},
        {"missing/shot.jpg", distinctPixels(5, 3)},
        {"taken.png", distinctPixels(5, 3)},       // a directory cannot be replaced by the file
        {"wide.jpg", distinctPixels(65501, 1)},    // libjpeg's dimension limit
        {"wide.png", distinctPixels(1000001, 1)},  // libpng's default width limit
        {"empty.png", Image{}},
        {"short.jpg", glImage(2, 2, std::vector<uint8_t>(11))},
        {"negative.png", glImage(-2, -2, std::vector<uint8_t>(12))},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writeImageFile(dir.file(c.name), c.image, error)) << c.name;
        const std::string prefix = "can't write '" + dir.file(c.name) + "': ";
        // Only the prefix is fixed; the rest comes from the failing step and must not be empty.
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
        EXPECT_GT(error.size(), prefix.size()) << error;
    }
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"taken.png"});
    // The directory in the way is neither replaced nor written into.
    EXPECT_TRUE(entries(dir.file("taken.png")).empty());
}

// Files may grow to only a few bytes, as on a full disk; writes past that fail instead of
// raising SIGXFSZ.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process; the hard limit is kept so the destructor can raise the soft limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the saved limit and handler, so files written after the guard can grow again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(Screenshot, WriteErrorsFailAndLeaveNoFile) {
    TempDir dir;
    const Image image = noise(256, 256);
    for (const char* name : {"full.png", "full.jpg"}) {
        std::string error;
        bool written = false;
        {
            // The limit lives only for the write, so the checks after it and the TempDir cleanup
            // run without it.
            FileSizeLimit limit(1000);
            written = writeImageFile(dir.file(name), image, error);
        }
        EXPECT_FALSE(written) << name;
        // Only the path must appear; the wording depends on where the write broke off.
        EXPECT_NE(error.find(dir.file(name)), std::string::npos) << error;
    }
    // The partly written file must not remain.
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(ScreenshotName, TakesTheFirstFreeNumber) {
    TempDir dir;
    std::string name;
    // An empty directory yields number 0, padded to four digits.
    ASSERT_TRUE(nextScreenshotName(dir.path(), "png", name));
    EXPECT_EQ(name, "shot0000.png");

    dir.write("shot0000.png", "");
    dir.write("shot0002.png", "");
    dir.write("shot0001.jpg", "");
    std::filesystem::create_directory(dir.file("shot0001.png"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("shot0003.png"));
    ASSERT_TRUE(nextScreenshotName(dir.path(), "png", name));
    // A directory at 0001 and a dangling symlink at 0003 count as taken, like the files at 0000
    // and 0002, so 0004 is next.
    EXPECT_EQ(name, "shot0004.png");
    ASSERT_TRUE(nextScreenshotName(dir.path(), ".jpg", name));
    // A leading dot in the ending gives the same name, and files with other endings don't count,
    // so jpg starts again at 0000.
    EXPECT_EQ(name, "shot0000.jpg");
    dir.write("shot0000.jpg", "");
    ASSERT_TRUE(nextScreenshotName(dir.path(), "jpg", name));
    // shot0001.jpg was written earlier, so once 0000 is taken the next free jpg number is 0002.
    EXPECT_EQ(name, "shot0002.jpg");
}

TEST(ScreenshotName, FailsWhenAllNumbersAreTaken) {
    TempDir dir;
    for (int number = 0; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "shot%04d.png", number);
        dir.write(name, "");
    }
    std::string name = "unchanged";
    EXPECT_FALSE(nextScreenshotName(dir.path(), "png", name));
    // On failure the output string is left untouched.
    EXPECT_EQ(name, "unchanged");
    std::filesystem::remove(dir.file("shot9999.png"));
    ASSERT_TRUE(nextScreenshotName(dir.path(), "png", name));
    // With only the last number free, the search has to reach 9999.
    EXPECT_EQ(name, "shot9999.png");
}

}  // namespace
}  // namespace va::test
