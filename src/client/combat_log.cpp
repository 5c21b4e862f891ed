#include "client/combat_log.h"

#include "game/angles.h"
#include "render/scoreboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace va {
namespace {

bool livingPlayer(const GameState& gs, int slot) {
    return slot >= 0 && slot < kMaxPlayers && gs.ent[slot].head.type == kEntPlayer &&
           !gs.ent[slot].pl.dead;
}

bool within(uint32_t since, uint32_t now, uint32_t millis) {
    return int32_t(now - since) >= 0 && now - since < millis;
}

// What the feed names as the weapon of a kill, or how a death of one's own doing came.
const char* weaponWord(uint16_t kind, bool self) {
    if (self) {
        switch (kind) {
        case kDamageKillTrigger:
            return "fell";
        case kDamageSplash:
            return "own rocket";
        default:
            return "suicide";
        }
    }
    switch (kind) {
    case kDamageRail:
        return "railgun";
    case kDamageSplash:
        return "rocket splash";
    case kDamageRocket:
        return "rocket";
    case kDamageShaft:
        return "lightning gun";
    case kDamageTelefrag:
        return "telefrag";
    default:
        return "killed";
    }
}

}  // namespace

std::string ordinal(int n) {
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

std::string placeText(const GameState& gs, int self) {
    if (self < 0 || self >= kMaxPlayers || gs.ent[self].head.type != kEntPlayer) return "";
    std::vector<ScoreRow> rows;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (gs.ent[slot].head.type != kEntPlayer) continue;
        ScoreRow row;
        row.slot = slot;
        row.score = gs.ent[slot].pl.frags;
        rows.push_back(row);
    }
    rows = orderScoreboard(std::move(rows));
    const auto own = std::find_if(rows.begin(), rows.end(),
                                  [self](const ScoreRow& row) { return row.slot == self; });
    return ordinal(int(own - rows.begin()) + 1) + " of " + std::to_string(rows.size());
}

std::string feedText(const AnnouncedDeath& death, const std::string& killer,
                     const std::string& victim) {
    const bool self = death.killer == death.victim;
    const std::string weapon = std::string("[") + weaponWord(death.kind, self) + "]";
    return self ? victim + " " + weapon : killer + " " + weapon + " " + victim;
}

void CombatLog::reset() { *this = CombatLog{}; }

void CombatLog::stateReplaced(const GameState& gs, int self, uint32_t now) {
    if (self < 0 || self >= kMaxPlayers) return;
    const PlayerEnt& own = gs.ent[self].pl;
    // The step that made the state saw the player's shots hurt someone: once per state.
    if ((!m_haveLast || gs.gameseq != m_lastSeq) && own.type == kEntPlayer && own.damage_dealt) {
        m_hit = true;
        m_hitAt = now;
    }
    noteHurt(gs, self, now);
    if (m_lastDead && livingPlayer(gs, self)) {
        m_killer.clear();
        m_killerWeapon.clear();
    }
    settleOwnDeaths(gs, now);
    m_haveLast = true;
    m_lastSeq = gs.gameseq;
    m_lastMatchStart = gs.match_start;
    m_lastSelf = self;
    m_lastLife = own.health + own.armor;
    m_lastDead = !livingPlayer(gs, self);
}

// Health and armour only fall by damage within a life: a reset of the map (a match's start puts
// every player out of play) is no hurt.
void CombatLog::noteHurt(const GameState& gs, int self, uint32_t now) {
    const PlayerEnt& own = gs.ent[self].pl;
    if (!m_haveLast || m_lastSelf != self || m_lastDead || own.type != kEntPlayer ||
        gs.match_start != m_lastMatchStart || own.health + own.armor >= m_lastLife)
        return;
    m_hurt = true;
    m_hurtAt = now;
    // The one other player whose shots hurt someone in that step is the attacker.
    int attackers = 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (slot == self || gs.ent[slot].head.type != kEntPlayer) continue;
        if (!gs.ent[slot].pl.damage_dealt) continue;
        ++attackers;
        m_attackerPos = gs.ent[slot].pl.pos;
    }
    m_attackerKnown = attackers == 1;
}

