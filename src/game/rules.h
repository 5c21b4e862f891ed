// The one implementation of Game. Its rules are split by family: rules.cpp (slots, players,
// the step, the event dispatcher, spawning, match phases), movement.cpp, weapons.cpp and
// items.cpp.
#pragma once

#include "game/game.h"
#include "game/game_state.h"
#include "game/sound_codes.h"

#include <sstream>

namespace va {

class ArenaRules final : public Game {
public:
    explicit ArenaRules(std::ostream* messages) : m_messages(messages) {}

    int alloc_gent(GameState& gs) override;
    bool create_player(GameState& gs, const World& world, int id) override;
    bool destroy_player(GameState& gs, const World& world, int id) override;
    bool advance(GameState& gs, const World& world, uint32_t dt) override;
    bool predict(GameState& gs, const World& world, int id, uint32_t dt) override;
    bool event(GameState& gs, const World& world, int code, int a, int b, int c,
               const void* d) override;
    std::string errorText() const override { return m_error.str(); }
    void clearError() override { m_error.str(""); }

private:
    // rules.cpp
    void think(GameState& gs, const World& world, int slot, uint32_t dt);
    void move(GameState& gs, const World& world, int slot, uint32_t dt);
    bool spawnPlayer(GameState& gs, const World& world, int id);
    size_t chooseSpawn(const GameState& gs, const World& world, int id) const;
    bool spawnOccupied(const GameState& gs, const World& world, int id, size_t spawn) const;
    void resetMap(GameState& gs, const World& world);
    void putOutOfPlay(GameState& gs, int id);
    // A zeroed dynamic entity of the given type, or -1 when no slot is free.
    int newEntity(GameState& gs, uint16_t type);
    // Creates an event entity; nothing when no slot is free.
    void addEvent(GameState& gs, uint32_t code, Vec3 pos, Vec3 vel, int source);
    // One of the three death sounds, drawn from the game's random numbers.
    static uint32_t deathSound();

    // movement.cpp
    void thinkPlayer(GameState& gs, const World& world, int id, uint32_t dt, bool predicting);
    void applyForces(GameState& gs, const World& world, int id, float dt, bool predicting);
    void movePlayer(GameState& gs, const World& world, int id, uint32_t dt);

    // weapons.cpp
    void fire(GameState& gs, const World& world, int id);
    void fireRail(GameState& gs, const World& world, int id, Vec3 aim);
    void fireRocket(GameState& gs, int id, Vec3 aim);
    void fireShaft(GameState& gs, const World& world, int id, Vec3 aim);
    void beamHits(GameState& gs, const World& world, int slot, bool rail);
    void moveRocket(GameState& gs, const World& world, int slot, float dt);
    void explode(GameState& gs, const World& world, int owner, bool full, Vec3 at);
    void damage(GameState& gs, const World& world, int attacker, int victim, const damage_t& d);
    void kill(GameState& gs, int killer, int victim, const damage_t& d);
    void telefrag(GameState& gs, const World& world, int id);

    // items.cpp
    void createItems(GameState& gs, const World& world);
    void createTriggers(GameState& gs, const World& world);
    void touch(GameState& gs, const World& world, int id);
    void pickup(GameState& gs, int id, int item);
    void respawnItem(GameState& gs, int item);
    void fireTrigger(GameState& gs, const World& world, int id, int trigger);

    std::ostringstream m_error;
    std::ostream* m_messages;
};

// Helpers shared by the rule files.
Vec3 lookDirection(uint16_t yaw, uint16_t pitch);  // (cos p sin y, -sin p, -cos p cos y)
inline float seconds(uint32_t ms) { return float(ms) * 0.001f; }
inline bool isLivingPlayer(const GameState& gs, int slot) {
    return gs.ent[slot].head.type == kEntPlayer && !gs.ent[slot].pl.dead;
}
inline float playerRadius(const GameState& gs) { return float(gs.vars.g_player_radius); }
// A damage or amount computed in floats, as a whole number that fits the record's u16.
uint16_t toAmount(float value);
// floor(amount / divisor) for the weak-shot and self-damage divisors.
uint16_t divideAmount(uint16_t amount, float divisor);

}  // namespace va
