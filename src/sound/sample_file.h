// Reads one sound sample with libsndfile (WAV and the other formats it knows) as 16-bit mono
// frames: 3D sounds need one channel, so several are mixed down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace va {

struct SampleData {
    std::vector<int16_t> frames;
    int rate = 0;
};

// False plus the reason when the file can't be opened or read, or holds an implausible sample.
bool readSampleFile(const std::string& path, SampleData& sample, std::string& error);

}  // namespace va
