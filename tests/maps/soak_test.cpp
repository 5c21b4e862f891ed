// Minutes of play on every shipped map: four players on a fixed pseudo-random script run, turn,
// jump, chase items and shoot at whoever they see. Nobody may ever leave the map, and the game
// must happen: items taken, players hurt.
#include "maps/shipped_map.h"

#include "game/world_access.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace va::test {
namespace {

// Four minutes at 33 ms per step come to 240000 / 33 = 7272 steps per map, with the division
// rounded down.
constexpr int kPlayers = 4;
constexpr int kStepMs = 33;
constexpr int kMinutes = 4;

// The yaw and pitch that look from `from` to `to`, in input units.
void aimAt(Vec3 from, Vec3 to, InputCmd& cmd) {
    const Vec3 d = to - from;
    // 65535 units make one turn, the same scale yawDirection uses in the maps test.
    const float unitsPerRadian = 65535.0f / (2.0f * std::numbers::pi_v<float>);
    // Yaw 0 looks along -z and grows toward +x; a negative angle wraps through the mask, so -pi/2
    // gives -16383.75, truncated to -16383, and masked to 49153.
    cmd.yaw = uint16_t(int32_t(std::atan2(d.x, -d.z) * unitsPerRadian) & 0xffff);
    // Pitch comes out negative when the target is above, and is truncated toward zero.
    cmd.pitch = int16_t(-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * unitsPerRadian);
}

class Script {
public:
    // Each player has its own generator, so every player's choices depend only on its seed and the
    // order of the calls to next.
    explicit Script(uint32_t seed) : m_state(seed) {}

    void drive(GameState& gs, const World& world, int id) {
        InputCmd& cmd = gs.input[id];
        const PlayerEnt& me = gs.ent[id].pl;
        // The timer starts at 0, so the first call makes a plan at once; each plan then lasts 10
        // to 39 steps.
        if (--m_timer <= 0) {
            m_timer = 10 + int(next() % 30);
            // Always forward, and in about one plan in three also kLeft or the bit just above it;
            // the calls to next happen in a fixed order, and changing that order changes the whole
            // script.
            m_keys = input::kForward | (next() % 3 == 0 ? input::kLeft << (next() % 2) : 0);
            // Half the plans turn toward a randomly chosen item when the map has any; the others
            // take a random yaw from the low 16 bits of next.
            if (next() % 2 && worldq::itemCount(world) > 0)
                aimAt(me.pos, worldq::itemPos(world, next() % worldq::itemCount(world)), cmd);
            else
                cmd.yaw = uint16_t(next());
            cmd.pitch = 0;
        }
        // Jump is pressed on about one step in 30, apart from the plan, so it can happen at any
        // point during a run.
        cmd.flags = m_keys | (next() % 30 == 0 ? input::kJump : 0);
        const int target = nearestVisible(gs, world, id);
        // A visible player is shot at on about one step in three, with kFireRail or one of the two
        // bits above it.
        if (target >= 0 && next() % 3 == 0) {
            aimAt(me.pos, gs.ent[target].pl.pos, cmd);
            cmd.flags |= input::kFireRail << (next() % 3);
        }
        cmd.time = gs.game_time;
    }

private:
    // Returns the closest living player other than id with no wall between them, or -1 when there
    // is none; distances are compared squared, so no square root is needed.
    static int nearestVisible(const GameState& gs, const World& world, int id) {
        int best = -1;
        float bestDistance = 0.0f;
        const Vec3 me = gs.ent[id].pl.pos;
        for (int j = 0; j < kPlayers; ++j) {
            if (j == id || gs.ent[j].pl.type != kEntPlayer || gs.ent[j].pl.dead) continue;
            Hit wall;
            const Vec3 to = gs.ent[j].pl.pos - me;
            // A hit within the full length of the vector between the two players means a wall is
            // in the way.
            if (worldq::traceRay(world, me, to, 1.0f, wall)) continue;
            if (best >= 0 && lengthSquared(to) >= bestDistance) continue;
            best = j;
            bestDistance = lengthSquared(to);
        }
        return best;
    }

    uint32_t next() {
        // A linear congruential step; its low bits repeat with short periods, so the low 8 are
        // dropped and 24 bits are returned.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

    uint32_t m_state;
    int m_timer = 0;
    uint32_t m_keys = 0;
};

class Soak : public ShippedGame {};

TEST_F(Soak, MinutesOfPlayStayInsideEveryMap) {
    for (const Arena& arena : arenas()) {
        useShippedMap(arena.name);
        const MapBounds bounds(*world);
        std::vector<Script> scripts;
        for (int id = 0; id < kPlayers; ++id) {
            std::string name = "p" + std::to_string(id + 1);
            std::strncpy(gs.player[id].name, name.c_str(), sizeof gs.player[id].name - 1);
            ASSERT_TRUE(game->create_player(gs, *world, id)) << game->errorText();
            // Fixed seeds (17, 7936, 15855, 23774) make every run play the same script.
            scripts.emplace_back(uint32_t(id * 7919 + 17));
        }
        int pickups = 0, hurt = 0, outside = 0;
        for (int step = 0; step < kMinutes * 60 * 1000 / kStepMs; ++step) {
            for (int id = 0; id < kPlayers; ++id) scripts[size_t(id)].drive(gs, *world, id);
            // Items that are present before the step and gone after it count as pickups, so the
            // state has to be recorded before the step.
            bool present[kMaxEntities];
            for (int slot = 0; slot < kMaxEntities; ++slot)
                present[slot] = gs.ent[slot].head.type == kEntItem && gs.ent[slot].it.present;
            this->step(kStepMs);
            for (int slot = 0; slot < kMaxEntities; ++slot)
                pickups += present[slot] && !gs.ent[slot].it.present;
            for (int id = 0; id < kPlayers; ++id) {
                const Vec3 p = player(id).pos;
                // Counts player-steps in which damage_dealt is positive, not points of damage.
                hurt += player(id).damage_dealt > 0;
                // Only the first three escapes are reported in detail, but outside still counts
                // every one for the check after the loop.
                if (!bounds.contains(p) && ++outside <= 3)
                    ADD_FAILURE() << arena.name << ": player " << id << " at " << p.x << " " << p.y
                                  << " " << p.z << " after " << gs.game_time << " ms";
            }
        }
        EXPECT_EQ(outside, 0) << arena.name;
        EXPECT_GE(pickups, 20) << arena.name;
        EXPECT_GE(hurt, 10) << arena.name;
        std::cerr << arena.name << ": " << pickups << " pickups, " << hurt << " steps with hits\n";
    }
}

}  // namespace
}  // namespace va::test
