// Items and triggers: entities made from the map's records, pickups with their caps, respawns,
// and the teleport, kill and push triggers. Server only: prediction skips touching.
#include "game/rules.h"

#include "game/world_access.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace va {
namespace {

// Kinds are the places of the names in the world's kItemNames and kTriggerNames.
enum ItemKind : uint16_t { kHealth = 0, kRockets = 1, kSlugs = 2, kCells = 3, kArmor = 4 };
enum TriggerKind : uint16_t { kTeleport = 0, kKill = 1, kPush = 2 };

// A player already above 200 leaves the health or armor item in place. A player at exactly 200
// still consumes it, gaining nothing.
constexpr int kHealthArmorCap = 200;

// A linear search where the first exact, case-sensitive match wins, so a name equal to names[1]
// gives 1 and an unmatched name gives -1.
template <size_t N> int kindOf(const std::string& name, const std::string_view (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return int(i);
    return -1;
}

// Ammunition has no cap of its own; the count only must not wrap around its 16 bits.
int16_t addAmmo(int16_t count, int value) {
    // For example, 32000 rounds plus an item worth 1000 clamps to 32767. A negative item value can
    // lower the count, down to -32768.
    return int16_t(std::clamp(int(count) + value, int(std::numeric_limits<int16_t>::min()),
                              int(std::numeric_limits<int16_t>::max())));
}

}  // namespace

// One entity is made per map record with a known name. Unknown names are logged and skipped, so
// entity slots do not line up with record indices.
void ArenaRules::createItems(GameState& gs, const World& world) {
    for (size_t i = 0; i < worldq::itemCount(world); ++i) {
        const std::string& name = worldq::itemName(world, i);
        const int kind = kindOf(name, kItemNames);
        if (kind < 0) {
            std::cerr << "unknown item '" << name << "'." << std::endl;
            continue;
        }
        const int slot = newEntity(gs, kEntItem);
        if (slot < 0) return;  // more records than free slots: the rest are not created
        ItemEnt& item = gs.ent[slot].it;
        item.pos = worldq::itemPos(world, i);
        item.amount = worldq::itemValue(world, i);
        // The respawn time is taken as milliseconds on the game clock; pickup adds it to
        // game_time.
        item.respawn_delay = uint32_t(worldq::itemRespawnTime(world, i));
        // respawn_at is only looked at by think while the item is absent, so 0 here is never acted
        // on.
        item.respawn_at = 0;
        item.present = 1;
        item.respawns = 1;
        item.item_kind = uint16_t(kind);
    }
}

// A trigger entity keeps only its record index. Shape, normal, destination and velocity are read
// from the world through that index each time.
void ArenaRules::createTriggers(GameState& gs, const World& world) {
    for (size_t i = 0; i < worldq::triggerCount(world); ++i) {
        const std::string& name = worldq::triggerName(world, i);
        const int kind = kindOf(name, kTriggerNames);
        if (kind < 0) {
            std::cerr << "unknown trigger '" << name << "'." << std::endl;
            continue;
        }
        const int slot = newEntity(gs, kEntTrigger);
        if (slot < 0) return;
        TriggerEnt& trigger = gs.ent[slot].tg;
        trigger.rearm_at = 0;
        // The index is the record position i, not a count of created triggers, so skipped unknown
        // names do not shift it.
        trigger.index = uint16_t(i);
        trigger.trigger_kind = uint16_t(kind);
    }
}

void ArenaRules::touch(GameState& gs, const World& world, int id) {
    const PlayerEnt& p = gs.ent[id].pl;
    const Vec3 centre = p.pos;
    const float radius = playerRadius(gs);
    const float reach = float(gs.vars.g_itemradius);
    // The loop ends as soon as the player dies, for example from a kill trigger or a telefrag, so
    // later entities are not touched in that step.
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities && !p.dead; ++slot) {
        const gent_t& e = gs.ent[slot];
        if (e.head.type == kEntItem) {
            // Items measure only from the player's centre to the item position, compared squared.
            // Triggers use the player's radius instead.
            if (e.it.present && lengthSquared(e.it.pos - centre) <= reach * reach)
                event(gs, world, kEvPickup, id, slot, 0, nullptr);
        } else if (e.head.type == kEntTrigger) {
            const size_t index = e.tg.index;
            // A trigger whose index is past the loaded world's records is skipped instead of being
            // read.
            if (index >= worldq::triggerCount(world)) continue;
            // Leaving through the front face (moving along the normal) fires nothing.
            if (worldq::triggerTouches(world, index, centre, radius) &&
                dot(worldq::triggerNormal(world, index), p.vel) <= 0.0f)
                event(gs, world, kEvTrigger, id, slot, 0, nullptr);
        }
    }
}

