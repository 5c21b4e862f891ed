// classic: an open courtyard ringed by a walkway 576 up, reached by stairs from the north and
// south and ramps from the east and west; a solid monument in the middle and four pillars for
// cover; a corridor from each end of the walkway to a room, the two rooms joined by teleporters.
//
//                north room (576)              z = -8704 .. -6144
//                     | corridor
//      walkway 576 round the courtyard (0)     z = -4096 .. 4096
//                     | corridor
//                south room (576)              z = 6144 .. 8704
#include "mapgen/arenas.h"

#include <algorithm>

namespace va {

void drawCourtyard(Layout& m) {
    using namespace items;
    const Height roof = Height::flat(3584), walkway = Height::flat(576);
    m.open({-4096, -4096, 4096, 4096}, Height::flat(0), roof, looks::kStone);
    m.open({-4096, -4096, 4096, -3072}, walkway, roof, looks::kStone);
    m.open({-4096, 3072, 4096, 4096}, walkway, roof, looks::kStone);
    m.open({-4096, -4096, -3072, 4096}, walkway, roof, looks::kStone);
    m.open({3072, -4096, 4096, 4096}, walkway, roof, looks::kStone);
    m.stairs({-512, -3072, 512, -1536}, 'z', -1536, 0, 576, 12, roof, looks::kStone);
    m.stairs({-512, 1536, 512, 3072}, 'z', 1536, 0, 576, 12, roof, looks::kStone);
    m.open({1536, -512, 3072, 512}, Height::alongX(1536, 0, 3072, 576), roof, looks::kStone);
    m.open({-3072, -512, -1536, 512}, Height::alongX(-3072, 576, -1536, 0), roof, looks::kStone);
    m.solid({-512, -512, 512, 512});
    for (const float x : {-2048.0f, 2048.0f})
        for (const float z : {-2048.0f, 2048.0f}) m.solid({x - 256, z - 256, x + 256, z + 256});
    m.jumpPad({-2816, 1024, -2304, 1536}, -660, 2700, 0);

    for (const float side : {-1.0f, 1.0f}) {
        const float near = 4096 * side, door = 6144 * side, back = 8704 * side;
        m.open({-512, std::min(near, door), 512, std::max(near, door)}, walkway, Height::flat(1600),
               looks::kCorridor);
        m.open({-3072, std::min(door, back), 3072, std::max(door, back)}, walkway,
               Height::flat(2624), looks::kBase);
    }
    m.teleporter({2048, -8448, 2560, -7936}, 2304, 7424, 0, 7424, 1000);
    m.teleporter({-2560, 7936, -2048, 8448}, -2304, -7424, 0, -7424, 1000);

    m.item("item_health", 1024, 1024, kHealthRespawn, 25);
    m.item("item_health", -1024, -1024, kHealthRespawn, 25);
    m.item("item_ammo_rockets", 2560, -2560, kAmmoRespawn, 10);
    m.item("item_ammo_cells", -2560, 2560, kCellsRespawn, 60);
    m.item("item_ammo_slugs", -2560, -3584, kSlugsRespawn, 10);
    m.item("item_ammo_rockets", 2560, 3584, kAmmoRespawn, 10);
    m.item("item_armor", 3584, 2048, kArmorRespawn, 50);
    m.item("item_armor", 0, -7424, kArmorRespawn, 100);
    m.item("item_health", 0, 7424, kMegaRespawn, 50);

    m.spawn(-1280, -2560, 0, 0);
    m.spawn(1280, 2560, 0, 0);
    m.spawn(2560, -1280, 0, 0);
    m.spawn(-2560, -1280, 0, 0);
    m.spawn(-3584, -2048, 0, -2048);
    m.spawn(3584, -2048, 0, -2048);
    m.spawn(-1536, -8192, 0, -7424);
    m.spawn(1536, -6656, 0, -7424);
    m.spawn(1536, 8192, 0, 7424);
    m.spawn(-1536, 6656, 0, 7424);

    m.route({"north stairs to the north room", 0, -1024, 0, true, 0, -8300, 500, 5});
    m.route({"south stairs to the south room", 0, 1024, 180, true, 0, 8300, 500, 5});
    m.route({"east ramp", 1024, 0, 90, true, 3700, 0, 500, 3});
    m.route({"west ramp", -1024, 0, -90, true, -3700, 0, 500, 3});
    m.route({"jump pad onto the west walkway", -2560, 1280, 0, false, -3584, 1280, 600, 3});
    m.route({"teleporter to the south room", 2304, -8192, 0, false, 2304, 7424, 600, 2});
    m.route({"teleporter to the north room", -2304, 8192, 0, false, -2304, -7424, 600, 2});
}

}  // namespace va
