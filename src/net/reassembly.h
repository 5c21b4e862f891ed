// The client's table of split messages still missing pieces. A message is handed over once,
// when its last missing piece arrives; a record lives 1000 ms from its first piece. Pieces come
// from the network, so the piece count, the number of records and the bytes they hold are
// capped: a flood of first pieces pushes out the oldest records instead of growing the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <vector>

namespace va {

class Reassembler {
public:
    // The server never sends more than 4 pieces (messages are at most 4096 bytes).
    static constexpr uint32_t kMaxPieces = 16;
    static constexpr size_t kMaxMessages = 32;
    static constexpr size_t kMaxBufferedBytes = 256 * 1024;
    static constexpr uint32_t kLifetimeMillis = 1000;

    explicit Reassembler(std::ostream& log) : m_log(log) {}

    // Files one piece. When it completes its message, the pieces are joined in index order into
    // out (grown when too small), the record is removed and the result is the joined length;
    // otherwise the result is -1. A bad index or a repeated piece writes "something is wrong: "
    // and the index to the log and changes nothing.
    int32_t addPiece(uint32_t messageId, uint32_t index, uint32_t count, const uint8_t* data,
                     size_t size, uint32_t now, std::vector<uint8_t>& out);
    // Drops every record whose expiry is not later than now.
    void dropExpired(uint32_t now);
    void clear();

    size_t messageCount() const { return m_messages.size(); }
    size_t bufferedBytes() const { return m_bufferedBytes; }

private:
    struct PartialMessage {
        std::vector<std::vector<uint8_t>> pieces;  // empty until its piece arrived
        std::vector<bool> filled;
        size_t missing = 0;
        size_t bytes = 0;
        uint32_t expiry = 0;
    };
    using Table = std::unordered_map<uint32_t, PartialMessage>;

    // Makes room for one more record and size more bytes by dropping the oldest others; false
    // when the record keep alone would hold too much.
    bool makeRoom(uint32_t keep, size_t size, bool newRecord);
    void erase(Table::iterator it);
    int32_t join(Table::iterator it, std::vector<uint8_t>& out);

    std::ostream& m_log;
    Table m_messages;
    size_t m_bufferedBytes = 0;
};

}  // namespace va
