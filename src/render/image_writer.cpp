/*
 * Encodes pictures to PNG through libpng's simplified API and to JPEG through libjpeg, both into
 * memory, reads PNG files back as RGB, and writes image files. writeImageFile picks the encoder
 * from the path's ending, encodes into a byte vector, writes it to the path plus ".tmp", then
 * renames that over the target, removing the temporary on any failure. Both encoders give the
 * library the top row first: JPEG row by row through fileRow, PNG through a negative stride for
 * bottom-up images. libjpeg failures come back by longjmp into compressJpeg, the only function
 * that sets that jump target.
 */
#include "render/image_writer.h"

#include "console/file_system.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace va {
namespace {

enum class ImageType { png, jpeg, unsupported };

// Lower-cases through unsigned char so tolower never sees a negative value; only the last ending
// counts, so "Shot.PNG" is PNG and "a.png.bak" is unsupported.
ImageType imageTypeOf(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.ends_with(".png")) return ImageType::png;
    if (lower.ends_with(".jpg") || lower.ends_with(".jpeg")) return ImageType::jpeg;
    return ImageType::unsupported;
}

// Row `row` of the file, which stores the top row first.
const uint8_t* fileRow(const Image& image, int row) {
    // For example, with height 480 and bottomUp set, file row 0 reads stored row 479 and file row
    // 479 reads stored row 0.
    const int stored = image.bottomUp ? image.height - 1 - row : row;
    return image.pixels.data() + image.offset(0, stored);
}

std::string errnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// libjpeg reports failures through longjmp; the message lands in a plain buffer, since no C++
// object may be built or thrown between the jump and its target.
struct JpegFailure {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void leaveJpeg(j_common_ptr info) {
    // The cast holds because manager is JpegFailure's first member and info->err points to it.
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    // The text is formatted into the fixed buffer before the jump, because the setjmp branch only
    // copies it.
    failure->manager.format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// The only place that sets the jump target for libjpeg; between it and leaveJpeg nothing owns
// resources a jump would skip but the memory destination's buffer, freed on both ways out.
bool compressJpeg(const Image& image, int quality, unsigned char*& buffer, unsigned long& size,
                  std::string& error) {
    jpeg_compress_struct info = {};
    JpegFailure failure = {};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveJpeg;
    // setjmp returns non-zero only after leaveJpeg; the memory buffer is not freed here, since
    // encodeJpeg frees it on both outcomes.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        error = failure.message;
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer itself, and passes its final pointer and size back
    // through these two references.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);  // baseline quantisation tables
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The const_cast only satisfies libjpeg's non-const row type; compression reads the input
        // rows.
        JSAMPROW row = const_cast<JSAMPROW>(fileRow(image, int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool writeBytes(std::FILE* file, const std::vector<uint8_t>& bytes, std::string& error) {
    // The flush makes buffered write errors show here, so errno names the failed step.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
        return true;
    error = errnoText(errno);
    return false;
}

}  // namespace

bool encodePng(const Image& image, std::vector<uint8_t>& bytes, std::string& error) {
    if (!image.whole() || (image.components != 3 && image.components != 4)) {
        error = "the image is empty or its pixels don't match its size";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = image.components == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride walks a bottom-up image from its last row.
    const png_int_32 stride = png_int_32(image.width * image.components);
    const png_int_32 rowStride = image.bottomUp ? -stride : stride;
    png_alloc_size_t size = 0;
    // This first pass only measures the encoded size; on failure libpng's own text is in
    // png.message, and png_image_free releases its state.
    if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), rowStride, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    bytes.resize(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), rowStride,
                                   nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    // Shrinks to the byte count the second pass actually wrote.
    bytes.resize(size);
    return true;
}

bool encodeJpeg(const Image& image, int quality, std::vector<uint8_t>& bytes, std::string& error) {
    if (!image.whole() || image.components != 3) {
        error = "the image is empty, not RGB, or its pixels don't match its size";
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool compressed = compressJpeg(image, quality, buffer, size, error);
    if (compressed) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return compressed;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    image = Image{};
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = png.message;
        return false;
    }
    // Set after the header is read, so that finish_read converts any PNG, grey, palette or with
    // alpha, to 8-bit RGB.
    png.format = PNG_FORMAT_RGB;
    // Checked before any pixel memory is taken: for example, a 0-pixel height or a width of 8193
    // is refused.
    if (png.width == 0 || png.height == 0 || png.width > uint32_t(kMaxImageSide) ||
        png.height > uint32_t(kMaxImageSide)) {
        png_image_free(&png);
        error = "image too large or empty";
        return false;
    }
    // blank gives top-down rows of width times 3 bytes, which is the layout a stride of 0 asks
    // libpng for.
    Image read = Image::blank(int32_t(png.width), int32_t(png.height));
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    // The caller's image is replaced only on success, and it stays empty otherwise.
    image = std::move(read);
    return true;
}

bool writeImageFile(const std::string& path, const Image& image, std::string& error) {
    const ImageType type = imageTypeOf(path);
    if (type == ImageType::unsupported) {
        error = "unsupported image type '" + path + "'";
        return false;
    }
    const std::string failed = "can't write '" + path + "': ";
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!(type == ImageType::png ? encodePng(image, bytes, reason)
                                 : encodeJpeg(image, 90, bytes, reason))) {
        error = failed + reason;
        return false;
    }
    const std::string target = FileSystem::nativeName(path);
    // The temporary sits beside the target, so the rename stays within one folder.
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = failed + errnoText(errno);
        return false;
    }
    bool written = writeBytes(file, bytes, reason);
    // fclose can report a deferred write error, but it replaces the reason only when writing had
    // succeeded, so the first failure's reason is kept.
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
    // Reached after any write, close or rename failure, so that no partial temporary file is left
    // behind.
    std::remove(temporary.c_str());
    error = failed + reason;
    return false;
}

}  // namespace va
