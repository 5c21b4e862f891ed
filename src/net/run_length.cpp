#include "net/run_length.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace va {
namespace {

constexpr size_t kMaxRun = 32768;

// The length of the run of p[0] that starts at p, at most limit bytes. Runs of zeros make up
// most of a snapshot, so equal bytes are compared eight at a time.
inline size_t runLength(const uint8_t* p, size_t limit) {
    const uint8_t b = p[0];
    size_t n = 1;
    const uint64_t pattern = 0x0101010101010101ull * b;
    while (n + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, p + n, 8);
        if (const uint64_t diff = word ^ pattern) {
            const int equalBits = std::endian::native == std::endian::little
                                      ? std::countr_zero(diff)
                                      : std::countl_zero(diff);
            return n + size_t(equalBits >> 3);
        }
        n += 8;
    }
    while (n < limit && p[n] == b) ++n;
    return n;
}

uint8_t leastFrequentByte(const uint8_t* in, size_t size) {
    uint32_t counts[256] = {};
    for (size_t i = 0; i < size;) {
        const size_t n = runLength(in + i, size - i);
        counts[in[i]] += uint32_t(n);
        i += n;
    }
    return uint8_t(std::min_element(counts, counts + 256) - counts);
}

}  // namespace

size_t runLengthEncode(const uint8_t* in, size_t size, uint8_t* out) {
    if (size == 0) return 0;
    const uint8_t marker = leastFrequentByte(in, size);
    uint8_t* o = out;
    *o++ = marker;
    for (size_t i = 0; i < size;) {
        const uint8_t b = in[i];
        const size_t n = runLength(in + i, std::min(kMaxRun, size - i));
        i += n;
        if (n >= 4) {
            const size_t count = n - 1;
            *o++ = marker;
            if (count < 128) {
                *o++ = uint8_t(count);
            } else {
                *o++ = uint8_t(0x80 | count >> 8);
                *o++ = uint8_t(count);
            }
            *o++ = b;
        } else if (b == marker) {
            *o++ = marker;
            *o++ = uint8_t(n - 1);
        } else {
            std::memset(o, b, n);
            o += n;
        }
    }
    return size_t(o - out);
}

bool runLengthDecode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity,
                     size_t& written) {
    written = 0;
    if (size == 0) return true;
    const uint8_t marker = in[0];
    size_t i = 1;
    while (i < size) {
        const void* nextMarker = std::memchr(in + i, marker, size - i);
        const size_t literal =
            nextMarker ? size_t(static_cast<const uint8_t*>(nextMarker) - in) - i : size - i;
        if (literal) {
            if (literal > capacity - written) return false;
            std::memcpy(out + written, in + i, literal);
            written += literal;
            i += literal;
            continue;
        }
        if (size - i < 2) return false;
        size_t count = in[i + 1];
        uint8_t b = marker;
        i += 2;
        if (count > 2) {
            if (count & 0x80) {
                if (i >= size) return false;
                count = (count & 0x7f) << 8 | in[i++];
            }
            if (i >= size) return false;
            b = in[i++];
        }
        ++count;
        if (count > capacity - written) return false;
        std::memset(out + written, b, count);
        written += count;
    }
    return true;
}

}  // namespace va
