// The solid entities: player balls (alive with an eye, dead as a shrinking wire ball) and
// items (a small turning solid of their kind's shape and colour, a faint outline while taken).
#pragma once

#include "render/weapon_effects.h"

namespace va {

// slot is a player slot (0 to 7).
void drawPlayer(const EffectFrame& frame, int slot);
void drawItem(const EffectFrame& frame, const ItemEnt& item);

}  // namespace va