void ArenaRules::pickup(GameState& gs, int id, int slot) {
    PlayerEnt& p = gs.ent[id].pl;
    ItemEnt& item = gs.ent[slot].it;
    // floor, then clamp, keeps the float-to-int conversion defined for any amount, so 25.7 gives
    // 25.
    const int value = int(std::clamp(std::floor(item.amount), -65536.0f, 65536.0f));
    SoundSlot taken = SoundSlot::AmmoTaken;
    switch (item.item_kind) {
    case kHealth:
        if (p.health > kHealthArmorCap) return;  // stays where it is
        p.health = int16_t(std::min(p.health + value, kHealthArmorCap));
        taken = SoundSlot::HealthTaken;
        break;
    case kArmor:
        if (p.armor > kHealthArmorCap) return;
        p.armor = int16_t(std::min(p.armor + value, kHealthArmorCap));
        taken = SoundSlot::ArmorTaken;
        break;
    case kRockets:
        p.rockets = addAmmo(p.rockets, value);
        break;
    case kSlugs:
        p.slugs = addAmmo(p.slugs, value);
        break;
    case kCells:
        p.cells = addAmmo(p.cells, value);
        break;
    // An unknown kind leaves the item present and plays nothing.
    default:
        return;
    }
    item.present = 0;
    // think fires kEvItemRespawn once the clock reaches respawn_at. For example, a pickup at 5000
    // with a delay of 30000 brings the item back at 35000.
    if (item.respawns) item.respawn_at = gs.game_time + item.respawn_delay;
    // The sound sits at the item position but names the player as its source.
    addEvent(gs, soundCode(taken, kFollowListener), item.pos, Vec3{}, id);
}

void ArenaRules::respawnItem(GameState& gs, int slot) {
    ItemEnt& item = gs.ent[slot].it;
    item.present = 1;
    // Unlike a pickup, the respawn sound names the item slot as its source.
    addEvent(gs, soundCode(SoundSlot::ItemBack), item.pos, Vec3{}, slot);
}

void ArenaRules::fireTrigger(GameState& gs, const World& world, int id, int slot) {
    PlayerEnt& p = gs.ent[id].pl;
    TriggerEnt& trigger = gs.ent[slot].tg;
    const size_t index = trigger.index;
    if (index >= worldq::triggerCount(world)) return;
    switch (trigger.trigger_kind) {
    case kTeleport:
        addEvent(gs, soundCode(SoundSlot::Departure), p.pos, Vec3{}, slot);
        p.pos = p.prev_pos = worldq::triggerDestination(world, index);
        p.vel = worldq::triggerVelocity(world, index);
        p.yaw = worldq::triggerYaw(world, index);
        p.pitch = worldq::triggerPitch(world, index);
        // The low lock bits are set to 1. advance lowers them by one each step, and thinkPlayer
        // copies input angles only while they are zero or when predicting.
        p.pflags = (p.pflags & ~kAngleLockMask) | 1;
        p.teleported = 1;
        // Any living player standing at the destination is dealt with by telefrag.
        event(gs, world, kEvTelefrag, id, 0, 0, nullptr);
        gs.ent[slot].tg.rearm_at = gs.game_time;
        break;
    case kKill: {
        damage_t d{};
        // The damage equals health plus armor so that one hit removes both.
        d.amount = uint16_t(p.health + p.armor);
        d.kind = kDamageKillTrigger;
        event(gs, world, kEvDamage, id, id, 0, &d);
        gs.ent[slot].tg.rearm_at = gs.game_time;
        break;
    }
    case kPush:
        p.vel = worldq::triggerVelocity(world, index);
        addEvent(gs, soundCode(SoundSlot::Jump), p.pos, p.vel, id);
        // Push triggers rearm 100 ms after firing, while teleport and kill triggers rearm at the
        // current time.
        gs.ent[slot].tg.rearm_at = gs.game_time + 100;
        break;
    default:
        break;
    }
}

}  // namespace va
