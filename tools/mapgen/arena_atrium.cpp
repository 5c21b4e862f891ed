// vamap1, the server's default: a tall atrium with terraces on two sides reached by ramps and a
// tower in the middle reached by a jump pad; stairs up to the upper hall in the south, a
// corridor to the pit hall in the north, and a pair of teleporters between the two halls.
//
//            pit hall (floor 0, pit -2048)          z = -10240 .. -6144
//                   | corridor
//   west terrace | atrium, tower 1536 | east terrace  z = -4096 .. 4096
//     768        |        0          |     768
//         corridor | stairs | corridor
//            upper hall (floor 768)                  z = 6144 .. 10240
#include "mapgen/arenas.h"

namespace va {

void drawAtrium(Layout& m) {
    using namespace items;
    const Height roof = Height::flat(4608);
    m.open({-4096, -4096, 4096, 4096}, Height::flat(0), roof, looks::kHall);
    m.open({2560, -4096, 4096, 4096}, Height::flat(768), roof, looks::kHall);
    m.open({-4096, -4096, -2560, 4096}, Height::flat(768), roof, looks::kHall);
    m.open({1024, 2560, 2560, 4096}, Height::alongX(1024, 0, 2560, 768), roof, looks::kHall);
    m.open({-2560, -4096, -1024, -2560}, Height::alongX(-2560, 768, -1024, 0), roof, looks::kHall);
    m.open({-768, -768, 768, 768}, Height::flat(1536), roof, looks::kHall);
    m.jumpPad({-256, 1792, 256, 2304}, 0, 3400, -1365);

    // South: two level corridors from the terraces and stairs from the atrium floor.
    const Height corridorRoof = Height::flat(1792);
    m.open({2560, 4096, 3584, 6144}, Height::flat(768), corridorRoof, looks::kCorridor);
    m.open({-3584, 4096, -2560, 6144}, Height::flat(768), corridorRoof, looks::kCorridor);
    m.stairs({-512, 4096, 512, 6144}, 'z', 4096, 0, 768, 16, corridorRoof, looks::kCorridor);
    m.open({-3584, 6144, 3584, 10240}, Height::flat(768), Height::flat(3072), looks::kBase);

    // North: the pit hall, its pit spanning the middle with walkways round both ends. A ball
    // running straight at it falls short of the far side; one that jumps clears it.
    m.open({-512, -6144, 512, -4096}, Height::flat(0), Height::flat(1024), looks::kCorridor);
    m.open({-3584, -10240, 3584, -6144}, Height::flat(0), Height::flat(2560), looks::kStone);
    m.open({-1536, -9216, 1536, -7168}, Height::flat(-2048), Height::flat(2560), looks::kPit);
    m.killZone({-1536, -9216, 1536, -7168}, 256);

    m.teleporter({2560, -9984, 3072, -9472}, -2816, 8704, 0, 8704, 1000);
    m.teleporter({2560, 9472, 3072, 9984}, -2816, -9216, 0, -9216, 1000);

    m.item("item_armor", 0, 0, kArmorRespawn, 100);
    m.item("item_health", -2048, 2048, kHealthRespawn, 25);
    m.item("item_health", 2048, -2048, kHealthRespawn, 25);
    m.item("item_ammo_slugs", 3328, -2048, kSlugsRespawn, 10);
    m.item("item_ammo_rockets", -3328, 2048, kAmmoRespawn, 10);
    m.item("item_health", 0, -9472, kMegaRespawn, 50);
    m.item("item_ammo_cells", -2048, -9472, kCellsRespawn, 60);
    m.item("item_ammo_rockets", 2560, -6912, kAmmoRespawn, 10);
    m.item("item_ammo_cells", 0, 8192, kCellsRespawn, 60);
    m.item("item_armor", -2048, 9728, kArmorRespawn, 50);
    m.item("item_ammo_slugs", 2048, 7168, kSlugsRespawn, 10);

    m.spawn(-1792, 1792, 0, 0);
    m.spawn(1792, -1792, 0, 0);
    m.spawn(0, -3072, 0, 0);
    m.spawn(0, 3328, 0, 0);
    m.spawn(3328, 0, 0, 0);
    m.spawn(-3328, 0, 0, 0);
    m.spawn(-2816, -6912, 0, -8192);
    m.spawn(2816, -6656, 0, -8192);
    m.spawn(-2304, 7168, 0, 8192);
    m.spawn(2304, 8960, 0, 8192);

    m.route({"east ramp", 512, 3328, 90, true, 3700, 3328, 500, 3});
    m.route({"west ramp", -512, -3328, -90, true, -3700, -3328, 500, 3});
    m.route({"stairs to the upper hall", 0, 3584, 180, true, 0, 9728, 700, 5});
    m.route({"jump pad onto the tower", 0, 2048, 0, false, 0, 0, 700, 3});
    m.route({"teleporter to the upper hall", 2816, -9728, 0, false, -2816, 8704, 600, 2});
    m.route({"teleporter to the pit hall", 2816, 9728, 0, false, -2816, -9216, 600, 2});
    m.route({"into the pit", 0, -6656, 0, true, 0, -8192, 0, 3, true});
}

}  // namespace va
