/*
 * Reads and writes the 20-byte snapshot header field by field. It also gives the snapshot code
 * byte-level access to a game state: fields read at their state_layout offsets, the XOR of two
 * whole states used for deltas, and a search of the history by gameseq.
 */
#include "net/snapshot.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"

#include <cstring>

namespace va {

void writeSnapshotHeader(const SnapshotHeader& header, uint8_t* out) {
    ByteWriter w(out, kSnapshotHeaderSize);
    w.u8(header.type);
    // Reserved bytes are written as the struct holds them, not zeroed, so whatever the caller left
    // there goes on the wire.
    w.bytes(header.reserved1, sizeof header.reserved1);
    w.u32(header.length);
    w.u32(header.gameseq);
    w.u8(header.delta);
    w.bytes(header.reserved2, sizeof header.reserved2);
    w.u32(header.delta_gameseq);
}

bool readSnapshotHeader(const uint8_t* message, size_t size, SnapshotHeader& header) {
    ByteReader r(message, size);
    header.type = r.u8();
    r.bytes(header.reserved1, sizeof header.reserved1);
    header.length = r.u32();
    header.gameseq = r.u32();
    header.delta = r.u8();
    r.bytes(header.reserved2, sizeof header.reserved2);
    header.delta_gameseq = r.u32();
    return r.ok();
}

uint32_t stateGameseq(const uint8_t* state) {
    return ByteReader(state + state_layout::kGameseq, 4).u32();
}

uint32_t stateGameTime(const uint8_t* state) {
    return ByteReader(state + state_layout::kGameTime, 4).u32();
}

uint32_t stateAckOfSlot(const uint8_t* state, int64_t slot) {
    if (slot < 0 || slot >= int64_t(state_layout::kPlayerSlots)) return 0;
    // input[slot] starts kInput plus slot times sizeof(InputCmd) into the state.
    const size_t at =
        state_layout::kInput + size_t(slot) * sizeof(InputCmd) + offsetof(InputCmd, gameseq);
    return ByteReader(state + at, 4).u32();
}

void xorStates(const uint8_t* a, const uint8_t* b, uint8_t* out) {
    static_assert(kGameStateSize % 8 == 0);
    // Words move through memcpy, so the buffers need no alignment, and the assert leaves no tail
    // bytes.
    for (size_t i = 0; i < kGameStateSize; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
}

const StateBytes* findState(const StateHistory& history, uint32_t gameseq) {
    // The scan runs oldest first, so a repeated gameseq yields its oldest copy.
    for (const StateBytes& state : history)
        if (stateGameseq(state.data()) == gameseq) return &state;
    return nullptr;
}

}  // namespace va
