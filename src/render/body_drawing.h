// The solid entities: player balls (alive with an eye, dead as a shrinking wire ball) and
// items (a sphere in the item's colour inside three turning rings).
#pragma once

#include "render/weapon_effects.h"

namespace va {

// slot is a player slot (0 to 7).
void drawPlayer(const EffectFrame& frame, int slot);
void drawItem(const EffectFrame& frame, const ItemEnt& item);

}  // namespace va