void CombatLog::serverText(const std::string& text, const GameState& gs, int self, uint32_t now) {
    AnnouncedDeath death;
    if (!readDeathMessage(text, gs, death)) return;
    addFeed(death, gs, now);
    if (death.victim == self) {
        m_killer = death.killer == self ? "" : playerName(gs, death.killer);
        m_killerWeapon = death.killer == self || !death.kind ? "" : weaponWord(death.kind, false);
    } else if (death.killer == self) {
        m_fragged = true;
        m_fragAt = now;
        m_fragVictim = playerName(gs, death.victim);
    }
    settleOwnDeaths(gs, now);
}

void CombatLog::addFeed(const AnnouncedDeath& death, const GameState& gs, uint32_t now) {
    // Names are read from the state now: the feed keeps them past a rename or a departure.
    FeedEntry entry;
    entry.death = death;
    entry.killer = playerName(gs, death.killer);
    entry.victim = playerName(gs, death.victim);
    entry.at = now;
    entry.settled = death.killer != death.victim;
    m_feed.push_back(entry);
    while (m_feed.size() > kMaxFeedLines) m_feed.pop_front();
}

// The line of a death of one's own doing may come before the state that holds the death: it
// waits for a state with the victim dead, or gives up and calls it a suicide.
void CombatLog::settleOwnDeaths(const GameState& gs, uint32_t now) {
    for (FeedEntry& entry : m_feed) {
        if (entry.settled) continue;
        const int victim = entry.death.victim;
        if (gs.ent[victim].head.type == kEntPlayer && gs.ent[victim].pl.dead) {
            entry.death.kind = selfDeathKind(gs, victim);
            entry.settled = true;
        } else if (!within(entry.at, now, kSelfDeathWaitMillis)) {
            entry.settled = true;
        }
    }
}

bool CombatLog::deadPlayer(const GameState& gs, int self) {
    return self >= 0 && self < kMaxPlayers && gs.ent[self].head.type == kEntPlayer &&
           gs.ent[self].pl.dead;
}

void CombatLog::fill(uint32_t hitMarkerMillis, CombatView& view, std::string& fraggedBy,
                     std::string& fraggedWith, const GameState& gs, int self, uint32_t now) const {
    view.hitMarker = m_hit && within(m_hitAt, now, hitMarkerMillis);
    view.damageFlash = m_hurt && within(m_hurtAt, now, kDamageFlashMillis);
    if (view.damageFlash && m_attackerKnown && self >= 0 && self < kMaxPlayers) {
        // The attacker's side in the view: forward (sin y, 0, -cos y), right (cos y, 0, sin y).
        const PlayerEnt& own = gs.ent[self].pl;
        const Vec3 to = m_attackerPos - own.pos;
        const float s = angleSin(own.yaw), c = angleCos(own.yaw);
        const float ahead = to.x * s - to.z * c, right = to.x * c + to.z * s;
        if (std::fabs(ahead) >= std::fabs(right))
            view.damageSide = ahead >= 0 ? DamageSide::Ahead : DamageSide::Behind;
        else
            view.damageSide = right >= 0 ? DamageSide::Right : DamageSide::Left;
    }
    if (m_fragged && within(m_fragAt, now, kFragMessageMillis)) {
        view.fragMessage = "You fragged " + m_fragVictim;
        view.fragPlace = placeText(gs, self);
    }
    for (const FeedEntry& entry : m_feed) {
        if (!entry.settled || !within(entry.at, now, kFeedLineMillis)) continue;
        const bool own = entry.death.killer == self || entry.death.victim == self;
        view.feed.push_back({feedText(entry.death, entry.killer, entry.victim), own});
    }
    if (!deadPlayer(gs, self)) return;
    fraggedBy = m_killer;
    fraggedWith = m_killerWeapon;
    const int32_t left = int32_t(gs.ent[self].pl.respawn_at - gs.game_time);
    char hint[48];
    std::snprintf(hint, sizeof hint, "respawning in %.1f s", double(std::max(left, 0)) / 1000.0);
    view.respawnHint = hint;
}

}  // namespace va
