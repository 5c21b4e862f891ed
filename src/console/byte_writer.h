// The bounded writer for every binary message and record: little-endian integers, raw bytes.
// A write that does not fit sets a sticky overrun flag and writes nothing, then or later; the
// caller checks ok() once per message and drops a message that did not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace va {

class ByteWriter {
public:
    ByteWriter(uint8_t* data, size_t capacity) : m_data(data), m_capacity(data ? capacity : 0) {}

    void u8(uint8_t v);
    void i8(int8_t v) { u8(uint8_t(v)); }
    void u16(uint16_t v);
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v);
    void bytes(const uint8_t* data, size_t size);
    void zeros(size_t size);
    // Room for size bytes that the caller fills, or nullptr on overrun.
    uint8_t* reserve(size_t size);

    size_t size() const { return m_at; }
    size_t remaining() const { return m_capacity - m_at; }
    bool ok() const { return !m_overrun; }

private:
    uint8_t* m_data;
    size_t m_capacity;
    size_t m_at = 0;
    bool m_overrun = false;
};

}  // namespace va
