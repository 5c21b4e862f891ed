/*
 * Encodes mono float samples as a 16-bit PCM WAV file: the buffer is sized up front, and
 * ByteWriter fills the RIFF header, the fmt chunk and the data chunk in order.
 */
#include "soundgen/wav_file.h"

#include "console/byte_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace va::soundgen {
namespace {

void tag(ByteWriter& out, const char* fourcc) {
    out.bytes(reinterpret_cast<const uint8_t*>(fourcc), 4);
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, uint32_t rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> file(kWavHeaderSize + dataBytes);
    ByteWriter out(file.data(), file.size());
    tag(out, "RIFF");
    // The RIFF size leaves out the 8 bytes of this tag and of the size itself.
    out.u32(uint32_t(file.size() - 8));
    tag(out, "WAVE");
    tag(out, "fmt ");
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(1);  // mono
    out.u32(rate);
    out.u32(rate * 2);
    out.u16(2);
    out.u16(16);
    tag(out, "data");
    out.u32(dataBytes);
    for (float sample : samples)
        out.i16(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    return file;
}

}  // namespace va::soundgen
