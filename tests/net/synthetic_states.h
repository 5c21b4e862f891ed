// Successive game states of a game of 8 players running, turning and jumping among a few items,
// one per 33 ms server frame, for the snapshot tests and the snapshot benchmark. They fill the
// fields where the game keeps them (game_time at 0, gameseq at 4, input[8] at 16, players in
// the entity slots from 208, 128 bytes each). Once the game rules exist, switch these to states
// stepped by the real game.
#pragma once

#include "net/snapshot.h"

#include <cstdint>
#include <cstring>

namespace va::test {

class SyntheticGame {
public:
    explicit SyntheticGame(uint32_t seed = 1) : m_random(seed) {
        putU32(0, 1000);  // game_time
        putU32(4, 1);     // gameseq
        for (int slot = 0; slot < 8; ++slot) {
            const size_t ent = kEntities + size_t(slot) * kEntitySize;
            putU16(ent, 1);  // a player
            for (int axis = 0; axis < 3; ++axis) {
                putFloat(ent + 4 + 4 * axis, float(next() % 2000) - 1000.0f);
                putFloat(ent + 16 + 4 * axis, float(next() % 640) - 320.0f);
            }
            putU16(ent + 68, 100);  // health
            putU16(ent + 74, 20);   // slugs
            putU16(ent + 76, 40);   // rockets
            putU16(ent + 78, 160);  // cells
            const size_t info = kPlayerInfo + size_t(slot) * 26;
            std::memcpy(&m_state[info + 2], "SlickDemon", 10);
            m_state[info + 19] = 255;
            m_state[info + 22] = 204;
        }
        for (int item = 0; item < 12; ++item) {
            const size_t ent = kEntities + size_t(8 + item) * kEntitySize;
            putU16(ent, 7);
            putFloat(ent + 4, float(item * 64));
            putFloat(ent + 16, 25.0f);
            m_state[ent + 30] = 1;
        }
        putU32(16916, 1000);  // match_start
    }

    const StateBytes& state() const { return m_state; }

    // One server frame: every player moves, some turn or jump, and each sent a new command.
    void step() {
        putU32(0, getU32(0) + 33);
        putU32(4, getU32(4) + 1);
        for (int slot = 0; slot < 8; ++slot) {
            const size_t ent = kEntities + size_t(slot) * kEntitySize;
            if (next() % 8 == 0) putFloat(ent + 16, float(next() % 640) - 320.0f);
            if (next() % 16 == 0) putFloat(ent + 20, 270.0f);
            for (int axis = 0; axis < 3; ++axis) {
                const size_t pos = ent + 4 + 4 * axis;
                putFloat(ent + 28 + 4 * axis, getFloat(pos));  // prev_pos
                putFloat(pos, getFloat(pos) + getFloat(ent + 16 + 4 * axis) * 0.033f);
            }
            putU16(ent + 64, uint16_t(getU16(ent + 64) + next() % 512));  // yaw
            const size_t cmd = state_layout::kInput + size_t(slot) * sizeof(InputCmd);
            putU16(cmd, 12);
            putU16(cmd + 4, getU16(ent + 64));
            putU32(cmd + 8, getU32(0) - 40);                 // time
            putU32(cmd + 12, getU32(cmd + 12) + 4);          // cmdseq
            putU32(cmd + 16, getU32(4) - 3);                 // ack
            putU32(cmd + 20, next() % 2 ? 1u : 9u);          // forward, maybe strafing
        }
    }

private:
    static constexpr size_t kEntities = 208, kEntitySize = 128, kPlayerInfo = 16592;

    uint32_t next() {
        m_random = m_random * 214013u + 2531011u;
        return (m_random >> 16) & 0x7fff;
    }
    uint32_t getU32(size_t at) const {
        uint32_t v;
        std::memcpy(&v, &m_state[at], 4);
        return v;
    }
    uint16_t getU16(size_t at) const {
        uint16_t v;
        std::memcpy(&v, &m_state[at], 2);
        return v;
    }
    float getFloat(size_t at) const {
        float v;
        std::memcpy(&v, &m_state[at], 4);
        return v;
    }
    void putU32(size_t at, uint32_t v) { std::memcpy(&m_state[at], &v, 4); }
    void putU16(size_t at, uint16_t v) { std::memcpy(&m_state[at], &v, 2); }
    void putFloat(size_t at, float v) { std::memcpy(&m_state[at], &v, 4); }

    StateBytes m_state{};
    uint32_t m_random;
};

}  // namespace va::test
