/*
 * Opens a sample with libsndfile, refuses implausible channel counts, rates and lengths before
 * allocating anything, reads the frames as interleaved 16-bit values and averages the channels
 * into one.
 */
#include "sound/sample_file.h"

#include <sndfile.h>

#include <memory>

namespace va {
namespace {

// Our samples are short; anything longer is not a game sound and is refused rather than read.
constexpr sf_count_t kMaxSeconds = 30;
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000, kMaxRate = 192000;

struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

bool readSampleFile(const std::string& path, SampleData& sample, std::string& error) {
    SF_INFO info{};
    // FileCloser closes the file on every return path.
    std::unique_ptr<SNDFILE, FileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // With no handle, libsndfile reports its last open error.
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate) {
        error = "unsupported channel count or rate";
        return false;
    }
    // The length is checked before the buffer is sized: at 44100 Hz at most 1323000 frames.
    if (info.frames <= 0 || info.frames > kMaxSeconds * info.samplerate) {
        error = "empty or longer than " + std::to_string(kMaxSeconds) + " seconds";
        return false;
    }
    const size_t channels = size_t(info.channels);
    std::vector<int16_t> interleaved(size_t(info.frames) * channels);
    const sf_count_t read = sf_readf_short(file.get(), interleaved.data(), info.frames);
    // A short read keeps only the frames actually read.
    if (read <= 0) {
        error = sf_strerror(file.get());
        return false;
    }
    sample.rate = info.samplerate;
    sample.frames.resize(size_t(read));
    for (size_t i = 0; i < size_t(read); ++i) {
        int sum = 0;
        // An int holds eight 16-bit channels without overflow; division truncates toward zero, so
        // -3 and 0 average to -1.
        for (size_t c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
        sample.frames[i] = int16_t(sum / int(channels));
    }
    return true;
}

}  // namespace va
