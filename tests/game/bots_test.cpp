/*
 * Drives bot_think for the bot in slot 6 on the flat room, with other players placed as targets,
 * and checks what it writes into that slot's input and its BotMemory. One test covers aim at a
 * moving target, with leading for rockets. Others cover holding fire with nobody in sight, how
 * long a walking direction is kept, and how long a lightning burst lasts. The memory persists
 * across calls, so tests reset its fields where each frame must start fresh.
 */
#include "game_fixture.h"

#include "game/bots.h"
#include "game/random.h"

namespace va::test {
namespace {

class BotsTest : public GameFixture {
protected:
    BotsTest() { useMap(flatRoom()); }

    // Turns the slot's yaw and pitch, at 65535 units per turn, back into a view vector: yaw 0
    // looks along -z, kYawEast along +x, and a positive pitch looks down.
    Vec3 aimOf(int slot) const {
        const float sy = std::sin(gs.input[slot].yaw * 2.0f * float(M_PI) / 65535.0f);
        const float cy = std::cos(gs.input[slot].yaw * 2.0f * float(M_PI) / 65535.0f);
        const float p = float(gs.input[slot].pitch) * 2.0f * float(M_PI) / 65535.0f;
        return {std::cos(p) * sy, -std::sin(p), -std::cos(p) * cy};
    }

    BotMemory memory;
};

TEST_F(BotsTest, AimsExactlyWithoutInaccuracyAndLeadsRockets) {
    standingPlayer(0, {1000, kFloorY + 300, 2000});
    standingPlayer(6, {-1000, kFloorY, -500});
    player(0).vel = {0, 0, 3000};
    int rails = 0, rockets = 0;
    for (int i = 0; i < 200; ++i) {
        // Zeroed each frame so that a lightning burst begun on an earlier frame does not force the
        // shaft, and every frame chooses its weapon afresh.
        memory.burst = 0;
        bot_think(gs, *world, 6, memory, 0.0f, nullptr);
        const uint32_t flags = gs.input[6].flags;
        const Vec3 toTarget = normalizeByReciprocal(player(0).pos - player(6).pos);
        // Rockets are aimed where the target will be after distance / 15000 seconds. Here the
        // offset is about (2000, 300, 2500), so the distance is about 3216, the lead is about
        // 0.214 s, and the target moves about 643 units along z.
        const float lead = length(player(0).pos - player(6).pos) / 15000.0f;
        const Vec3 toLead =
            normalizeByReciprocal(player(0).pos + player(0).vel * lead - player(6).pos);
        if (flags & input::kFireRocket) {
            ++rockets;
            EXPECT_GT(dot(aimOf(6), toLead), 0.99999f);
        } else {
            rails += (flags & input::kFireRail) != 0;
            EXPECT_GT(dot(aimOf(6), toTarget), 0.99999f);
        }
        EXPECT_TRUE(flags & input::kReady);
        // Bits 0xe0 hold the weapon choice.
        EXPECT_EQ(__builtin_popcount(flags & 0xe0), 1);  // exactly one weapon
    }
    EXPECT_GT(rails, 0);
    EXPECT_GT(rockets, 0);
}

TEST_F(BotsTest, WithNobodyInSightItHoldsFire) {
    standingPlayer(6, {0, kFloorY, 0});
    // Every flag and a running burst are set first, so the checks show that with no target the
    // weapon bits and the burst are cleared.
    gs.input[6].flags = 0xff;
    memory.burst = 5;
    bot_think(gs, *world, 6, memory, 350.0f, nullptr);
    EXPECT_EQ(gs.input[6].flags & 0xe0, 0u);
    EXPECT_EQ(memory.burst, 0);
    EXPECT_EQ(gs.input[6].time, gs.game_time);
}

TEST_F(BotsTest, KeepsAWalkingDirectionForTenTo39Frames) {
    standingPlayer(6, {0, kFloorY, 0});
    for (int round = 0; round < 20; ++round) {
        bot_think(gs, *world, 6, memory, 0.0f, nullptr);
        // The low four bits are the movement keys, held unchanged for move_timer more calls.
        const uint32_t keys = gs.input[6].flags & 0xf;
        const int timer = memory.move_timer;
        EXPECT_GE(timer, 10);
        EXPECT_LE(timer, 39);
        for (int i = 0; i < timer; ++i) {
            bot_think(gs, *world, 6, memory, 0.0f, nullptr);
            ASSERT_EQ(gs.input[6].flags & 0xf, keys);
        }
    }
}

TEST_F(BotsTest, ALightningBurstLasts10To19MoreFrames) {
    standingPlayer(0, {600, kFloorY, 0});
    standingPlayer(6, {0, kFloorY, 0});
    int longest = 0;
    for (int round = 0; round < 50; ++round) {
        memory.burst = 0;
        bot_think(gs, *world, 6, memory, 0.0f, nullptr);
        if (!(gs.input[6].flags & input::kFireShaft)) continue;
        EXPECT_GE(memory.burst, 10);
        EXPECT_LE(memory.burst, 19);
        // Out of range but still in sight: the burst keeps the shaft firing until its count
        // reaches zero.
        place(0, {4000, kFloorY, 0});  // out of range, still in sight
        int frames = 0;
        while (memory.burst > 0) {
            bot_think(gs, *world, 6, memory, 0.0f, nullptr);
            ASSERT_TRUE(gs.input[6].flags & input::kFireShaft);
            ++frames;
        }
        longest = std::max(longest, frames);
        place(0, {600, kFloorY, 0});
    }
    EXPECT_GE(longest, 10);
}

}  // namespace
}  // namespace va::test
