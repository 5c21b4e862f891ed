// The caps on the client's table of split messages; joining pieces is shown over real sockets
// in transport_test.cpp.
#include "net/reassembly.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace va {
namespace {

class ReassemblyCaps : public ::testing::Test {
protected:
    // Every byte of a piece holds its index cut to a byte, so the joined output shows which piece
    // each byte came from. The result is -1 until a message completes, then its total length in
    // out.
    int32_t add(uint32_t id, uint32_t index, uint32_t count, size_t size, uint32_t now = 0) {
        const std::vector<uint8_t> piece(size, uint8_t(index));
        return table.addPiece(id, index, count, piece.data(), piece.size(), now, out);
    }

    std::ostringstream log;
    Reassembler table{log};
    std::vector<uint8_t> out;
};

// Counts of zero, above kMaxPieces, or near the 32-bit limit are refused without a log line and
// leave no record. A count of exactly kMaxPieces opens one.
TEST_F(ReassemblyCaps, PieceCountsNoServerSendsAreRefused) {
    EXPECT_EQ(add(1, 0, 0, 10), -1);
    EXPECT_EQ(add(2, 0, Reassembler::kMaxPieces + 1, 10), -1);
    EXPECT_EQ(add(3, 0, 0xffffffffu, 10), -1);
    EXPECT_EQ(table.messageCount(), 0u);
    EXPECT_EQ(add(4, 0, Reassembler::kMaxPieces, 10), -1);
    EXPECT_EQ(table.messageCount(), 1u);
    EXPECT_EQ(log.str(), "");
}

// Indexes run from 0 to count - 1, so 2 of 2 is as far out as 5 of 2. Each is logged with the bad
// index, and the record of message 2 survives to complete.
TEST_F(ReassemblyCaps, AnIndexOutsideTheCountIsReported) {
    EXPECT_EQ(add(1, 5, 2, 10), -1);
    EXPECT_EQ(add(2, 0, 2, 10), -1);
    EXPECT_EQ(add(2, 2, 2, 10), -1);
    EXPECT_EQ(log.str(), "something is wrong: 5\nsomething is wrong: 2\n");
    EXPECT_EQ(add(2, 1, 2, 10), 20);
}

// Each first piece carries a later time than the one before. The table keeps within both caps and
// still holds the newest message.
TEST_F(ReassemblyCaps, AFloodOfFirstPiecesKeepsTheNewestRecords) {
    for (uint32_t id = 0; id < 10000; ++id) add(id, 0, 4, 1024, id);
    EXPECT_EQ(table.messageCount(), Reassembler::kMaxMessages);
    EXPECT_LE(table.bufferedBytes(), Reassembler::kMaxBufferedBytes);
    // The newest record is still there and completes.
    add(9999, 1, 4, 1024, 9999);
    add(9999, 2, 4, 1024, 9999);
    // Three pieces of 1024 and one of 1000 make 3 × 1024 + 1000 = 4072. Byte 1024 starts piece 1
    // and byte 3071 ends piece 2.
    EXPECT_EQ(add(9999, 3, 4, 1000, 9999), 4072);
    EXPECT_EQ(out[1024], 1);
    EXPECT_EQ(out[3071], 2);
}

TEST_F(ReassemblyCaps, BigPiecesAreBoundedByBytes) {
    for (uint32_t id = 0; id < 100; ++id) add(id, 0, 16, 60000, id);
    EXPECT_LE(table.bufferedBytes(), Reassembler::kMaxBufferedBytes);
    // With 60000-byte pieces the byte cap binds before the record cap. The table keeps as many
    // records as whole pieces fit in kMaxBufferedBytes.
    EXPECT_EQ(table.messageCount(), Reassembler::kMaxBufferedBytes / 60000);
}

TEST_F(ReassemblyCaps, AMessageLargerThanTheCapIsDropped) {
    // All five pieces belong to one message. Once its buffered pieces pass the byte cap, the whole
    // record goes and nothing stays buffered.
    for (uint32_t index = 0; index < 5; ++index) add(7, index, 16, 60000);
    EXPECT_EQ(table.messageCount(), 0u);
    EXPECT_EQ(table.bufferedBytes(), 0u);
}

TEST_F(ReassemblyCaps, RecordsExpireOneSecondAfterTheirFirstPiece) {
    add(1, 0, 2, 10, 5000);
    add(2, 0, 2, 10, 5500);
    table.dropExpired(5999);
    EXPECT_EQ(table.messageCount(), 2u);
    table.dropExpired(6000);
    EXPECT_EQ(table.messageCount(), 1u);
    EXPECT_EQ(add(1, 1, 2, 10, 6000), -1);  // its first piece is gone with the record
    // Across the wrap of the millisecond clock.
    table.clear();
    // 0xfffffff0 + 1000 wraps to 984. At 100 only 116 ms have passed across the wrap, so the
    // record stays; at 984 a full second has passed.
    add(3, 0, 2, 10, 0xfffffff0u);
    table.dropExpired(100);
    EXPECT_EQ(table.messageCount(), 1u);
    table.dropExpired(0xfffffff0u + 1000);
    EXPECT_EQ(table.messageCount(), 0u);
}

}  // namespace
}  // namespace va
