#include "console/byte_reader.h"
#include "console/byte_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace va {
namespace {

TEST(ByteWriter, WritesLittleEndian) {
    std::array<uint8_t, 11> out{};
    ByteWriter w(out.data(), out.size());
    w.u8(0xab);
    w.u16(0x1234);
    w.i16(-2);
    w.u32(0x89abcdef);
    w.zeros(2);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.size(), 11u);
    const std::array<uint8_t, 11> expected = {0xab, 0x34, 0x12, 0xfe, 0xff, 0xef,
                                              0xcd, 0xab, 0x89, 0,    0};
    EXPECT_EQ(out, expected);
}

// A buffer with guard bytes behind it: a write that does not fit must leave them alone and
// stop every later write.
class EdgeOfBuffer : public ::testing::Test {
protected:
    static constexpr size_t kCapacity = 6;
    EdgeOfBuffer() { storage.fill(0xee); }
    bool guardsIntact() const {
        for (size_t i = kCapacity; i < storage.size(); ++i)
            if (storage[i] != 0xee) return false;
        return true;
    }
    std::array<uint8_t, kCapacity + 8> storage;
    ByteWriter w{storage.data(), kCapacity};
};

TEST_F(EdgeOfBuffer, AWriteThatFitsExactlyIsKept) {
    w.u16(1);
    w.u32(2);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.size(), kCapacity);
    EXPECT_TRUE(guardsIntact());
}

TEST_F(EdgeOfBuffer, AnOverrunIsStickyAndWritesNothing) {
    w.u32(1);
    w.u32(2);  // two bytes short
    EXPECT_FALSE(w.ok());
    w.u8(3);  // would fit, but the message is already lost
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.size(), 4u);
    EXPECT_EQ(storage[4], 0xee);
    EXPECT_TRUE(guardsIntact());
    EXPECT_EQ(w.reserve(1), nullptr);
}

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
    const std::vector<uint8_t> in = {0xab, 0x34, 0x12, 0xef, 0xcd, 0xab, 0x89, 0x7f};
    ByteReader r(in.data(), in.size());
    EXPECT_EQ(r.u8(), 0xab);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x89abcdefu);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 1u);
    EXPECT_EQ(r.u16(), 0);  // one byte short: zero, and sticky
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);  // the byte that is there is not read any more
    uint8_t out[2] = {9, 9};
    r.bytes(out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(r.take(0), nullptr);
}

TEST(ByteReader, HugeSizesDoNotWrap) {
    const std::vector<uint8_t> in(8, 1);
    ByteReader r(in.data(), in.size());
    r.u32();
    EXPECT_EQ(r.take(SIZE_MAX - 2), nullptr);
    EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace va
