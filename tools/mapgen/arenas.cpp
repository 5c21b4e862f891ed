#include "mapgen/arenas.h"

namespace va {

std::span<const Arena> arenas() {
    static const Arena list[] = {
        {"vamap1", drawAtrium},
        {"vamap2", drawCorridors},
        {"vamap3", drawDuel},
        {"classic", drawCourtyard},
    };
    return list;
}

namespace looks {
const Look kHall{"floor_tiles.jpg", "wall_brick.bmp", "ceiling_panels.bmp", "trim_steps.bmp"};
const Look kCorridor{"floor_metal.jpg", "wall_panels.jpg", "ceiling_panels.bmp", "trim_steps.bmp"};
const Look kBase{"floor_metal.jpg", "wall_brick.bmp", "ceiling_panels.bmp", "trim_steps.bmp"};
const Look kPit{"pit_dark.jpg", "pit_dark.jpg", "ceiling_panels.bmp", ""};
const Look kStone{"floor_tiles.jpg", "wall_panels.jpg", "debug.bmp", "trim_steps.bmp"};
}  // namespace looks

}  // namespace va
