/*
 * ArenaRules keeps every rule of the game inside one flat GameState. Players sit in the slots
 * below kMaxPlayers, and newEntity hands out the other entities from kFirstDynamicEntity onward.
 * advance moves the clock and updates each player's per-step fields, then thinks every slot and
 * moves every slot in two separate passes. predict runs only one player's think and move. Map,
 * match, spawn, damage, pickup and trigger actions all go through event, which checks its indices
 * before dispatching.
 */
#include "game/rules.h"

#include "game/angles.h"
#include "game/random.h"
#include "game/world_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace va {

std::unique_ptr<Game> createGame(std::ostream* messages) {
    return std::make_unique<ArenaRules>(messages);
}

// The vertical part is -sin(pitch), and the horizontal part is scaled by cos(pitch), so the result
// has unit length for any yaw and pitch.
Vec3 lookDirection(uint16_t yaw, uint16_t pitch) {
    const float sy = angleSin(yaw), cy = angleCos(yaw), sp = angleSin(pitch), cp = angleCos(pitch);
    return {cp * sy, -sp, -cp * cy};
}

// The fractional part is dropped and values at or above 65535 saturate. For example, 12.9 gives
// 12, 70000 gives 65535, and any negative value gives 0.
uint16_t toAmount(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN, from a zero divisor in the settings
    return value >= 65535.0f ? 65535 : uint16_t(value);
}

// For example, 100 split by 3 floors 33.33 to 33. A zero divisor turns a nonzero amount into
// infinity and so 65535, while 0/0 is NaN and gives 0.
uint16_t divideAmount(uint16_t amount, float divisor) {
    return toAmount(std::floor(float(amount) / divisor));
}

// The lowest free dynamic slot wins, so a freed slot is reused before any higher one. Player slots
// are never handed out here.
int ArenaRules::alloc_gent(GameState& gs) {
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot)
        if (gs.ent[slot].head.type == kEntFree) return slot;
    m_error << "couldn't get free gent_t: overflow";
    return -1;
}

// The slot index is the player id. Only a slot already holding a kEntPlayer is refused, so a
// spectator's slot can become a player here.
bool ArenaRules::create_player(GameState& gs, const World& world, int id) {
    if (id < 0 || id >= kMaxPlayers) {
        m_error << "can't create player: game is full";
        return false;
    }
    PlayerEnt& p = gs.ent[id].pl;
    if (p.type == kEntPlayer) {
        m_error << "can't create player: gent_t " << id << " already exists";
        return false;
    }
    p.type = kEntPlayer;
    p.frags = 0;
    p.join_time = gs.game_time;
    gs.input[id] = InputCmd{};
    // Stamping the input time with the current clock makes the first ping computed in advance
    // start near zero.
    gs.input[id].time = gs.game_time;
    return event(gs, world, kEvSpawn, id, 0, 0, nullptr);
}

// This accepts any non-free type below kMaxPlayers, spectators included. It also wipes the slot's
// input and player info so a later join starts clean.
bool ArenaRules::destroy_player(GameState& gs, const World&, int id) {
    if (id < 0 || id >= kMaxPlayers || gs.ent[id].head.type == kEntFree) {
        m_error << "can't destroy player: gent_t " << id << " is not a player";
        return false;
    }
    gs.ent[id].head.type = kEntFree;
    gs.ent[id].head.flags16 = 0;
    gs.input[id] = InputCmd{};
    gs.player[id] = player_info_t{};
    return true;
}

