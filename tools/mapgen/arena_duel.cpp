// vamap3, for one on one: a middle hall with a raised platform between two ramps, and a base at
// each end, up eight steps from the hall through two corridors. Each base has a jump pad up to
// a ledge at its back and a teleporter to the other base. Everything is point-symmetric about
// the centre, so neither side is favoured.
//
//        north base (384), ledge 1152 at the back      z = -7168 .. -4096
//        stairs |                      | stairs
//        middle hall (0), platform 512 in the middle    z = -2048 .. 2048
//        stairs |                      | stairs
//        south base (384)                              z = 4096 .. 7168
#include "mapgen/arenas.h"

namespace va {
namespace {

// One base and its corridors; side = -1 for the north base, +1 for the south one. Points are
// written for the north base and turned round the centre for the south.
void base(Layout& m, float side) {
    using namespace items;
    const float s = -side;  // +1 in the north: the coordinates below as written
    auto rect = [s](float x0, float z0, float x1, float z1) {
        return s > 0 ? Rect{x0, z0, x1, z1} : Rect{-x1, -z1, -x0, -z0};
    };
    m.open(rect(-3072, -7168, 3072, -4096), Height::flat(384), Height::flat(2944), looks::kBase);
    m.open(rect(-1024, -7168, 1024, -6144), Height::flat(1152), Height::flat(2944), looks::kBase);
    for (const float x : {-3072.0f, 2048.0f}) {
        const Rect area = rect(x, -4096, x + 1024, -2048);
        m.stairs(area, 'z', s > 0 ? area.z1 : area.z0, 0, 384, 8, Height::flat(1408),
                 looks::kCorridor);
    }
    m.jumpPad(rect(-256, -5376, 256, -4864), 0, 2900, -950 * s);
    const Rect pad = rect(-1792, -6912, -1280, -6400);
    m.teleporter(pad, 2560 * s, 4864 * s, 0, 5632 * s, 1000);

    m.item("item_ammo_slugs", 0, -6656 * s, kSlugsRespawn, 10);
    m.item("item_ammo_rockets", -2048 * s, -5120 * s, kAmmoRespawn, 10);
    m.item("item_ammo_cells", 2048 * s, -5120 * s, kCellsRespawn, 60);
    m.item("item_health", 2560 * s, -6656 * s, kHealthRespawn, 25);
    m.spawn(-1536 * s, -4736 * s, 0, -5632 * s);
    m.spawn(2048 * s, -6528 * s, 0, -4608 * s);
}

}  // namespace

void drawDuel(Layout& m) {
    using namespace items;
    const Height roof = Height::flat(3072);
    m.open({-3072, -2048, 3072, 2048}, Height::flat(0), roof, looks::kHall);
    m.open({-1024, -512, 1024, 512}, Height::flat(512), roof, looks::kHall);
    m.open({-2560, -512, -1024, 512}, Height::alongX(-2560, 0, -1024, 512), roof, looks::kHall);
    m.open({1024, -512, 2560, 512}, Height::alongX(1024, 512, 2560, 0), roof, looks::kHall);
    base(m, -1);
    base(m, 1);

    m.item("item_armor", 0, 0, kArmorRespawn, 100);
    m.item("item_health", 0, -1536, kHealthRespawn, 25);
    m.item("item_health", 0, 1536, kHealthRespawn, 25);
    m.item("item_armor", -2560, 1536, kArmorRespawn, 50);
    m.item("item_armor", 2560, -1536, kArmorRespawn, 50);
    for (const float x : {-2560.0f, 2560.0f})
        for (const float z : {-1536.0f, 1536.0f}) m.spawn(x, z, 0, 0);

    m.route({"over the platform", -2816, 0, 90, true, 2800, 0, 500, 3});
    m.route({"stairs to the north base", -2560, -1536, 0, true, -2560, -6900, 500, 4});
    m.route({"stairs to the south base", 2560, 1536, 180, true, 2560, 6900, 500, 4});
    m.route({"jump pad onto the north ledge", 0, -5120, 0, false, 0, -6656, 600, 3});
    m.route({"jump pad onto the south ledge", 0, 5120, 0, false, 0, 6656, 600, 3});
    m.route({"teleporter to the south base", -1536, -6656, 0, false, 2560, 4864, 600, 2});
    m.route({"teleporter to the north base", 1536, 6656, 0, false, -2560, -4864, 600, 2});
}

}  // namespace va
