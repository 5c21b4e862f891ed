// The items' small solids, one shape per kind, so that a player tells them apart by their form
// and not by colour alone: a cross for health, a pair of rocket shells, a slug crate, an energy
// crystal for cells and a shield plate for armour. Each is a list of flat convex faces around
// the origin, no more than about 50 units from it (a ball is 200 units across its radius).
#pragma once

#include "game/vec3.h"

#include <cstdint>
#include <vector>

namespace va {

struct ItemFace {
    Vec3 normal;  // outwards, unit length
    std::vector<Vec3> corners;
};

using ItemShape = std::vector<ItemFace>;

// The shape of an item kind (the item table's order: health, rockets, slugs, cells, armour), or
// nullptr for a kind the table does not have.
const ItemShape* itemShape(uint16_t kind);

}  // namespace va
