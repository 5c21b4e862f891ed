// Weapons and damage: firing, rail trails, lightning beams, rockets and explosions, the damage
// pipeline with armour and knockback, deaths with their messages, frags and telefrags. Server
// only: prediction never fires.
#include "game/rules.h"

#include "game/death_messages.h"
#include "game/random.h"
#include "game/world_access.h"

#include <cmath>
#include <cstring>
#include <string>

namespace va {
namespace {

// Ray length when no wall is hit; the trail then ends this far along the unit aim.
constexpr float kRailRange = 100000.0f;
constexpr uint32_t kRocketLifeMs = 10000;
constexpr uint32_t kExplosionLifeMs = 500;
constexpr uint32_t kPainRepeatMs = 333;
constexpr uint32_t kShaftSoundRepeatMs = 67;

damage_t makeDamage(uint16_t amount, uint16_t kind, bool knockback, Vec3 dir) {
    damage_t d{};
    d.amount = amount;
    d.kind = kind;
    d.knockback = knockback ? 1 : 0;
    d.dir = dir;
    return d;
}

// Spends one unit when there is any; a shot without ammunition is weak.
bool takeAmmo(int16_t& count) {
    if (count <= 0) return false;
    --count;
    return true;
}

}  // namespace

void ArenaRules::fire(GameState& gs, const World& world, int id) {
    PlayerEnt& p = gs.ent[id].pl;
    const InputCmd& cmd = gs.input[id];
    // The kill command wins over firing and ignores the reload. Health plus armour always takes
    // health to zero, whatever armour absorbs: health 100, armour 50 and absorb 0.66 give amount
    // 150, absorbed 99, loss 51 + 49 = 100.
    if (cmd.flags & input::kKill) {
        const damage_t d = makeDamage(uint16_t(p.health + p.armor), kDamageSuicide, false, Vec3{});
        event(gs, world, kEvDamage, id, id, 0, &d);
        return;
    }
    // Still reloading: no shot this step.
    if (p.next_fire > gs.game_time) return;
    const Vec3 aim = lookDirection(cmd.yaw, uint16_t(cmd.pitch));
    // Only one weapon fires per step: rail first, then rocket, then lightning when several flags
    // are set.
    if (cmd.flags & input::kFireRail)
        fireRail(gs, world, id, aim);
    else if (cmd.flags & input::kFireRocket)
        fireRocket(gs, id, aim);
    else if (cmd.flags & input::kFireShaft)
        fireShaft(gs, world, id, aim);
}

void ArenaRules::fireRail(GameState& gs, const World& world, int id, Vec3 aim) {
    PlayerEnt& p = gs.ent[id].pl;
    // Ammunition is spent first; an empty weapon still fires, but the shot is weak.
    const bool full = takeAmmo(p.slugs);
    // With no free slot there is no trail and so no hits, but the sound and the reload still
    // apply.
    const int slot = newEntity(gs, kEntRailTrail);
    if (slot >= 0) {
        TraceEnt& t = gs.ent[slot].tr;
        t.start = p.pos;
        t.dir = aim;
        // A map that is not closed lets the rail fly its whole range, still hitting players.
        Hit hit;
        // The aim is a unit vector, so hit.t is a distance; it becomes the trail's length, the
        // bound that beamHits uses.
        const bool wall = worldq::traceRay(world, p.pos, aim, kRailRange, hit);
        t.end = wall ? hit.point : p.pos + aim * kRailRange;
        t.length = wall ? hit.t : kRailRange;
        t.expire = gs.game_time + gs.vars.g_railtrailtime;
        t.owner = uint32_t(id);
        t.time = gs.game_time;
        t.full = full;
    }
    addEvent(gs, soundCode(SoundSlot::RailFired, kFollowsPlayer), p.pos, p.vel, id);
    // Hits go through the event dispatcher after the firing sound's event entity is made.
    if (slot >= 0) event(gs, world, kEvRailHits, slot, 0, 0, nullptr);
    p.next_fire = gs.game_time + gs.vars.g_railreload;
}

void ArenaRules::fireRocket(GameState& gs, int id, Vec3 aim) {
    PlayerEnt& p = gs.ent[id].pl;
    const bool full = takeAmmo(p.rockets);
    // The rocket starts at the player's centre; its velocity is the aim scaled by g_rocketspeed,
    // and the firing sound carries that velocity too.
    const Vec3 vel = aim * float(gs.vars.g_rocketspeed);
    const int slot = newEntity(gs, kEntRocket);
    if (slot >= 0) {
        RocketEnt& r = gs.ent[slot].rk;
        r.pos = p.pos;
        r.vel = vel;
        r.expire = gs.game_time + kRocketLifeMs;
        r.owner = uint32_t(id);
        r.time = gs.game_time;
        r.full = full;
    }
    addEvent(gs, soundCode(SoundSlot::RocketFired, kFollowsPlayer), p.pos, vel, id);
    p.next_fire = gs.game_time + gs.vars.g_rocketreload;
}

void ArenaRules::fireShaft(GameState& gs, const World& world, int id, Vec3 aim) {
    PlayerEnt& p = gs.ent[id].pl;
    const GameVars& v = gs.vars;
    const bool full = takeAmmo(p.cells);
    const float range = float(v.g_shaftrange);
    // Aims a beam from the player to the first wall or to g_shaftrange. It sets the expiry two
    // reload periods ahead, e.g. g_shaftreload 50 gives game_time + 100.
    auto aimAt = [&](TraceEnt& beam) {
        beam.start = p.pos;
        beam.dir = aim;
        beam.full = full;
        Hit hit;
        const bool wall = worldq::traceRay(world, p.pos, aim, range, hit);
        beam.end = wall ? hit.point : p.pos + aim * range;
        beam.length = wall ? hit.t : range;
        beam.expire = gs.game_time + 2u * v.g_shaftreload;
    };

    int slot = int(p.beam);
    // p.beam is reused only while it names a dynamic slot that still holds a beam owned by this
    // player; otherwise a new beam is made.
    const bool reaim = slot >= kFirstDynamicEntity && slot < kMaxEntities &&
                       gs.ent[slot].head.type == kEntBeam && gs.ent[slot].tr.owner == uint32_t(id);
    if (reaim) {
        TraceEnt& beam = gs.ent[slot].tr;
        beam.prev_start = beam.start;
        beam.prev_end = beam.end;
        beam.prev_time = beam.time;
        aimAt(beam);
        beam.time = gs.game_time;
        if (gs.game_time >= beam.next_sound) {
            addEvent(gs, soundCode(SoundSlot::ShaftFired, kFollowsPlayer), p.pos, p.vel, id);
            beam.next_sound = gs.game_time + kShaftSoundRepeatMs;
        }
    } else {
        slot = newEntity(gs, kEntBeam);
        p.beam = 0;  // never left naming a slot that holds no beam of ours
        if (slot >= 0) {
            TraceEnt& beam = gs.ent[slot].tr;
            aimAt(beam);
            beam.owner = uint32_t(id);
            beam.time = gs.game_time;
            beam.prev_start = beam.start;
            beam.prev_end = beam.end;
            beam.prev_time = 0;
            beam.next_sound = gs.game_time + kShaftSoundRepeatMs;
            p.beam = uint32_t(slot);
        }
        addEvent(gs, soundCode(SoundSlot::ShaftFired, kFollowsPlayer), p.pos, p.vel, id);
    }
    if (slot >= 0) event(gs, world, kEvBeamHits, slot, 0, 0, nullptr);
    p.next_fire = gs.game_time + v.g_shaftreload;
}

// Everyone on the ray up to the wall is hit once, in slot order: the rail passes through players.
void ArenaRules::beamHits(GameState& gs, const World& world, int slot, bool rail) {
    const TraceEnt& t = gs.ent[slot].tr;
    // Nothing happens unless the slot holds the asked kind of trace and its owner is a player
    // index.
    if (t.type != (rail ? kEntRailTrail : kEntBeam) || t.owner >= uint32_t(kMaxPlayers)) return;
    const int owner = int(t.owner);
    const GameVars& v = gs.vars;
    uint16_t amount = rail ? v.g_rail_damage : v.g_shaftdamage;
    // A weak shot is divided down with floor, e.g. 100 with g_weakfactor 4 gives 25.
    if (!t.full) amount = divideAmount(amount, v.g_weakfactor);
    const damage_t d = makeDamage(amount, rail ? kDamageRail : kDamageShaft, true, t.dir);
    const Vec3 start = t.start, dir = t.dir;
    // The trace length bounds the sphere tests, so players behind the wall are not hit.
    const float bound = t.length;
    // The loop does not stop at the first player hit, for the lightning beam as well as the rail.
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (j == owner || !isLivingPlayer(gs, j)) continue;
        Hit hit;
        if (raySphere(start, dir, gs.ent[j].pl.pos, playerRadius(gs), bound, hit))
            event(gs, world, kEvDamage, owner, j, 0, &d);
    }
}

