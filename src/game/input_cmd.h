// The 24-byte input command: sent by the client as the body of C2S_INPUT, made by the server for
// bots, and kept one per player slot inside the game state. Little-endian on the wire.
//
//   0      2      4      6      8        12       16       20       24
//   +------+------+------+------+--------+--------+--------+--------+
//   | type | pitch| yaw  | zero | time   | cmdseq | ack    | flags  |
//   +------+------+------+------+--------+--------+--------+--------+
#pragma once

#include <cstddef>
#include <cstdint>

namespace va {

// Bits of InputCmd::flags; a received command keeps only bits 0 to 9.
namespace input {
constexpr uint32_t kForward = 1u << 0, kBack = 1u << 1, kLeft = 1u << 2, kRight = 1u << 3;
constexpr uint32_t kJump = 1u << 4, kFireRail = 1u << 5, kFireRocket = 1u << 6;
constexpr uint32_t kFireShaft = 1u << 7, kKill = 1u << 8, kReady = 1u << 9;
constexpr uint32_t kReceivedMask = 0x3ff;
}  // namespace input

struct InputCmd {
    uint16_t type;  // 12 (C2S_INPUT); receivers ignore it
    int16_t pitch;  // 1/65535 of a turn; the client clamps it to -16384..16383
    uint16_t yaw;   // same units, wrapping
    uint16_t reserved;
    uint32_t time;     // the client's game clock when the command was made
    uint32_t cmdseq;   // +1 per command; the first command of a game carries 1
    uint32_t gameseq;  // ack: gameseq of the last state applied; 0 asks for a whole state
    uint32_t flags;    // held inputs, the input:: bits
};

static_assert(sizeof(InputCmd) == 24);
static_assert(offsetof(InputCmd, type) == 0);
static_assert(offsetof(InputCmd, pitch) == 2);
static_assert(offsetof(InputCmd, yaw) == 4);
static_assert(offsetof(InputCmd, reserved) == 6);
static_assert(offsetof(InputCmd, time) == 8);
static_assert(offsetof(InputCmd, cmdseq) == 12);
static_assert(offsetof(InputCmd, gameseq) == 16);
static_assert(offsetof(InputCmd, flags) == 20);

// The whole game state is a flat record of this many bytes (its layout is the game's).
constexpr size_t kGameStateSize = 16952;

}  // namespace va
