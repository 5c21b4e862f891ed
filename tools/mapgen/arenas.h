// The shipped maps, each drawn in code as a Layout. Sizes suit balls of radius 200 running at
// up to 4000 units/s and jumping 1000 units/s against gravity 3000 (about 166 units high):
// corridors 1024 wide and high, stair steps of 48 (a rolling ball climbs them), ramps no
// steeper than 27 degrees (the ground limit is about 45). The generator writes them into the
// game directory; the map tests load those files and replay each map's routes.
#pragma once

#include "mapgen/layout.h"

#include <span>

namespace va {

struct Arena {
    const char* name;  // the file name in the game directory
    void (*draw)(Layout& layout);
};

// vamap1 (the server's default), vamap2, vamap3 and classic, in that order.
std::span<const Arena> arenas();

void drawAtrium(Layout& layout);     // vamap1: open and vertical, a pit hall
void drawCorridors(Layout& layout);  // vamap2: nine rooms on three levels joined by corridors
void drawDuel(Layout& layout);       // vamap3: two bases facing each other, point-symmetric
void drawCourtyard(Layout& layout);  // classic: a courtyard ringed by a walkway

// Texture sets; the texture generator writes every name used here.
namespace looks {
extern const Look kHall, kCorridor, kBase, kPit, kStone;
}

// Respawn times (milliseconds) shared by all maps.
namespace items {
constexpr int kHealthRespawn = 20000, kMegaRespawn = 30000, kArmorRespawn = 25000;
constexpr int kAmmoRespawn = 12000, kCellsRespawn = 10000, kSlugsRespawn = 15000;
}  // namespace items

}  // namespace va
