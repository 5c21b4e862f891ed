// The lines that announce a death, and the way back from such a line to who made the kill and
// how: the client names killers, weapons and falls without anything new on the wire.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <string>

namespace va {

// killer and victim are names; self when the victim killed themself.
std::string deathMessage(const std::string& killer, const std::string& victim, bool self,
                         uint16_t kind);

// A death as its line announces it, read against the players of a state.
struct AnnouncedDeath {
    int killer = -1, victim = -1;  // slots; the same slot for a death of the victim's own doing
    // The kind the wording names; 0 for the plain wording (any other kind), kDamageSuicide for
    // every death of one's own doing (selfDeathKind tells those apart).
    uint16_t kind = 0;
};

// Whether the text is exactly a death line about players of the state (players or spectators:
// a killer may have gone to spectate since), and which.
bool readDeathMessage(const std::string& text, const GameState& gs, AnnouncedDeath& death);

// The name of the player in the state whose kill of the victim's slot the text announces, or ""
// when it announces no such kill (another's death, a suicide, any other line).
std::string killerAnnouncedIn(const std::string& text, const GameState& gs, int victimSlot);

// How a death of the victim's own doing came about, from a state that holds the victim dead: a
// kill zone that fired at the moment of death (kDamageKillTrigger), an explosion of the victim's
// own rocket at that moment (kDamageSplash), or neither, the kill command (kDamageSuicide).
uint16_t selfDeathKind(const GameState& gs, int victim);

}  // namespace va
