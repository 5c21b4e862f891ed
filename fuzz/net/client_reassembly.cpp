// Pieces of split messages from a hostile server, each record of the input being
//   id u8 | index u8 | count u8 | clock step u8 | piece size u16
// and each piece filled with its own index. The table must stay within its caps, and a message
// it hands over must hold its pieces in index order.
#include "console/byte_reader.h"
#include "net/reassembly.h"

#include <cstdlib>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream log;
    va::Reassembler table(log);
    std::vector<uint8_t> out(64);
    std::vector<uint8_t> piece;
    va::ByteReader r(data, size);
    uint32_t now = 0xfffff000u;  // crosses the wrap of the clock
    while (r.remaining() >= 6) {
        const uint32_t id = r.u8() % 40;
        const uint32_t index = r.u8();
        const uint32_t count = r.u8() % 20;
        now += r.u8() * 16u;
        piece.assign(r.u16() * 2u, uint8_t(index));
        const int32_t joined =
            table.addPiece(id, index, count, piece.data(), piece.size(), now, out);
        if (table.messageCount() > va::Reassembler::kMaxMessages ||
            table.bufferedBytes() > va::Reassembler::kMaxBufferedBytes)
            std::abort();
        if (joined >= 0) {
            if (size_t(joined) > va::Reassembler::kMaxBufferedBytes || size_t(joined) > out.size())
                std::abort();
            for (int32_t i = 1; i < joined; ++i)
                if (out[size_t(i)] < out[size_t(i) - 1]) std::abort();
        }
        table.dropExpired(now);
    }
    return 0;
}
