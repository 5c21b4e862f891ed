/*
 * Turns scripted intents into view angles and move keys, and tests the game state for the moments
 * a tutorial waits on. Angles are 16-bit input units, with a whole turn being 65535, so yaw wraps
 * while pitch stays signed. An Order is a lambda built once and called every frame by the director
 * with the live state, returning an Intent. A Condition is a lambda that the director's until()
 * polls after each frame. The item helpers find the item nearest a point by scanning the dynamic
 * entities, so a point only has to lie closer to its item than to any other.
 */
#include "demogen/orders.h"

#include "game/angles.h"
#include "game/input_cmd.h"
#include "game/world_access.h"

#include <cmath>
#include <numbers>

namespace va::demogen {
namespace {

// Convert radians or degrees into input units, where a full turn is 65535 units.
constexpr float kUnitsPerRadian = 65535.0f / (2.0f * std::numbers::pi_v<float>);
constexpr float kUnitsPerDegree = 65535.0f / 360.0f;
// Running stops this close to the goal (horizontally), instead of circling round it.
constexpr float kArrived = 120.0f;
// Steering in the air stops this close to the goal (horizontally).
constexpr float kSteeredNear = 200.0f;
// The events of a pickup (ammunition, armour, health), at the item, naming the player.
constexpr uint32_t kPickupEventFirst = 275, kPickupEventLast = 277;

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The item slot whose position is nearest the point, or -1.
int itemNear(const GameState& gs, Vec3 point) {
    // Distances are compared squared, which avoids a square root per entity. Ties keep the lower
    // slot, because the test is strict.
    int best = -1;
    float bestDistance = 0.0f;
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot) {
        if (gs.ent[slot].head.type != kEntItem) continue;
        const float d = lengthSquared(gs.ent[slot].it.pos - point);
        if (best < 0 || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    return best;
}

// The fire button of the weapon to use at that distance, by the ammunition held.
uint32_t bestWeapon(const GameState& gs, const PlayerEnt& me, float distance) {
    // The shaft is used only with cells and inside 80% of its range. With g_shaftrange 768, for
    // example, that is under 614.4 units. Otherwise rail, then rockets, and rail again when no
    // ammunition is held.
    if (me.cells > 0 && distance < 0.8f * float(gs.vars.g_shaftrange)) return input::kFireShaft;
    if (me.slugs > 0) return input::kFireRail;
    if (me.rockets > 0) return input::kFireRocket;
    return input::kFireRail;
}

// The move keys (of the eight patterns) nearest a horizontal direction, seen from yaw.
uint32_t moveKeysTowards(Vec3 direction, uint16_t yaw) {
    const float sy = angleSin(yaw), cy = angleCos(yaw);
    const Vec3 d = normalizeByReciprocal(Vec3{direction.x, 0.0f, direction.z});
    // Splits the horizontal direction into a part along the view and a part to its right. Each
    // part beyond 0.38 adds one key, so (0.71, 0.71) gives two keys and a straight line gives one.
    const float forward = d.x * sy - d.z * cy, right = d.x * cy + d.z * sy;
    constexpr float kLimit = 0.38f;  // about cos 67.5 degrees: the eight sectors
    uint32_t keys = 0;
    if (forward > kLimit) keys |= input::kForward;
    if (forward < -kLimit) keys |= input::kBack;
    if (right > kLimit) keys |= input::kRight;
    if (right < -kLimit) keys |= input::kLeft;
    return keys;
}

}  // namespace

const ItemEnt* itemNearest(const GameState& gs, Vec3 point) {
    const int slot = itemNear(gs, point);
    return slot >= 0 ? &gs.ent[slot].it : nullptr;
}

uint16_t yawTowards(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    // With d = (1, 0, 0), atan2(1, -0) is pi/2, which gives 16384, the same value yawDegrees(90)
    // returns. A westward d gives -16384, and the mask wraps it to 49152.
    return uint16_t(int32_t(std::lround(std::atan2(d.x, -d.z) * kUnitsPerRadian)) & 0xffff);
}

int16_t pitchTowards(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    // Negated so that a target below gives a positive pitch. For example, d.y = -1 with a
    // horizontal distance of 1 gives pi/4, which is 8192 units.
    return int16_t(std::lround(-std::atan2(d.y, std::hypot(d.x, d.z)) * kUnitsPerRadian));
}

uint16_t yawDegrees(float degrees) {
    return uint16_t(int32_t(std::lround(degrees * kUnitsPerDegree)) & 0xffff);
}

int16_t pitchDegrees(float degrees) { return int16_t(std::lround(degrees * kUnitsPerDegree)); }

// Only y moves; x and z stay as given.
Vec3 onFloor(float x, float y, float z) { return {x, y + 216.0f, z}; }

uint32_t stepOffItems(const GameState& gs, int slot, float clearance) {
    const Vec3 pos = gs.ent[slot].pl.pos;
    const int item = itemNear(gs, pos);
    if (item < 0) return 0;
    const Vec3 away = pos - gs.ent[item].it.pos;
    // Beyond the clearance, no keys are returned and the player keeps its own control.
    if (lengthSquared(away) > clearance * clearance) return 0;
    // Straight above or below it, any way off will do.
    const bool level = std::hypot(away.x, away.z) > 1.0f;
    // When the horizontal offset is 1 unit or less, +z is used as an arbitrary way off.
    return moveKeysTowards(level ? away : Vec3{0.0f, 0.0f, 1.0f}, gs.input[slot].yaw);
}

Order runTo(Vec3 goal, uint32_t extra) {
    return [goal, extra](const GameState& gs, int slot) {
        const Vec3 pos = gs.ent[slot].pl.pos;
        const uint16_t yaw = gs.input[slot].yaw;
        // Once arrived, the view keeps its present yaw and only the extra buttons are held.
        if (horizontalDistance(pos, goal) < kArrived) return Intent{yaw, 0, extra, 0};
        // The keys follow the goal at once; the view pans after them.
        return Intent{yawTowards(pos, goal), 0, moveKeysTowards(goal - pos, yaw) | extra, 0};
    };
}

Order hold(uint16_t yaw, int16_t pitch, uint32_t buttons) {
    return [=](const GameState&, int) { return Intent{yaw, pitch, buttons, 0}; };
}

Order lookAt(Vec3 point) {
    return [=](const GameState& gs, int slot) {
        const Vec3 from = gs.ent[slot].pl.pos;
        return Intent{yawTowards(from, point), pitchTowards(from, point), 0, 0};
    };
}

Order shoot(int target, uint32_t fire, uint32_t buttons) {
    return [=](const GameState& gs, int slot) {
        const Vec3 from = gs.ent[slot].pl.pos;
        const PlayerEnt& t = gs.ent[target].pl;
        Vec3 at = t.pos;
        if (fire == input::kFireRocket) {
            // Rocket lead: for example, 1000 units away at 1000 units a second is one second of
            // flight, so it aims at where the target's velocity carries it in that time. It then
            // aims one player radius lower, at the feet.
            const float flight = length(t.pos - from) / float(gs.vars.g_rocketspeed);
            at = t.pos + t.vel * flight;
            at.y -= float(gs.vars.g_player_radius);
        }
        // The fire button is withheld from a dead or absent target, but the held buttons stay.
        const bool targetUp = t.type == kEntPlayer && !t.dead;
        return Intent{yawTowards(from, at), pitchTowards(from, at), buttons, targetUp ? fire : 0u};
    };
}

Order runFighting(const World& world, Vec3 goal, int enemy) {
    // The world is captured by reference, so it must outlive every copy of this order.
    return [&world, goal, enemy](const GameState& gs, int slot) {
        const PlayerEnt& me = gs.ent[slot].pl;
        const PlayerEnt& them = gs.ent[enemy].pl;
        Hit wall;
        const bool inSight = them.type == kEntPlayer && !them.dead &&
                             !worldq::traceRay(world, me.pos, them.pos - me.pos, 1.0f, wall);
        // With no line of sight, this is plain runTo, with the view turned towards the goal.
        if (!inSight) return runTo(goal)(gs, slot);
        const uint32_t fire = bestWeapon(gs, me, length(them.pos - me.pos));
        Intent intent = shoot(enemy, fire)(gs, slot);
        if (horizontalDistance(me.pos, goal) >= kArrived)
            intent.buttons = moveKeysTowards(goal - me.pos, gs.input[slot].yaw);
        return intent;
    };
}

Order steerTo(Vec3 goal, int16_t pitch) {
    return [=](const GameState& gs, int slot) {
        const PlayerEnt& me = gs.ent[slot].pl;
        const Vec3 offset{goal.x - me.pos.x, 0.0f, goal.z - me.pos.z};
        // Close enough: the keys are left to the director, which keeps the camera out of an
        // item the goal may be.
        if (length(offset) < kSteeredNear) return Intent{gs.input[slot].yaw, pitch, 0, 0};
        // The wanted velocity: twice the distance per second, at most a run's speed.
        Vec3 wanted = offset * 2.0f;
        // Wanted speed: 1000 units away gives 2000; 2000 away gives 4000, which is capped to 2500.
        if (length(wanted) > 2500.0f) wanted = normalizeByReciprocal(wanted) * 2500.0f;
        const Vec3 error{wanted.x - me.vel.x, 0.0f, wanted.z - me.vel.z};
        const uint16_t view = gs.input[slot].yaw;
        // The view turns only while the goal is over 300 units off. Between 200 and 300 units it
        // holds, so it does not swing as the goal passes.
        const uint16_t yaw = length(offset) > 300.0f ? yawTowards(me.pos, goal) : view;
        // Keys push against the velocity error rather than towards the goal. An error of 150 or
        // less holds no key, to avoid jitter.
        const uint32_t keys = length(error) > 150.0f ? moveKeysTowards(error, view) : 0;
        return Intent{yaw, pitch, keys, 0};
    };
}

Order pace(Vec3 a, Vec3 b) {
    // The direction flag is shared by every copy of the returned function, so copies of the order
    // stay in step.
    auto towardsB = std::make_shared<bool>(true);
    return [=](const GameState& gs, int slot) {
        const Vec3 pos = gs.ent[slot].pl.pos;
        // Within 300 units of the present goal, it turns round to the other point.
        if (horizontalDistance(pos, *towardsB ? b : a) < 300.0f) *towardsB = !*towardsB;
        const Vec3 goal = *towardsB ? b : a;
        return Intent{yawTowards(pos, goal), 0, input::kForward, 0};
    };
}

Order idle() {
    return [](const GameState& gs, int slot) {
        return Intent{gs.input[slot].yaw, gs.input[slot].pitch, 0, 0};
    };
}

Condition near(int slot, Vec3 goal, float radius) {
    return [=](const GameState& gs) {
        return horizontalDistance(gs.ent[slot].pl.pos, goal) <= radius;
    };
}

Condition hurtBelow(int slot, int healthAndArmour) {
    return [=](const GameState& gs) {
        const PlayerEnt& p = gs.ent[slot].pl;
        // The test is strict, so passing the present total of health and armour fires on any loss.
        return p.health + p.armor < healthAndArmour;
    };
}

Condition dead(int slot) {
    return [=](const GameState& gs) { return gs.ent[slot].pl.dead != 0; };
}

Condition alive(int slot) {
    return [=](const GameState& gs) { return gs.ent[slot].pl.dead == 0; };
}

Condition teleported(int slot) {
    return [=](const GameState& gs) { return gs.ent[slot].pl.teleported != 0; };
}

Condition launched(int slot) {
    return [=](const GameState& gs) {
        // The upward speed must exceed one and a half jump speeds, which a jump alone cannot
        // reach.
        return gs.ent[slot].pl.vel.y > 1.5f * float(gs.vars.g_jumpspeed);
    };
}

Condition landedOn(const World& world, int slot, float floorY) {
    return [&world, slot, floorY](const GameState& gs) {
        const PlayerEnt& p = gs.ent[slot].pl;
        const float radius = float(gs.vars.g_player_radius);
        // A centre lower than one radius above floorY (with 10 units of slack) means a lower
        // floor, which does not count.
        if (p.dead || p.pos.y < floorY + radius - 10.0f) return false;
        // The ground test of the movement rules: a floor within 5 units below.
        Hit hit;
        // A floor within 5 units must be found, and its normal.y above 0.7 rejects steep slopes.
        return worldq::sweepSphere(world, p.pos, radius, Vec3{0.0f, -1.0f, 0.0f}, 5.0f, hit) &&
               hit.normal.y > 0.7f;
    };
}

Condition fired(int slot, uint16_t entityType) {
    return [=](const GameState& gs) {
        for (int e = kFirstDynamicEntity; e < kMaxEntities; ++e) {
            const gent_t& g = gs.ent[e];
            if (g.head.type != entityType) continue;
            // Rockets keep their owner in rk and every other type keeps it in tr, so any type that
            // is not a rocket is read through tr.
            const uint32_t owner = entityType == kEntRocket ? g.rk.owner : g.tr.owner;
            if (owner == uint32_t(slot)) return true;
        }
        return false;
    };
}

Condition took(int slot, Vec3 point) {
    return [=](const GameState& gs) {
        const int item = itemNear(gs, point);
        if (item < 0) return false;
        for (int e = kFirstDynamicEntity; e < kMaxEntities; ++e) {
            const EventEnt& ev = gs.ent[e].ev;
            // The pickup event must be from this very frame, from this slot, and at exactly the
            // item's position. An older event or a pickup elsewhere does not count.
            if (ev.type == kEntEvent && ev.time == gs.game_time && ev.source == uint32_t(slot) &&
                ev.code >= kPickupEventFirst && ev.code <= kPickupEventLast &&
                ev.pos == gs.ent[item].it.pos)
                return true;
        }
        return false;
    };
}

Condition itemBack(Vec3 point) {
    return [=](const GameState& gs) {
        const int item = itemNear(gs, point);
        // Once an item has been taken, it is found again only while present is set.
        return item >= 0 && gs.ent[item].it.present;
    };
}

Condition itemDueWithin(Vec3 point, uint32_t ms) {
    return [=](const GameState& gs) {
        const int item = itemNear(gs, point);
        if (item < 0) return false;
        const ItemEnt& it = gs.ent[item].it;
        // True if the item is present, or if its respawn_at falls no later than ms from now.
        return it.present || it.respawn_at <= gs.game_time + ms;
    };
}

}  // namespace va::demogen
