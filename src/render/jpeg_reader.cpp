// Decodes texture JPEGs with libjpeg from a buffer in memory. libjpeg reports a fatal error by
// calling error_exit, which by default ends the process; ours jumps back into decodeJpeg, the
// one function that sets the jump target, so a broken file is a failed load.
#include "render/jpeg_reader.h"

#include "render/image_file.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it

#include <jpeglib.h>

#include <vector>

namespace va {
namespace {

// libjpeg hands back a pointer to manager: it comes first.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveJpeg(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Warnings (corrupt data that libjpeg decodes round) would go to standard error.
void ignoreJpegMessage(j_common_ptr, int) {}

// Every scan of a progressive file is decoded over the whole image; a few bytes per scan could
// otherwise keep the client busy for minutes. Real encoders write about ten.
constexpr int kMaxScans = 500;

void limitScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) info->err->error_exit(info);
}

bool isRgbLike(const jpeg_decompress_struct& info) {
    return info.num_components == 3 &&
           (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
}

// A sequential scan covers coefficients 0 to 63; a lossless one has Se 0 and a predictor in Ss.
bool isSequentialOrProgressive(const jpeg_decompress_struct& info) {
    return info.progressive_mode || (info.Ss == 0 && info.Se == DCTSIZE2 - 1);
}

constexpr const char* kDecoderFailed = "decoder failed, status: %i";
constexpr const char* kBeginFailed = "decoder failed on begin(), status: %i";

}  // namespace

// Between setjmp and the end, nothing with a destructor is created: the image and the error
// belong to the caller, and a jump lands where libjpeg's own memory is released.
bool decodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error,
                int32_t maxSide) {
    image = Image{};
    jpeg_decompress_struct info = {};
    JpegFailure failure = {};
    jpeg_progress_mgr progress = {};
    volatile bool beginning = false;  // read after a jump
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = leaveJpeg;
    failure.manager.emit_message = ignoreJpegMessage;
    progress.progress_monitor = limitScans;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        image = Image{};
        error = beginning ? kBeginFailed : kDecoderFailed;
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const char* refusal = nullptr;
    if (info.arith_code || !isSequentialOrProgressive(info))
        refusal = kDecoderFailed;
    else if (!isRgbLike(info))
        refusal = "only RGB supported";
    if (refusal || !checkImageSize(info.image_width, info.image_height, maxSide, error)) {
        jpeg_destroy_decompress(&info);
        if (refusal) error = refusal;
        return false;
    }
    info.out_color_space = JCS_RGB;
    beginning = true;
    jpeg_start_decompress(&info);
    beginning = false;
    if (info.output_components != 3)
        refusal = "only RGB supported";
    else if (!allocateRgbImage(image, int32_t(info.output_width), int32_t(info.output_height)))
        refusal = "out of memory";
    const size_t rowBytes = size_t(info.output_width) * 3;
    while (!refusal && info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + size_t(info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) refusal = kDecoderFailed;
    }
    jpeg_destroy_decompress(&info);
    if (refusal) {
        image = Image{};
        error = refusal;
        return false;
    }
    return true;
}

bool readJpegFile(const std::string& gameDir, const std::string& path, Image& image,
                  std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readImageFile(gameDir, path, bytes)) {
        image = Image{};
        error = "couldn't open file '" + path + "'.";
        return false;
    }
    return decodeJpeg(bytes.data(), bytes.size(), image, error);
}

}  // namespace va
