// The run-length code of snapshots and demo deltas. The XOR of two successive game states is
// mostly zeros, which this turns into a few bytes per run.
//
//   byte 0: the marker, the byte value that occurs least often (the smallest of equally rare)
//   then runs of equal bytes, left to right, each at most 32768 long:
//     1 byte b (not marker)          b
//     2 or 3 bytes b (not marker)    b b [b]
//     1, 2 or 3 markers              marker, count-1
//     4 or more of any byte b        marker, count-1 (one byte below 128, else two bytes:
//                                    0x80 | (count-1) >> 8, (count-1) & 255), b
//
// An empty input encodes to nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace va {

// The most an input of size bytes can take: only single marker bytes grow (to two bytes), and
// the least frequent value occurs at most size / 256 times.
constexpr size_t runLengthMaxEncodedSize(size_t size) { return size ? 1 + size + size / 256 : 0; }

// Encodes size bytes into out, which must hold runLengthMaxEncodedSize(size); the length.
size_t runLengthEncode(const uint8_t* in, size_t size, uint8_t* out);

// Decodes into out. False when a run's count or byte lies past the end of the input, or the
// output would pass capacity; written is what was produced up to there.
bool runLengthDecode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity,
                     size_t& written);

}  // namespace va
