#include "net/run_length.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace va {
namespace {

constexpr size_t kMaxRun = 32768;

// The length of the run of p[0] that starts at p, at most limit bytes. Runs of zeros make up
// most of a snapshot, so equal bytes are compared 32 and then 8 at a time.
inline size_t runLength(const uint8_t* p, size_t limit) {
    const uint8_t b = p[0];
    if (limit < 2 || p[1] != b) return 1;  // most bytes that are not zeros stand alone
    size_t n = 2;
    const uint64_t pattern = 0x0101010101010101ull * b;
    while (n + 32 <= limit) {
        uint64_t words[4];
        std::memcpy(words, p + n, 32);
        if ((words[0] ^ pattern) | (words[1] ^ pattern) | (words[2] ^ pattern) |
            (words[3] ^ pattern))
            break;
        n += 32;
    }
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

// Writes one run of n bytes b.
inline uint8_t* emitRun(uint8_t* o, uint8_t b, size_t n, uint8_t marker) {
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
    return o;
}

}  // namespace

size_t runLengthEncode(const uint8_t* in, size_t size, uint8_t* out) {
    if (size == 0) return 0;
    // The first pass counts the byte values run by run and remembers the first runs, so that
    // the second pass, which needs the marker, does not have to find them again.
    constexpr size_t kRememberedRuns = 2048;
    uint16_t runs[kRememberedRuns];
    size_t remembered = 0;
    uint32_t counts[256] = {};
    for (size_t i = 0; i < size;) {
        const size_t n = runLength(in + i, std::min(kMaxRun, size - i));
        counts[in[i]] += uint32_t(n);
        if (remembered < kRememberedRuns) runs[remembered++] = uint16_t(n);
        i += n;
    }
    const uint8_t marker = uint8_t(std::min_element(counts, counts + 256) - counts);

    uint8_t* o = out;
    *o++ = marker;
    size_t i = 0;
    for (size_t r = 0; r < remembered; ++r) {
        o = emitRun(o, in[i], runs[r], marker);
        i += runs[r];
    }
    while (i < size) {
        const size_t n = runLength(in + i, std::min(kMaxRun, size - i));
        o = emitRun(o, in[i], n, marker);
        i += n;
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
