#include "render/screenshot.h"

#include "console/file_system.h"

#include <GL/gl.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace va {
namespace {

enum class ImageType { png, jpeg, unsupported };

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

ImageType imageTypeOf(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (endsWith(lower, ".png")) return ImageType::png;
    if (endsWith(lower, ".jpg") || endsWith(lower, ".jpeg")) return ImageType::jpeg;
    return ImageType::unsupported;
}

// Row 0 of the file is the top of the frame: the last row OpenGL read.
const uint8_t* fileRow(const RgbImage& image, int row) {
    return image.pixels.data() + size_t(image.height - 1 - row) * size_t(image.width) * 3;
}

std::string errnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// The libraries report failures through longjmp; the messages land in plain buffers, since no
// C++ object may be built or thrown between the jump and its target.
struct JpegFailure {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void leaveJpeg(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    failure->manager.format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// The only place that sets the jump target for libjpeg; nothing between it and leaveJpeg owns
// resources that a jump would skip.
bool writeJpeg(std::FILE* file, const RgbImage& image, std::string& error) {
    jpeg_compress_struct info = {};
    JpegFailure failure = {};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveJpeg;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        error = failure.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(fileRow(image, int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

struct PngFailure {
    char message[256];
};

[[noreturn]] void leavePng(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// The only place that sets the jump target for libpng (see writeJpeg).
bool writePng(std::FILE* file, const RgbImage& image, std::string& error) {
    PngFailure failure = {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, leavePng, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = failure.message;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image.height; ++row) png_write_row(png, fileRow(image, row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool holdsAllPixels(const RgbImage& image) {
    return image.width > 0 && image.height > 0 &&
           uint64_t(image.pixels.size()) == uint64_t(image.width) * uint64_t(image.height) * 3;
}

}  // namespace

RgbImage readFramePixels(int x, int y, int width, int height) {
    RgbImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height) * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return image;
}

bool writeScreenshot(const std::string& path, const RgbImage& image, std::string& error) {
    const ImageType type = imageTypeOf(path);
    if (type == ImageType::unsupported) {
        error = "unsupported image type '" + path + "'";
        return false;
    }
    const std::string failed = "can't write '" + path + "': ";
    if (!holdsAllPixels(image)) {
        error = failed + "the image is empty or its pixels don't match its size";
        return false;
    }
    const std::string target = FileSystem::nativeName(path);
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = failed + errnoText(errno);
        return false;
    }
    std::string reason;
    bool written =
        type == ImageType::png ? writePng(file, image, reason) : writeJpeg(file, image, reason);
    if (written && (std::fflush(file) != 0 || std::ferror(file))) {
        written = false;
        reason = errnoText(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        reason = errnoText(errno);
    }
    if (written) {
        std::error_code renamed;
        std::filesystem::rename(temporary, target, renamed);
        if (!renamed) return true;
        reason = renamed.message();
    }
    std::remove(temporary.c_str());
    error = failed + reason;
    return false;
}

bool nextScreenshotName(const std::string& directory, const std::string& extension,
                        std::string& name) {
    const std::string ending = extension.starts_with('.') ? extension : "." + extension;
    const std::filesystem::path folder(FileSystem::nativeName(directory));
    for (int number = 0; number <= 9999; ++number) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "shot%04d", number);
        std::error_code ignored;
        // A dangling link counts as taken: the name is in use.
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(folder / (candidate + ending), ignored))) {
            name = candidate + ending;
            return true;
        }
    }
    return false;
}

}  // namespace va