bool ArenaRules::advance(GameState& gs, const World& world, uint32_t dt) {
    gs.game_time += dt;
    for (int id = 0; id < kMaxPlayers; ++id) {
        PlayerEnt& p = gs.ent[id].pl;
        if (p.type == kEntPlayer) {
            p.damage_dealt = 0;
            p.teleported = 0;
            // The low pflags bits count steps down to zero. While they are nonzero, thinkPlayer
            // keeps the angles set by a spawn or teleport instead of copying the input's.
            if (const uint32_t lock = p.pflags & kAngleLockMask)
                p.pflags = (p.pflags & ~kAngleLockMask) | (lock - 1);
            if (!(gs.input[id].flags & input::kFireShaft)) p.beam = 0;
        }
        if (p.type == kEntPlayer || p.type == kEntSpectator) {
            // The difference is taken as signed so that an input time ahead of the game clock
            // gives a ping of 0 instead of a huge wrapped value.
            const int32_t ping = int32_t(gs.game_time - gs.input[id].time);
            gs.player[id].ping = ping > 0 ? uint16_t(ping) : 0;
        }
    }
    // Every slot thinks before any slot moves, so movement sees the velocities, pickups and frees
    // of this whole step.
    for (int slot = 0; slot < kMaxEntities; ++slot) think(gs, world, slot, dt);
    for (int slot = 0; slot < kMaxEntities; ++slot) move(gs, world, slot, dt);
    return true;
}

// Only the predicted player's slot runs. thinkPlayer skips respawning, firing and touching when
// predicting, so no entities are created.
bool ArenaRules::predict(GameState& gs, const World& world, int id, uint32_t dt) {
    if (id < 0 || id >= kMaxPlayers || gs.ent[id].head.type != kEntPlayer) return false;
    thinkPlayer(gs, world, id, dt, true);
    movePlayer(gs, world, id, dt);
    return true;
}

void ArenaRules::think(GameState& gs, const World& world, int slot, uint32_t dt) {
    gent_t& e = gs.ent[slot];
    switch (e.head.type) {
    case kEntPlayer:
        thinkPlayer(gs, world, slot, dt, false);
        break;
    case kEntEvent:
        // Short-lived entities free themselves once the clock reaches their expire time, making
        // the slot available to alloc_gent on the same step.
        if (gs.game_time >= e.ev.expire) e.head.type = kEntFree;
        break;
    case kEntRailTrail:
    case kEntBeam:
        if (gs.game_time >= e.tr.expire) e.head.type = kEntFree;
        break;
    case kEntRocket:
        if (gs.game_time >= e.rk.expire) e.head.type = kEntFree;
        break;
    case kEntExplosion:
        if (gs.game_time >= e.ex.expire) e.head.type = kEntFree;
        break;
    case kEntItem:
        if (!e.it.present && e.it.respawn_at <= gs.game_time)
            event(gs, world, kEvItemRespawn, slot, 0, 0, nullptr);
        break;
    default:
        break;
    }
}

void ArenaRules::move(GameState& gs, const World& world, int slot, uint32_t dt) {
    const uint16_t type = gs.ent[slot].head.type;
    if (type == kEntPlayer)
        movePlayer(gs, world, slot, dt);
    else if (type == kEntRocket)
        moveRocket(gs, world, slot, seconds(dt));
}

int ArenaRules::newEntity(GameState& gs, uint16_t type) {
    const int slot = alloc_gent(gs);
    if (slot < 0) return -1;
    // Zeroing the whole slot keeps fields left by the slot's previous occupant from leaking into
    // the new entity.
    std::memset(&gs.ent[slot], 0, sizeof(gent_t));
    gs.ent[slot].head.type = type;
    return slot;
}

// This picks one of three consecutive sound slots starting at Death1, drawing from the shared
// generator.
uint32_t ArenaRules::deathSound() {
    return soundCode(SoundSlot(uint32_t(SoundSlot::Death1) + uint32_t(rand() % 3)));
}

void ArenaRules::addEvent(GameState& gs, uint32_t code, Vec3 pos, Vec3 vel, int source) {
    const int slot = newEntity(gs, kEntEvent);
    if (slot < 0) return;
    EventEnt& e = gs.ent[slot].ev;
    e.pos = pos;
    e.vel = vel;
    // Events stay in the state for 1000 ms, long enough to travel in snapshots before think frees
    // them.
    e.expire = gs.game_time + 1000;
    e.code = code;
    e.source = uint32_t(source);
    e.time = gs.game_time;
}