void ArenaRules::moveRocket(GameState& gs, const World& world, int slot, float dt) {
    RocketEnt& r = gs.ent[slot].rk;
    const GameVars& v = gs.vars;
    Hit hit;
    // The velocity is the ray's direction and dt its bound, so hit.t is the time into this step at
    // which the path meets a wall.
    bool exploded = worldq::traceRay(world, r.pos, r.vel, dt, hit);
    // The impact point is pulled back to 99% of the hit time so it lies just short of the surface.
    Vec3 impact = exploded ? r.pos + r.vel * (0.99f * hit.t) : Vec3{};
    float bound = exploded ? hit.t : dt;
    int victim = -1;
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (uint32_t(j) == r.owner || !isLivingPlayer(gs, j)) continue;
        // bound shrinks to each hit, so a later player replaces the victim only when the rocket
        // reaches it sooner; the victim ends as the first player struck.
        if (!raySphere(r.pos, r.vel, gs.ent[j].pl.pos, playerRadius(gs), bound, hit)) continue;
        victim = j;
        exploded = true;
        impact = r.pos + r.vel * (0.99f * hit.t);
        bound = hit.t;
    }
    if (!exploded) {
        r.pos += r.vel * dt;
        return;
    }
    // An owner outside the player range becomes -1, which leaves out the direct hit here and the
    // splash in explode.
    const int owner = r.owner < uint32_t(kMaxPlayers) ? int(r.owner) : -1;
    const bool full = r.full != 0;
    if (victim >= 0 && owner >= 0) {
        // Direct damage scales g_rocketdamage by player radius over rocket radius, rounded up,
        // e.g. 100 * 20 / 100 = 20.
        uint16_t amount = toAmount(std::ceil(float(v.g_rocketdamage) * float(v.g_player_radius) /
                                             float(v.g_rocketradius)));
        if (!full) amount = divideAmount(amount, v.g_weakfactor);
        const damage_t d = makeDamage(amount, kDamageRocket, true, normalizeByReciprocal(r.vel));
        event(gs, world, kEvDamage, owner, victim, 0, &d);
    }
    addEvent(gs, soundCode(SoundSlot::RocketExplosion), impact, Vec3{}, slot);
    gs.ent[slot].rk.expire = gs.game_time;  // freed in the next step
    gs.ent[slot].rk.pos = impact;
    event(gs, world, kEvExplosion, owner, full, 0, &impact);
}

