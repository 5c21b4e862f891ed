// The lines that announce a death, and the way back from such a line to who made the kill: the
// client tells its player who fragged them without anything new on the wire.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <string>

namespace va {

// killer and victim are names; self when the victim killed themself.
std::string deathMessage(const std::string& killer, const std::string& victim, bool self,
                         uint16_t kind);

// The name of the player in the state whose kill of the victim's slot the text announces, or ""
// when it announces no such kill (another's death, a suicide, any other line).
std::string killerAnnouncedIn(const std::string& text, const GameState& gs, int victimSlot);

}  // namespace va
