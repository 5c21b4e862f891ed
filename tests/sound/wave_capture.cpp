/*
 * Reads a WAV file into a Capture as floats in -1..1 and measures it. readCapture walks the RIFF
 * chunks, takes channels, rate and format from the fmt chunk, and decodes the first data chunk,
 * which needs the fmt chunk before it. rms and peak clip their frame ranges to what was read.
 */
#include "sound/wave_capture.h"

#include "console/byte_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace va::test {
namespace {

constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xfffe;

bool tagIs(const uint8_t* tag, const char* expected) {
    return tag && std::memcmp(tag, expected, 4) == 0;
}

}  // namespace

double Capture::rms(int channel, size_t from, size_t to) const {
    to = std::min(to, frames());
    // An empty or inverted range gives 0 rather than a division by zero: from 50 in a 40-frame
    // capture clips to to 40, and 50 >= 40.
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double v = samples[i * size_t(channels) + size_t(channel)];
        sum += v * v;
    }
    return std::sqrt(sum / double(to - from));
}

float Capture::peak(size_t from, size_t to) const {
    to = std::min(to, frames());
    float loudest = 0.0f;
    // Runs over every channel of each frame: frames 2..4 of a stereo capture are samples 4..7.
    for (size_t i = from * size_t(channels); i < to * size_t(channels); ++i)
        loudest = std::max(loudest, std::fabs(samples[i]));
    return loudest;
}

bool readCapture(const std::string& path, Capture& capture) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    ByteReader reader(file.data(), file.size());
    if (!tagIs(reader.take(4), "RIFF")) return false;
    // The RIFF size is skipped, since a growing file may not have it filled in yet.
    reader.u32();
    if (!tagIs(reader.take(4), "WAVE")) return false;
    uint16_t format = 0, bits = 0;
    while (reader.ok() && reader.remaining() >= 8) {
        const uint8_t* tag = reader.take(4);
        const uint32_t size = reader.u32();
        if (tagIs(tag, "fmt ")) {
            ByteReader fmt(reader.take(size), size);
            format = fmt.u16();
            capture.channels = fmt.u16();
            capture.rate = int(fmt.u32());
            fmt.u32();
            fmt.u16();
            bits = fmt.u16();
            if (format == kFormatExtensible) {
                fmt.u16();           // extension size
                fmt.u16();           // valid bits
                fmt.u32();           // channel mask
                // With bits still zero here, a data chunk that comes before any fmt chunk makes
                // the width zero and the read fail.
                format = fmt.u16();  // the sub-format GUID starts with the plain format tag
            }
            if (!fmt.ok() || capture.channels <= 0) return false;
            continue;
        }
        if (!tagIs(tag, "data")) {
            // Chunks are padded to an even length, so a 5-byte chunk takes 6 bytes.
            reader.skip(size + (size & 1));
            continue;
        }
        // A size of zero, or one past the file's end, means the data runs to the end of the file.
        const size_t bytes = size == 0 || size > reader.remaining() ? reader.remaining() : size;
        const size_t width = bits / 8;
        if (width == 0) return false;
        // A trailing partial sample is left out: 10 bytes of 4-byte floats give a reader of 8
        // bytes and two samples.
        ByteReader data(reader.take(bytes), bytes - bytes % width);
        for (size_t i = 0; i < bytes / width; ++i) {
            if (format == kFormatFloat && bits == 32) {
                const uint32_t raw = data.u32();
                float value;
                std::memcpy(&value, &raw, 4);
                capture.samples.push_back(value);
            } else if (format == kFormatPcm && bits == 16) {
                // Dividing by 32768 maps -32768 to -1 and 32767 to just under 1.
                capture.samples.push_back(float(data.i16()) / 32768.0f);
            } else {
                return false;
            }
        }
        return data.ok();
    }
    return false;
}

}  // namespace va::test