// Each code checks its own indices and skips silently when they fail. Only spawning can report
// failure, and every other code, unknown ones included, returns true.
bool ArenaRules::event(GameState& gs, const World& world, int code, int a, int b, int,
                       const void* d) {
    const bool playerA = a >= 0 && a < kMaxPlayers;
    const bool playerB = b >= 0 && b < kMaxPlayers;
    const bool entityA = a >= 0 && a < kMaxEntities;
    const bool entityB = b >= 0 && b < kMaxEntities;
    switch (code) {
    case kEvResetMap:
        resetMap(gs, world);
        break;
    case kEvCreateItems:
        createItems(gs, world);
        break;
    case kEvCreateTriggers:
        createTriggers(gs, world);
        break;
    case kEvSpawn:
        if (!playerA) {
            m_error << "can't spawn player " << a << ": player does not exist";
            return false;
        }
        return spawnPlayer(gs, world, a);
    case kEvRailHits:
    case kEvBeamHits:
        if (entityA) beamHits(gs, world, a, code == kEvRailHits);
        break;
    case kEvExplosion:
        if (d) explode(gs, world, a, b != 0, *static_cast<const Vec3*>(d));
        break;
    case kEvDamage:
        if (playerA && playerB && d) damage(gs, world, a, b, *static_cast<const damage_t*>(d));
        break;
    case kEvDeath:
        if (playerA && playerB && d) kill(gs, a, b, *static_cast<const damage_t*>(d));
        break;
    case kEvItemRespawn:
        if (entityA && gs.ent[a].head.type == kEntItem) respawnItem(gs, a);
        break;
    case kEvPickup:
        if (playerA && entityB && gs.ent[b].head.type == kEntItem) pickup(gs, a, b);
        break;
    case kEvTrigger:
        if (playerA && entityB && gs.ent[b].head.type == kEntTrigger) fireTrigger(gs, world, a, b);
        break;
    case kEvTelefrag:
        if (playerA) telefrag(gs, world, a);
        break;
    // Both codes rebuild the map and put every player out of play with a one-second respawn. Frags
    // are cleared only when a match starts.
    case kEvStartMatch:
    case kEvEndMatch:
        resetMap(gs, world);
        gs.match_on = code == kEvStartMatch;
        for (int id = 0; id < kMaxPlayers; ++id) {
            PlayerEnt& p = gs.ent[id].pl;
            if (p.type != kEntPlayer) continue;
            putOutOfPlay(gs, id);
            p.join_time = gs.game_time;
            if (code == kEvStartMatch) p.frags = 0;
        }
        break;
    case kEvOutOfPlay:
        if (playerA) putOutOfPlay(gs, a);
        break;
    default:
        break;
    }
    return true;
}

// This wipes every dynamic slot, including events, rockets and trails in flight, before recreating
// items and triggers from the map.
void ArenaRules::resetMap(GameState& gs, const World& world) {
    std::memset(&gs.ent[kFirstDynamicEntity], 0,
                sizeof(gent_t) * (kMaxEntities - kFirstDynamicEntity));
    gs.match_start = gs.game_time;
    createItems(gs, world);
    createTriggers(gs, world);
}

// dead and respawn_at make thinkPlayer fire kEvSpawn once a second has passed.
void ArenaRules::putOutOfPlay(GameState& gs, int id) {
    PlayerEnt& p = gs.ent[id].pl;
    p.health = 0;
    p.armor = 0;
    addEvent(gs, deathSound(), p.pos, p.vel, id);
    p.respawn_at = gs.game_time + 1000;
    p.dead = 1;
}