void ArenaRules::explode(GameState& gs, const World& world, int owner, bool full, Vec3 at) {
    const int slot = newEntity(gs, kEntExplosion);
    if (slot < 0) return;  // no explosion, no splash
    ExplosionEnt& e = gs.ent[slot].ex;
    e.pos = at;
    e.expire = gs.game_time + kExplosionLifeMs;
    e.owner = uint32_t(owner);
    e.time = gs.game_time;
    e.full = full;
    if (owner < 0 || owner >= kMaxPlayers) return;

    const GameVars& v = gs.vars;
    const float radius = float(v.g_rocketradius);
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (!isLivingPlayer(gs, j)) continue;
        const Vec3 pos = gs.ent[j].pl.pos;
        const float dist = length(pos - at);
        if (dist > radius) continue;
        Hit wall;
        // The ray runs from the player with at - pos as its direction and bound 1, so it covers
        // just the segment to the centre.
        if (worldq::traceRay(world, pos, at - pos, 1.0f, wall)) continue;  // no line of sight
        // Damage falls off linearly with distance, e.g. g_rocketdamage 100, radius 100 and
        // distance 25 give 75; g_selffactor 2 then leaves the owner 37.
        uint16_t amount = toAmount(std::floor(float(v.g_rocketdamage) * (1.0f - dist / radius)));
        if (j == owner) amount = divideAmount(amount, v.g_selffactor);
        if (!full) amount = divideAmount(amount, v.g_weakfactor);
        const damage_t d = makeDamage(amount, kDamageSplash, true, normalizeByReciprocal(pos - at));
        event(gs, world, kEvDamage, owner, j, 0, &d);
    }
}

