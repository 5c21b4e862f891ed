// What the fight means for the player, derived from what the client already receives: the
// states (damage the player dealt, health lost, deaths and respawns) and the server's death
// lines. Fills the overlay's CombatView; knows nothing of the connection, so that tests feed it
// states and lines of their own.
#pragma once

#include "game/death_messages.h"
#include "game/game_state.h"
#include "render/combat_hud.h"

#include <cstdint>
#include <deque>
#include <string>

namespace va {

// How long each part shows, in milliseconds, and how many feed lines at most.
constexpr uint32_t kDamageFlashMillis = 400;
constexpr uint32_t kFragMessageMillis = 2500;
constexpr uint32_t kFeedLineMillis = 5000;
constexpr size_t kMaxFeedLines = 4;
// A line about a death of one's own doing waits this long for the state that tells how it came.
constexpr uint32_t kSelfDeathWaitMillis = 500;

// "1st", "2nd", "3rd", "4th", "11th", "21st" ...
std::string ordinal(int n);
// The player's place among the players as the scoreboard orders them: "2nd of 4"; empty for a
// slot that is no player.
std::string placeText(const GameState& gs, int self);
// A death's line in the feed: "killer [weapon] victim", or "victim [how]" for a death of one's
// own doing, whose kind selfDeathKind found.
std::string feedText(const AnnouncedDeath& death, const std::string& killer,
                     const std::string& victim);

class CombatLog {
public:
    // The player left the game: everything held goes.
    void reset();
    // A state replaced the held one; self is the player's slot.
    void stateReplaced(const GameState& gs, int self, uint32_t now);
    // A line from the server, read against the held state.
    void serverText(const std::string& text, const GameState& gs, int self, uint32_t now);
    // The view at time now, the hit marker shown for hitMarkerMillis; the killer's name and
    // weapon go to fraggedBy and fraggedWith.
    void fill(uint32_t hitMarkerMillis, CombatView& view, std::string& fraggedBy,
              std::string& fraggedWith, const GameState& gs, int self, uint32_t now) const;
    // Whether the scoreboard opens by itself: the player is dead.
    static bool deadPlayer(const GameState& gs, int self);
    size_t feedSize() const { return m_feed.size(); }

private:
    struct FeedEntry {
        AnnouncedDeath death;
        std::string killer, victim;
        uint32_t at = 0;
        bool settled = false;  // a death of one's own doing waits for its kind
    };
    void addFeed(const AnnouncedDeath& death, const GameState& gs, uint32_t now);
    void settleOwnDeaths(const GameState& gs, uint32_t now);
    void noteHurt(const GameState& gs, int self, uint32_t now);

    std::deque<FeedEntry> m_feed;  // oldest first, at most kMaxFeedLines
    bool m_haveLast = false;       // the fields below describe the last state
    uint32_t m_lastSeq = 0, m_lastMatchStart = 0;
    int m_lastSelf = -1;
    int m_lastLife = 0;  // health and armour
    bool m_lastDead = true;
    bool m_hit = false, m_hurt = false, m_fragged = false;
    uint32_t m_hitAt = 0, m_hurtAt = 0, m_fragAt = 0;
    bool m_attackerKnown = false;
    Vec3 m_attackerPos{};
    std::string m_fragVictim;
    std::string m_killer, m_killerWeapon;  // who fragged the player, until they are back
};

}  // namespace va