// chooseSpawn runs before dead is cleared, so a respawn after death takes the distance-weighted
// path while a first spawn takes any free point.
bool ArenaRules::spawnPlayer(GameState& gs, const World& world, int id) {
    PlayerEnt& p = gs.ent[id].pl;
    if (p.type != kEntPlayer) {
        m_error << "can't spawn player " << id << ": player does not exist";
        return false;
    }
    if (!worldq::loaded(world)) {
        m_error << "can't spawn player " << id << ": world not loaded";
        return false;
    }
    if (worldq::spawnCount(world) == 0) {
        m_error << "can't spawn player " << id << ": map contains no spawns";
        return false;
    }
    const size_t spawn = chooseSpawn(gs, world, id);
    const GameVars& v = gs.vars;
    p.pos = p.prev_pos = worldq::spawnPos(world, spawn);
    p.vel = Vec3{0.0f, 0.0f, 0.0f};
    p.yaw = worldq::spawnYaw(world, spawn);
    p.pitch = 0;
    // All timers restart at the current time, so a fresh player can fire, jump and regenerate at
    // once.
    p.next_fire = p.next_jump = p.next_pain = p.next_regen = gs.game_time;
    p.health = int16_t(v.g_start_health);
    p.armor = int16_t(v.g_start_armor);
    p.slugs = int16_t(v.g_start_slugs);
    p.rockets = int16_t(v.g_start_rockets);
    p.cells = int16_t(v.g_start_cells);
    p.dead = 0;
    p.damage_dealt = 0;
    p.beam = 0;
    p.teleported = 1;
    // An angle lock of 2 keeps the spawn yaw past the next step's decrement in advance.
    p.pflags = (p.pflags & ~kAngleLockMask) | 2;
    event(gs, world, kEvTelefrag, id, 0, 0, nullptr);
    return true;
}

// Whether a living player other than id stands within two radii of the point.
bool ArenaRules::spawnOccupied(const GameState& gs, const World& world, int id,
                               size_t spawn) const {
    const Vec3 point = worldq::spawnPos(world, spawn);
    // Two radii is the distance at which two player spheres just touch.
    const float clearance = 2.0f * playerRadius(gs);
    for (int other = 0; other < kMaxPlayers; ++other) {
        if (other != id && isLivingPlayer(gs, other) &&
            length(gs.ent[other].pl.pos - point) <= clearance)
            return true;
    }
    return false;
}

// Every way into the game avoids points where a living player stands. A first spawn (joining,
// or coming back from spectating) takes any free point. After a death, far points are likelier:
// walk the points from the farthest, taking each with even odds.
size_t ArenaRules::chooseSpawn(const GameState& gs, const World& world, int id) const {
    const size_t count = worldq::spawnCount(world);
    const PlayerEnt& p = gs.ent[id].pl;
    if (!p.dead) {
        std::vector<size_t> free;
        for (size_t i = 0; i < count; ++i)
            if (!spawnOccupied(gs, world, id, i)) free.push_back(i);
        // With every point occupied, any point is taken uniformly.
        if (free.empty()) return size_t(rand()) % count;
        return free[size_t(rand()) % free.size()];
    }

    struct Candidate {
        size_t index;
        float distance2;
    };
    std::vector<Candidate> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
        order.push_back({i, lengthSquared(worldq::spawnPos(world, i) - p.pos)});
    // The stable sort keeps equal distances in map order, so the walk is deterministic for a given
    // generator state.
    std::stable_sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance2 > b.distance2;
    });

    // Each point in turn is taken with odds of one half, and the last one takes what remains. With
    // three points that gives 1/2, 1/4 and 1/4. An occupied choice is removed and the walk
    // restarts, and a single remaining point is returned even if occupied.
    for (;;) {
        if (order.size() == 1) return order[0].index;
        size_t chosen = order.size() - 1;
        for (size_t i = 0; i < order.size(); ++i) {
            if (rand() & 1) {
                chosen = i;
                break;
            }
        }
        if (!spawnOccupied(gs, world, id, order[chosen].index)) return order[chosen].index;
        order.erase(order.begin() + std::ptrdiff_t(chosen));
    }
}

}  // namespace va
