// 16-bit mono PCM WAV files:
//
//   0  "RIFF"  u32 size - 8   "WAVE"
//   12 "fmt "  u32 16   u16 1 (PCM)  u16 1 (mono)  u32 rate  u32 rate*2  u16 2  u16 16
//   36 "data"  u32 bytes  then little-endian samples
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace va::soundgen {

constexpr size_t kWavHeaderSize = 44;

// Samples in -1..1, clipped, rounded to 16 bits.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, uint32_t rate);

}  // namespace va::soundgen
