// S2C_GAMESTATE: the whole game state, or its XOR against an older state the client holds,
// run-length coded (net/run_length.h) behind a 20-byte header, little-endian:
//
//   0      1          4        8         12     13         16              20
//   +------+----------+--------+---------+------+----------+---------------+---------
//   | 0x0D | reserved | length | gameseq | delta| reserved | delta_gameseq | payload
//   +------+----------+--------+---------+------+----------+---------------+---------
//
// length counts the payload bytes; delta 1 means the payload is the state XOR the state whose
// gameseq is delta_gameseq. The payload expands to exactly kGameStateSize bytes.
#pragma once

#include "game/input_cmd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace va {

struct SnapshotHeader {
    uint8_t type;
    uint8_t reserved1[3];
    uint32_t length;
    uint32_t gameseq;
    uint8_t delta;
    uint8_t reserved2[3];
    uint32_t delta_gameseq;
};

static_assert(sizeof(SnapshotHeader) == 20);
static_assert(offsetof(SnapshotHeader, type) == 0);
static_assert(offsetof(SnapshotHeader, reserved1) == 1);
static_assert(offsetof(SnapshotHeader, length) == 4);
static_assert(offsetof(SnapshotHeader, gameseq) == 8);
static_assert(offsetof(SnapshotHeader, delta) == 12);
static_assert(offsetof(SnapshotHeader, reserved2) == 13);
static_assert(offsetof(SnapshotHeader, delta_gameseq) == 16);

constexpr size_t kSnapshotHeaderSize = sizeof(SnapshotHeader);
// The largest S2C_GAMESTATE the server sends: what clients join from 16 pieces of 1024 bytes.
// A whole state of a busy game (many rockets, trails and events) codes to more than the
// 4096-byte buffer of the other messages, and a client that could never get one would never
// start to play.
constexpr size_t kSnapshotMessageLimit = 16 * 1024;

// Both sides keep this many old states; a client further behind gets a whole state again.
constexpr size_t kStateHistoryLength = 600;

void writeSnapshotHeader(const SnapshotHeader& header, uint8_t* out);
bool readSnapshotHeader(const uint8_t* message, size_t size, SnapshotHeader& header);

// The game state as the snapshot code sees it: bytes, with a few fields at fixed places.
using StateBytes = std::array<uint8_t, kGameStateSize>;
using StateHistory = std::deque<StateBytes>;  // oldest first

namespace state_layout {
constexpr size_t kGameTime = 0;
constexpr size_t kGameseq = 4;
constexpr size_t kInput = 16;  // InputCmd input[8]
constexpr size_t kPlayerSlots = 8;
constexpr size_t kMatchStart = 16916;
}  // namespace state_layout

uint32_t stateGameseq(const uint8_t* state);
uint32_t stateGameTime(const uint8_t* state);
// The ack (gameseq field) of input[slot]; 0 for a slot outside 0 to 7.
uint32_t stateAckOfSlot(const uint8_t* state, int64_t slot);

// out = a XOR b, kGameStateSize bytes.
void xorStates(const uint8_t* a, const uint8_t* b, uint8_t* out);
// The first state in history, oldest first, with this gameseq, or nullptr.
const StateBytes* findState(const StateHistory& history, uint32_t gameseq);

}  // namespace va
