/*
 * Builds the line that announces a death from names and a damage kind. It reads such a line back
 * by rebuilding every wording for the in-use slots of a state until one matches exactly.
 * selfDeathKind tells deaths of the victim's own doing apart by scanning dynamic entities for a
 * kill trigger or an own explosion at the moment of death.
 */
#include "game/death_messages.h"

#include "world/world.h"

#include <algorithm>
#include <iterator>

namespace va {
namespace {

bool inUse(const GameState& gs, int slot) {
    const uint16_t type = gs.ent[slot].head.type;
    return type == kEntPlayer || type == kEntSpectator;
}

// Kinds with a wording of their own; the default wording stands for every other kind.
constexpr uint16_t kWordedKinds[] = {kDamageRail, kDamageSplash, kDamageRocket, kDamageShaft,
                                     kDamageTelefrag};

// A trigger's kind is its place in the list of trigger names.
const uint16_t kKillTriggerKind =
    uint16_t(std::find(std::begin(kTriggerNames), std::end(kTriggerNames), "trigger_kill") -
             std::begin(kTriggerNames));

// A player's death sets respawn_at a second after it.
constexpr uint32_t kDeadMillis = 1000;

}  // namespace

// self overrides kind and ignores the killer; an unlisted kind, 0 included, takes the plain
// wording.
std::string deathMessage(const std::string& k, const std::string& v, bool self, uint16_t kind) {
    if (self) return "'" + v + "' just couldn't take it anymore.";
    switch (kind) {
    case kDamageRail:
        return "'" + k + "' railed '" + v + "' until he died from getting railed too much.";
    case kDamageSplash:
        return "'" + k + "' totally devastated poor '" + v + "' with his skillful rocket spam.";
    case kDamageRocket:
        return "'" + k + "' fed '" + v + "' a face-full of rocket loving.";
    case kDamageShaft:
        return "'" + k + "' lightning gunned '" + v + "' with his shaft.";
    case kDamageTelefrag:
        return "'" + k + "' telefragged '" + v + "'.  And '" + v + "' was like, 'OMG!'";
    default:
        return "'" + k + "' killed '" + v + "'.";
    }
}

bool readDeathMessage(const std::string& text, const GameState& gs, AnnouncedDeath& death) {
    // Every wording starts with a quoted name: most lines are passed over at once.
    if (text.empty() || text[0] != '\'') return false;
    // Victims are tried in slot order. Each is matched first against the self wording, then
    // against every other in-use killer in slot order, with each worded kind and then the plain
    // one; when names repeat, the first match in this order wins.
    for (int victim = 0; victim < kMaxPlayers; ++victim) {
        if (!inUse(gs, victim)) continue;
        const std::string victimName = playerName(gs, victim);
        if (text == deathMessage("", victimName, true, 0)) {
            death = {victim, victim, kDamageSuicide};
            return true;
        }
        for (int killer = 0; killer < kMaxPlayers; ++killer) {
            if (killer == victim || !inUse(gs, killer)) continue;
            const std::string killerName = playerName(gs, killer);
            for (const uint16_t kind : kWordedKinds)
                if (text == deathMessage(killerName, victimName, false, kind)) {
                    death = {killer, victim, kind};
                    return true;
                }
            if (text == deathMessage(killerName, victimName, false, 0)) {
                death = {killer, victim, 0};
                return true;
            }
        }
    }
    return false;
}

// Returns "" for an unreadable line, another victim's death, or a death of the victim's own doing.
std::string killerAnnouncedIn(const std::string& text, const GameState& gs, int victimSlot) {
    AnnouncedDeath death;
    if (!readDeathMessage(text, gs, death) || death.victim != victimSlot ||
        death.killer == victimSlot)
        return "";
    return playerName(gs, death.killer);
}

uint16_t selfDeathKind(const GameState& gs, int victim) {
    // A slot out of range, or one not holding a dead player, falls back to kDamageSuicide.
    if (victim < 0 || victim >= kMaxPlayers) return kDamageSuicide;
    const PlayerEnt& p = gs.ent[victim].pl;
    if (p.type != kEntPlayer || !p.dead) return kDamageSuicide;
    // respawn_at is set a second after the death, so respawn_at 61000 gives a death at 60000. That
    // time is matched exactly against a trigger's rearm_at or an explosion's time.
    const uint32_t diedAt = p.respawn_at - kDeadMillis;
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot) {
        const gent_t& e = gs.ent[slot];
        if (e.head.type == kEntTrigger && e.tg.trigger_kind == kKillTriggerKind &&
            e.tg.rearm_at == diedAt)
            return kDamageKillTrigger;
    }
    // Kill triggers are checked first, so a trigger wins over an explosion at the same moment.
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot) {
        const gent_t& e = gs.ent[slot];
        if (e.head.type == kEntExplosion && e.ex.owner == uint32_t(victim) && e.ex.time == diedAt)
            return kDamageSplash;
    }
    return kDamageSuicide;
}

}  // namespace va
