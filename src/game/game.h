// The rules that change a GameState. A Game holds no game data of its own: every operation gets
// the state and the world it works on, so the server and client prediction run the same code on
// their own copies.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace va {

class World;
struct GameState;

// Codes of Game::event, the rules' central dispatcher.
enum GameEvent : int {
    kEvResetMap = 1,  // clear slots 8 to 127, match_start = now, then items and triggers
    kEvCreateItems = 2,
    kEvCreateTriggers = 3,
    kEvSpawn = 4,         // a = player slot
    kEvRailHits = 5,      // a = trail slot
    kEvBeamHits = 6,      // a = beam slot
    kEvExplosion = 7,     // a = owner, b = full, d = const Vec3* position
    kEvDamage = 8,        // a = attacker, b = victim, d = const damage_t*
    kEvDeath = 9,         // a = killer, b = victim, d = const damage_t*
    kEvItemRespawn = 10,  // a = item slot
    kEvPickup = 11,       // a = player, b = item slot
    kEvTrigger = 12,      // a = player, b = trigger slot
    kEvTelefrag = 13,     // a = player
    kEvStartMatch = 14,
    kEvEndMatch = 15,
    kEvOutOfPlay = 16,  // a = player
};

// After a match ends the server holds its final scores this long before warm-up clears them and
// a countdown may begin; clients show the match's result meanwhile.
constexpr uint32_t kMatchEndMillis = 8000;

class Game {
public:
    virtual ~Game() = default;
    // A slot for a new dynamic entity (8 to 127), or -1 with an error when none is free.
    virtual int alloc_gent(GameState& gs) = 0;
    virtual bool create_player(GameState& gs, const World& world, int id) = 0;
    virtual bool destroy_player(GameState& gs, const World& world, int id) = 0;
    // One simulation step of dt milliseconds; always true.
    virtual bool advance(GameState& gs, const World& world, uint32_t dt) = 0;
    // Client prediction of slot id: its think (nothing that only the server decides) and move.
    virtual bool predict(GameState& gs, const World& world, int id, uint32_t dt) = 0;
    virtual bool event(GameState& gs, const World& world, int code, int a, int b, int c,
                       const void* d) = 0;

    // Failure messages of the operations, appended; the owner shows and clears them.
    virtual std::string errorText() const = 0;
    virtual void clearError() = 0;
};

// Kill messages go to messages, one line each with a flush.
std::unique_ptr<Game> createGame(std::ostream* messages);

}  // namespace va