void ArenaRules::damage(GameState& gs, const World& world, int attacker, int victim,
                        const damage_t& d) {
    PlayerEnt& p = gs.ent[victim].pl;
    const GameVars& v = gs.vars;
    if (attacker != victim) {
        PlayerEnt& a = gs.ent[attacker].pl;
        // Dealt damage counts the whole amount before armour and leaves out self-damage.
        a.damage_dealt = uint16_t(a.damage_dealt + d.amount);
    }
    // Armour takes floor(amount * g_armorabsorb) and health takes the rest. When armour falls
    // short, the remainder also goes to health: amount 100, absorb 0.66 and armour 40 give loss 34
    // + 26 = 60, with armour 0.
    const int absorbed = int(std::floor(float(d.amount) * v.g_armorabsorb));
    int loss = int(d.amount) - absorbed;
    if (p.armor < absorbed) {
        loss += absorbed - p.armor;
        p.armor = 0;
    } else {
        p.armor = int16_t(p.armor - absorbed);
    }
    p.health = int16_t(p.health - loss);
    // Knockback uses the full amount, not only the part that got past armour.
    if (d.knockback) p.vel += d.dir * float(int(d.amount) * int(v.g_knockback));
    if (p.health <= 0) {
        event(gs, world, kEvDeath, attacker, victim, 0, &d);
        return;
    }
    if (gs.game_time >= p.next_pain) {
        // The pain sound depends on the health left and repeats at most every kPainRepeatMs.
        const SoundSlot pain = p.health <= 25   ? SoundSlot::PainBelow25
                               : p.health <= 50 ? SoundSlot::PainBelow50
                               : p.health <= 75 ? SoundSlot::PainBelow75
                                                : SoundSlot::PainAbove75;
        addEvent(gs, soundCode(pain), p.pos, p.vel, victim);
        p.next_pain = gs.game_time + kPainRepeatMs;
    }
}

void ArenaRules::kill(GameState& gs, int killer, int victim, const damage_t& d) {
    PlayerEnt& p = gs.ent[victim].pl;
    // A second death of a player who is already dead changes no frags and writes no message.
    if (p.dead) return;
    const bool self = killer == victim;
    if (m_messages)
        *m_messages << deathMessage(playerName(gs, killer), playerName(gs, victim), self, d.kind)
                    << std::endl;
    // Frags change only while a match is on: a suicide costs the victim one frag, and any other
    // kill gives the killer one.
    if (gs.match_on) {
        if (self)
            p.frags = int16_t(p.frags - 1);
        else
            gs.ent[killer].pl.frags = int16_t(gs.ent[killer].pl.frags + 1);
    }
    addEvent(gs, deathSound(), p.pos, p.vel, victim);
    p.respawn_at = gs.game_time + 1000;
    p.dead = 1;
}

// After a spawn or a teleport: anyone within two radii of the arrival point dies.
void ArenaRules::telefrag(GameState& gs, const World& world, int id) {
    const PlayerEnt& p = gs.ent[id].pl;
    addEvent(gs, soundCode(SoundSlot::Arrival, kFollowListener), p.pos, p.vel, id);
    // Two player spheres overlap when their centres are within two radii, e.g. radius 16 gives
    // reach 32.
    const float reach = 2.0f * playerRadius(gs);
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (j == id || !isLivingPlayer(gs, j)) continue;
        const PlayerEnt& other = gs.ent[j].pl;
        if (length(other.pos - p.pos) > reach) continue;
        // Health plus armour is lethal whatever armour absorbs; the damage is credited to the
        // arriving player, without knockback.
        const damage_t d =
            makeDamage(uint16_t(other.health + other.armor), kDamageTelefrag, false, Vec3{});
        event(gs, world, kEvDamage, id, j, 0, &d);
    }
}

}  // namespace va
