// The bounded reader for every binary message and record: little-endian integers, raw bytes.
// Reading past the end sets a sticky overrun flag and every read from then on returns zero;
// the caller checks ok() once per message and treats an overrun message as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace va {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    uint8_t u8();
    int8_t i8() { return int8_t(u8()); }
    uint16_t u16();
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32();
    // Copies size bytes, or zeros on overrun.
    void bytes(uint8_t* out, size_t size);
    // A view of the next size bytes, or nullptr on overrun.
    const uint8_t* take(size_t size);
    void skip(size_t size) { take(size); }

    size_t offset() const { return m_at; }
    size_t remaining() const { return m_size - m_at; }
    bool ok() const { return !m_overrun; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_overrun = false;
};

}  // namespace va
