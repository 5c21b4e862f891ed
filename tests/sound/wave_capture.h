// What OpenAL Soft's wave backend wrote: a WAV file of 16-bit or 32-bit float samples (it writes
// WAVE_FORMAT_EXTENSIBLE, which simple readers refuse). The file may still be growing, its sizes
// not yet filled in: the data then runs to the end of the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace va::test {

struct Capture {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved, -1..1

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Root mean square of one channel over frames [from, to), clipped to what was written.
    double rms(int channel, size_t from, size_t to) const;
    double rms(int channel) const { return rms(channel, 0, frames()); }
    // The loudest sample of all channels over frames [from, to).
    float peak(size_t from, size_t to) const;
};

bool readCapture(const std::string& path, Capture& capture);

}  // namespace va::test
