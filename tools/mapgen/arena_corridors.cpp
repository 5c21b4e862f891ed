// vamap2: nine rooms on a 3 x 3 grid, 4608 apart, on three levels: the central hall at 0, the
// side rooms at 384, the corner rooms at 768. Stairs lead from the hall to the side rooms,
// ramps from the side rooms round to the corners. The hall holds a tower reached by jump pads;
// each corner room is an L round a solid outer quarter; teleporters join the north-west and
// south-east corners.
#include "mapgen/arenas.h"

#include <algorithm>
#include <cstdlib>

namespace va {
namespace {

constexpr float kSpacing = 4608;
constexpr float kHallHalf = 1792, kRoomHalf = 1280, kCorridorHalf = 512;
constexpr float kLevelStep = 384;

float roomHalf(int i, int j) { return i == 0 && j == 0 ? kHallHalf : kRoomHalf; }
float roomFloor(int i, int j) { return kLevelStep * float(std::abs(i) + std::abs(j)); }

// A point of corner room (i, j) in its own frame: u grows towards the outer x wall, v towards
// the outer z wall, so the solid quarter is u, v in [512, 1280] for every corner.
struct Corner {
    int i, j;
    float x(float u) const { return float(i) * (kSpacing + u); }
    float z(float v) const { return float(j) * (kSpacing + v); }
};

// The corridor from room (i, j) to its neighbour one step along x (alongX) or z.
void corridor(Layout& m, int i, int j, bool alongX) {
    const int ni = alongX ? i + 1 : i, nj = alongX ? j : j + 1;
    const float start = (alongX ? float(i) : float(j)) * kSpacing + roomHalf(i, j);
    const float end = (alongX ? float(ni) : float(nj)) * kSpacing - roomHalf(ni, nj);
    const float across = (alongX ? float(j) : float(i)) * kSpacing;
    const Rect area = alongX ? Rect{start, across - kCorridorHalf, end, across + kCorridorHalf}
                             : Rect{across - kCorridorHalf, start, across + kCorridorHalf, end};
    const float y0 = roomFloor(i, j), y1 = roomFloor(ni, nj);
    if ((i == 0 && j == 0) || (ni == 0 && nj == 0)) {
        // Up from the hall in steps of 48: the low end is the hall's.
        const float low = y0 < y1 ? start : end;
        m.stairs(area, alongX ? 'x' : 'z', low, 0, kLevelStep, 8, Height::flat(kLevelStep + 1024),
                 looks::kCorridor);
        return;
    }
    auto slope = [&](float rise) {
        return alongX ? Height::alongX(start, y0 + rise, end, y1 + rise)
                      : Height::alongZ(start, y0 + rise, end, y1 + rise);
    };
    m.open(area, slope(0), slope(1024), looks::kCorridor);
}

}  // namespace

void drawCorridors(Layout& m) {
    using namespace items;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const float cx = float(i) * kSpacing, cz = float(j) * kSpacing, h = roomHalf(i, j);
            const float y = roomFloor(i, j);
            const bool hall = i == 0 && j == 0;
            m.open({cx - h, cz - h, cx + h, cz + h}, Height::flat(y),
                   Height::flat(hall ? 3328 : y + 2048), hall ? looks::kHall : looks::kBase);
            if (i != 0 && j != 0) {
                const Corner c{i, j};
                const float xa = c.x(512), xb = c.x(1280), za = c.z(512), zb = c.z(1280);
                m.solid({std::min(xa, xb), std::min(za, zb), std::max(xa, xb), std::max(za, zb)});
            }
            if (i < 1) corridor(m, i, j, true);
            if (j < 1) corridor(m, i, j, false);
        }
    }
    m.open({-384, -384, 384, 384}, Height::flat(1024), Height::flat(3328), looks::kHall);
    m.jumpPad({-256, 896, 256, 1408}, 0, 3000, -768);
    m.jumpPad({-256, -1408, 256, -896}, 0, 3000, 768);

    // Each corner's pad lies in its u arm and sends to the v arm of the opposite corner.
    const Corner nw{-1, -1}, ne{1, -1}, sw{-1, 1}, se{1, 1};
    auto pad = [](const Corner& c) {
        const float x = c.x(896), z = c.z(-768);
        return Rect{x - 256, z - 256, x + 256, z + 256};
    };
    m.teleporter(pad(nw), se.x(-768), se.z(896), se.x(0), se.z(0), 1000);
    m.teleporter(pad(se), nw.x(-768), nw.z(896), nw.x(0), nw.z(0), 1000);

    const float c = kSpacing;
    m.item("item_armor", 0, 0, kArmorRespawn, 100);
    m.item("item_ammo_cells", -1152, 1152, kCellsRespawn, 60);
    m.item("item_ammo_rockets", 1152, -1152, kAmmoRespawn, 10);
    m.item("item_health", 0, -c, kHealthRespawn, 25);
    m.item("item_health", 0, c, kHealthRespawn, 25);
    m.item("item_ammo_slugs", c, 0, kSlugsRespawn, 10);
    m.item("item_ammo_rockets", -c, 0, kAmmoRespawn, 10);
    m.item("item_ammo_cells", ne.x(0), ne.z(0), kCellsRespawn, 60);
    m.item("item_armor", sw.x(0), sw.z(0), kArmorRespawn, 50);
    m.item("item_health", se.x(0), se.z(0), kMegaRespawn, 50);
    m.item("item_ammo_slugs", nw.x(0), nw.z(0), kSlugsRespawn, 10);

    // Side rooms: near the outer wall, looking in. Corners: in the inner corner, looking
    // across the room.
    m.spawn(0, -c - 768, 0, -c);
    m.spawn(0, c + 768, 0, c);
    m.spawn(c + 768, 0, c, 0);
    m.spawn(-c - 768, 0, -c, 0);
    for (const Corner& k : {nw, ne, sw, se}) m.spawn(k.x(-896), k.z(-896), k.x(0), k.z(0));
    m.spawn(-1152, -1152, -1152, 1152);

    m.route({"stairs from the hall", 0, -1600, 0, true, 0, -c - 900, 500, 4});
    m.route({"ramp up to a corner", 0, -c, 90, true, c + 900, -c, 500, 4});
    m.route({"ramps down and up through a side room", c, -c + 832, 180, true, c, c + 900, 500, 5});
    m.route({"jump pad onto the tower", 0, 1152, 0, false, 0, 0, 500, 3});
    m.route({"teleporter to the south-east", nw.x(896), nw.z(-768), 0, false, se.x(-768), se.z(896),
             600, 2});
    m.route({"teleporter to the north-west", se.x(896), se.z(-768), 0, false, nw.x(-768), nw.z(896),
             600, 2});
}

}  // namespace va
