/*
 * Every read goes through take, which hands out a pointer into the buffer and advances, so the
 * integer readers only assemble bytes, lowest first.
 */
#include "console/byte_reader.h"

#include <cstring>

namespace va {

const uint8_t* ByteReader::take(size_t size) {
    // Comparing against m_size - m_at cannot wrap the way m_at + size could; after an overrun,
    // even take(0) fails.
    if (m_overrun || size > m_size - m_at) {
        m_overrun = true;
        return nullptr;
    }
    const uint8_t* at = m_data + m_at;
    m_at += size;
    return at;
}

uint8_t ByteReader::u8() {
    const uint8_t* at = take(1);
    return at ? at[0] : 0;
}

uint16_t ByteReader::u16() {
    const uint8_t* at = take(2);
    return at ? uint16_t(at[0] | at[1] << 8) : 0;
}

uint32_t ByteReader::u32() {
    const uint8_t* at = take(4);
    return at ? uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                    uint32_t(at[3]) << 24
              : 0;
}

void ByteReader::bytes(uint8_t* out, size_t size) {
    const uint8_t* at = take(size);
    if (size == 0) return;  // out may be null then (an empty vector's data)
    if (at)
        std::memcpy(out, at, size);
    else
        std::memset(out, 0, size);
}

}  // namespace va
