/*
 * Compresses an Image to an in-memory JPEG with libjpeg: the compressor writes into a buffer the
 * library allocates, rows are fed one at a time from the image's top row down, and the finished
 * bytes are copied into a vector before that buffer is freed.
 */
#include "texgen/jpeg_file.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace va::texgen {

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    // Width, height, component count and colour space must be set before jpeg_set_defaults, which
    // picks its defaults from in_color_space.
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);  // baseline quantisation tables
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            row[size_t(x) * 3] = c.r;
            row[size_t(x) * 3 + 1] = c.g;
            row[size_t(x) * 3 + 2] = c.b;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

}  // namespace va::texgen
