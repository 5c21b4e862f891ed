/*
 * Pairs each shipped map's file name with the function that draws it, and defines the texture sets
 * those drawings use.
 */
#include "mapgen/arenas.h"

#include "game/shipped_maps.h"

#include <iterator>

namespace va {

std::span<const Arena> arenas() {
    // One drawing for each shipped map, in the list's order.
    static const Arena list[] = {
        {kShippedMaps[0], drawAtrium},
        {kShippedMaps[1], drawCorridors},
        {kShippedMaps[2], drawDuel},
        {kShippedMaps[3], drawCourtyard},
    };
    // Fails the build if a map is added to kShippedMaps without a drawing here.
    static_assert(std::size(list) == kShippedMaps.size());
    return list;
}

namespace looks {
const Look kHall{"floor_tiles.jpg", "wall_brick.bmp", "ceiling_panels.bmp", "trim_steps.bmp"};
const Look kCorridor{"floor_metal.jpg", "wall_panels.jpg", "ceiling_panels.bmp", "trim_steps.bmp"};
const Look kBase{"floor_metal.jpg", "wall_brick.bmp", "ceiling_panels.bmp", "trim_steps.bmp"};
// The empty step name makes closeStretch texture the pit's risers with its wall texture.
const Look kPit{"pit_dark.jpg", "pit_dark.jpg", "ceiling_panels.bmp", ""};
const Look kStone{"floor_tiles.jpg", "wall_panels.jpg", "debug.bmp", "trim_steps.bmp"};
}  // namespace looks

}  // namespace va
