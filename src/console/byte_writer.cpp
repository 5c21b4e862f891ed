/*
 * Implements the bounded writer: every write asks reserve for the next slice of the buffer and
 * gets nothing once anything has failed to fit.
 */
#include "console/byte_writer.h"

#include <cstring>

namespace va {

uint8_t* ByteWriter::reserve(size_t size) {
    // Comparing with capacity minus position avoids overflowing the sum for a huge size; once the
    // flag is set, even writes that would fit are refused.
    if (m_overrun || size > m_capacity - m_at) {
        m_overrun = true;
        return nullptr;
    }
    uint8_t* at = m_data + m_at;
    m_at += size;
    return at;
}

void ByteWriter::u8(uint8_t v) {
    if (uint8_t* at = reserve(1)) at[0] = v;
}

void ByteWriter::u16(uint16_t v) {
    // Low byte first: 0x1234 is stored as 0x34 then 0x12.
    if (uint8_t* at = reserve(2)) {
        at[0] = uint8_t(v);
        at[1] = uint8_t(v >> 8);
    }
}

void ByteWriter::u32(uint32_t v) {
    if (uint8_t* at = reserve(4)) {
        at[0] = uint8_t(v);
        at[1] = uint8_t(v >> 8);
        at[2] = uint8_t(v >> 16);
        at[3] = uint8_t(v >> 24);
    }
}

void ByteWriter::bytes(const uint8_t* data, size_t size) {
    // Size 0 skips memcpy, so an empty copy never touches the data pointer.
    if (uint8_t* at = reserve(size); at && size) std::memcpy(at, data, size);
}

void ByteWriter::zeros(size_t size) {
    if (uint8_t* at = reserve(size); at && size) std::memset(at, 0, size);
}

}  // namespace va
